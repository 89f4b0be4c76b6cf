#include "UQtProgress.h"

#include "UQtProgressDialog.h"

#include <QApplication>

#include <QMainWindow>

#include <limits>

namespace {

// The window in use, or else the program's main window: with no window
// manager to give it focus, none may be active.
QWidget* windowInUse()
{
    if (QWidget* pActive = QApplication::activeWindow())
        return pActive;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* pWindow : windows) {
        if (pWindow->isVisible() && qobject_cast<QMainWindow*>(pWindow))
            return pWindow;
    }
    return nullptr;
}

} // namespace

UQtProgress::UQtProgress(QWidget* parent, const QString& label, const QString& cancelText, qint64 maximum)
    // Without a parent the box goes over the window in use, not the middle
    // of the screen.
    : m_pDialog(new UQtProgressDialog(label, cancelText, 0, 0, parent ? parent : windowInUse()))
{
    m_pDialog->setMinimumDuration(ShowAfterMs);
    const qint64 intMaximum = std::numeric_limits<int>::max();
    m_step = maximum > intMaximum ? maximum / intMaximum + 1 : 1;
    m_pDialog->setRange(0, static_cast<int>(maximum / m_step));
    // It blocks no window: the one it stands over keeps its Exit and its
    // close button, which end the work.
    m_pDialog->setWindowModality(Qt::NonModal);
    m_pDialog->setWindowFlags(m_pDialog->windowFlags() | Qt::WindowStaysOnTopHint);
    m_pDialog->setAutoClose(false);
    m_pDialog->setAutoReset(false);
}

// The window the box stands over may have gone first, and the box with it.
UQtProgress::~UQtProgress()
{
    if (!m_pDialog)
        return;
    m_pDialog->close();
    delete m_pDialog;
}

void UQtProgress::setValue(qint64 value)
{
    if (m_pDialog)
        m_pDialog->setValue(static_cast<int>(value / m_step));
}

bool UQtProgress::wasCanceled() const
{
    return !m_pDialog || m_pDialog->wasCanceled();
}

void UQtProgress::setCancelHandler(std::function<void()> handler)
{
    QObject::disconnect(m_cancelConnection);
    if (handler && m_pDialog)
        m_cancelConnection = QObject::connect(m_pDialog, &QProgressDialog::canceled, m_pDialog, std::move(handler));
}
