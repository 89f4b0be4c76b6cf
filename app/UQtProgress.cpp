#include "UQtProgress.h"

#include "UQtProgressDialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QShortcut>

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
    addEscape();
}

// The window the box stands over may have gone first, and the box with it.
UQtProgress::~UQtProgress()
{
    delete m_pEscape;
    if (!m_pDialog)
        return;
    m_pDialog->close();
    delete m_pDialog;
}

// The box may never get the keys: a window manager may refuse them to a
// window that appears unasked, and the user may go back to the window below.
// So Escape is the program's, not the box's, for as long as the work runs:
// it aborts through the box's own Cancel, and is Escape again once the work
// is over. An open menu, or a modal box over the window, takes it first.
void UQtProgress::addEscape()
{
    // It stands in for the box's own Escape, which works only in the box:
    // with both, Escape in the box would be ambiguous and do nothing.
    const QKeySequence escape(QKeySequence::Cancel);
    for (QShortcut* pBoxEscape : m_pDialog->findChildren<QShortcut*>()) {
        if (pBoxEscape->key() == escape)
            pBoxEscape->setEnabled(false);
    }
    QWidget* pWindow = m_pDialog->parentWidget();
    m_pEscape = new QShortcut(escape, pWindow ? pWindow->window() : m_pDialog.data());
    m_pEscape->setContext(Qt::ApplicationShortcut);
    QObject::connect(m_pEscape, &QShortcut::activated, m_pDialog, &QProgressDialog::canceled);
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
