#ifndef UQTPROGRESS_H
#define UQTPROGRESS_H

#include "UProgress.h"

#include <QPointer>
#include <QProgressDialog>

class QShortcut;
class QString;
class QWidget;

// The progress box as the user sees it: a QProgressDialog kept on top of
// the window, blocking none, which appears once the work takes a while (ShowAfterMs, or less
// when it is sure to take longer). Its range is an int,
// so large totals are shown in steps of several bytes. While the work
// runs, Escape aborts it wherever the keys are in the program, as the
// box's button does.
class UQtProgress : public UProgress
{
public:
    static constexpr int ShowAfterMs = 500;

    UQtProgress(QWidget* parent, const QString& label, const QString& cancelText, qint64 maximum);
    ~UQtProgress() override;

    void setValue(qint64 value) override;
    bool wasCanceled() const override;
    void setCancelHandler(std::function<void()> handler) override;

private:
    void addEscape();

    QPointer<QProgressDialog> m_pDialog;
    // On the window the box stands over; it goes with the work.
    QPointer<QShortcut> m_pEscape;
    qint64 m_step = 1;
    QMetaObject::Connection m_cancelConnection;
};

#endif // UQTPROGRESS_H
