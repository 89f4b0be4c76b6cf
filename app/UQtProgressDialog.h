#ifndef UQTPROGRESSDIALOG_H
#define UQTPROGRESSDIALOG_H

#include <QProgressDialog>

// A progress box that asks for the keys when it appears: it blocks no
// window, so nothing else would give it them. A window manager may refuse
// them; Escape aborts the work all the same (UQtProgress).
class UQtProgressDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;

protected:
    void showEvent(QShowEvent* event) override;
};

#endif // UQTPROGRESSDIALOG_H
