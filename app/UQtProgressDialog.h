#ifndef UQTPROGRESSDIALOG_H
#define UQTPROGRESSDIALOG_H

#include <QProgressDialog>

// A progress box that takes the keys when it appears: it blocks no window,
// so nothing else would give it them, and Escape must reach its Abort
// wherever the user typed last.
class UQtProgressDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;

protected:
    void showEvent(QShowEvent* event) override;
};

#endif // UQTPROGRESSDIALOG_H
