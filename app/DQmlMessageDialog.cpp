/*
 * Runs a QML message element modally and also shows plain message boxes. createDialog builds the
 * component from m_url in m_pContext, places it under the mode manager's canvas and registers it
 * as the modal object. DoModal then blocks in a local QEventLoop until the element is destroyed,
 * the application is about to quit, its window hides, or close runs. close ends that loop,
 * schedules the deletion and clears the modal object. The receive box is owned by m_pReceiveBox
 * and reports its end through receiveModeDialogClosed.
 */
#include "DQmlMessageDialog.h"

#include "SraLog.h"
#include "UPrompts.h"
#include "VModeManager.h"

#include <QDebug>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QWindow>

DQmlMessageDialog::DQmlMessageDialog(QObject* parent)
    : QObject(parent)
{
}

DQmlMessageDialog::~DQmlMessageDialog()
{
    // The QPointer is null once the canvas has deleted the element, and deleting a null pointer
    // does nothing.
    delete m_pDialog.data();
}

void DQmlMessageDialog::createDialog()
{
    // Without a context or engine nothing is created, and DoModal returns 1 at once without
    // waiting.
    if (!m_pContext || !m_pContext->engine())
        return;
    QQmlEngine* engine = m_pContext->engine();
    QQmlComponent component(engine, QUrl(m_url));
    QObject* dialog = component.create(m_pContext);
    // When creation fails, m_pDialog keeps its previous value and DoModal does not wait on a new
    // element.
    if (!dialog)
        return;
    m_pDialog = dialog;

    QObject* canvas = VModeManager::instance()->canvasObject();
    dialog->setProperty("parent", QVariant::fromValue(canvas));
    dialog->setProperty("button", m_buttonText);
    dialog->setProperty("title", m_title);
    dialog->setProperty("text", m_text);
    dialog->setProperty("visible", true);
    if (auto* item = qobject_cast<QQuickItem*>(dialog))
        item->setParentItem(qobject_cast<QQuickItem*>(canvas));
    // Goes with the canvas at the latest: a closed element whose deferred
    // deletion has not run yet must not outlive the screen it binds to.
    if (canvas)
        dialog->setParent(canvas);
    VModeManager::instance()->setModalObject(dialog);
    // An engine quit closes the element, which also ends a running modal loop.
    connect(engine, &QQmlEngine::quit, this, &DQmlMessageDialog::close, Qt::UniqueConnection);
}

int DQmlMessageDialog::DoModal()
{
    qCDebug(lcApp) << "DoModal called.";
    createDialog();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged,
            this, &DQmlMessageDialog::applicationStateChanged, Qt::UniqueConnection);
    if (m_pDialog)
        waitForDialogEnd();
    return 1;
}

// Sleeps in a local event loop until the element ends itself, is destroyed
// with the canvas, or the program is leaving: an application quit ends
// every running loop, and a closed window shows no dialog worth waiting for.
void DQmlMessageDialog::waitForDialogEnd()
{
    QEventLoop loop;
    m_pModalLoop = &loop;
    connect(m_pDialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    auto* pItem = qobject_cast<QQuickItem*>(m_pDialog.data());
    if (QWindow* pWindow = pItem ? pItem->window() : nullptr) {
        connect(pWindow, &QWindow::visibleChanged, &loop, [&loop](bool visible) {
            if (!visible)
                loop.quit();
        });
    }
    loop.exec();
    // Cleared before close because the loop lives on this stack frame; a later close must not call
    // quit on it.
    m_pModalLoop = nullptr;
    close();
}

void DQmlMessageDialog::close()
{
    if (m_pModalLoop)
        m_pModalLoop->quit();
    if (!m_pDialog)
        return;
    // The deletion is deferred, and the pointer is nulled at once, so a second close returns early
    // instead of scheduling it again.
    m_pDialog->deleteLater();
    m_pDialog = nullptr;
    VModeManager::instance()->setModalObject(nullptr);
}

void DQmlMessageDialog::quit()
{
    close();
    emit closed();
}

void DQmlMessageDialog::applicationStateChanged(Qt::ApplicationState)
{
}

void DQmlMessageDialog::showMessageBox(const QString& title, const QString& text)
{
    UPrompts::instance()->message(nullptr, title, text);
}

QMessageBox* DQmlMessageDialog::showReceiveBox(const QString& title, const QString& text)
{
    // Replacing the unique_ptr deletes any earlier receive box. With no parent, m_pReceiveBox is
    // its only owner.
    m_pReceiveBox = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Cancel, nullptr,
                                                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QMessageBox* pBox = m_pReceiveBox.get();
    connect(pBox, &QMessageBox::rejected, this, &DQmlMessageDialog::onReceiveModeDialogReject);
    connect(pBox, &QMessageBox::accepted, this, &DQmlMessageDialog::onReceiveModeDialogAccept);
    connect(pBox, &QMessageBox::finished, this, &DQmlMessageDialog::onReceiveModeDialogFinished);
    // open() shows the box window-modally and returns at once, so the caller is not blocked.
    pBox->open();
    return pBox;
}

void DQmlMessageDialog::onReceiveModeDialogReject()
{
    emit receiveModeDialogClosed();
}

void DQmlMessageDialog::onReceiveModeDialogAccept()
{
}

void DQmlMessageDialog::onReceiveModeDialogFinished(int)
{
    emit receiveModeDialogClosed();
}
