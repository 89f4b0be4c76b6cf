#include "UQtProgress.h"

#include <limits>

UQtProgress::UQtProgress(QWidget* parent, const QString& label, const QString& cancelText, qint64 maximum)
    : m_dialog(label, cancelText, 0, 0, parent)
{
    const qint64 intMaximum = std::numeric_limits<int>::max();
    m_step = maximum > intMaximum ? maximum / intMaximum + 1 : 1;
    m_dialog.setRange(0, static_cast<int>(maximum / m_step));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setWindowFlags(m_dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    m_dialog.setAutoClose(false);
    m_dialog.setAutoReset(false);
}

UQtProgress::~UQtProgress()
{
    m_dialog.close();
}

void UQtProgress::setValue(qint64 value)
{
    m_dialog.setValue(static_cast<int>(value / m_step));
}

bool UQtProgress::wasCanceled() const
{
    return m_dialog.wasCanceled();
}

void UQtProgress::setCancelHandler(std::function<void()> handler)
{
    QObject::disconnect(m_cancelConnection);
    if (handler)
        m_cancelConnection = QObject::connect(&m_dialog, &QProgressDialog::canceled, &m_dialog, std::move(handler));
}
