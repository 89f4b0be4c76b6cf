/*
 * Checks that Escape closes only the topmost popup, dialog or dashboard in a 282 by 502
 * DesktopView, and that closing it clears VModeManager's modal object. init activates the window
 * so key clicks reach the view. cleanup tears down the created QML object, the view, the prompts
 * and the mode manager, then runs deferred deletes before the next test. Helpers open the setup
 * and scene menus and build a QmlPopupList owned by m_pCreated. The last test uses UQtPrompts
 * rather than the scripted prompts, so a real message box appears.
 */
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "MModel.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UQtPrompts.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using sra::test::DesktopView;

namespace {
bool isShown(const QQuickItem* pItem)
{
    return pItem && pItem->isVisible();
}
} // namespace

// Escape closes the popup or dialog on top, and only that one.
class TestEscape : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void escapeClosesTheTopmost_data();
    void escapeClosesTheTopmost();
    void emptyDropListOpensNothing();
    void escapeClosesTheDashboardAfterAMenu_data();
    void escapeClosesTheDashboardAfterAMenu();
    void escapeClosesAMessageBox();

private:
    QQuickItem* openSetupMenu();
    QQuickItem* openSceneMenu();
    QQuickItem* popupList(const QStringList& entries);
    void pressEscape();

    std::unique_ptr<sra::test::ScriptedPrompts> m_pPrompts;
    std::unique_ptr<DesktopView> m_pDesktop;
    std::unique_ptr<QObject> m_pCreated;
};

void TestEscape::init()
{
    m_pPrompts = std::make_unique<sra::test::ScriptedPrompts>();
    m_pDesktop = std::make_unique<DesktopView>(QSize(282, 502));
    m_pDesktop->view()->requestActivate();
    // Escape presses need the view to be the active window; init fails if it never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(m_pDesktop->view()));
}

void TestEscape::cleanup()
{
    // The created popup or field is destroyed first, while the view and the engine that made it
    // still exist.
    m_pCreated.reset();
    m_pDesktop.reset();
    m_pPrompts.reset();
    delete VModeManager::instance();
    sra::test::runDeferredDeletes();
}

QQuickItem* TestEscape::openSetupMenu()
{
    QQuickItem* pMenu = m_pDesktop->topRow()->findChild<QQuickItem*>("setupMenu");
    m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->topRow(), "setupButton"));
    return pMenu;
}

QQuickItem* TestEscape::openSceneMenu()
{
    m_pDesktop->setScenes({ "Main", "Lobby", "Foyer" });
    // Returns nullptr if the view does not settle after the scene list changes, which fails the
    // caller's isShown check.
    if (!m_pDesktop->settle())
        return nullptr;
    QQuickItem* pMenu = m_pDesktop->bottomRow()->findChild<QQuickItem*>("sceneMenu");
    m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->bottomRow(), "sceneTitleArea"));
    return pMenu;
}

QQuickItem* TestEscape::popupList(const QStringList& entries)
{
    QQmlComponent component(m_pDesktop->view()->engine(), QUrl("qrc:/qml/objects/QmlPopupList.qml"));
    // Replaces any earlier created object; m_pCreated keeps the list alive until cleanup or the
    // next call.
    m_pCreated.reset(component.create(m_pDesktop->view()->rootContext()));
    auto* pList = qobject_cast<QQuickItem*>(m_pCreated.get());
    if (!pList)
        return nullptr;
    pList->setParentItem(m_pDesktop->canvas());
    pList->setProperty("model", entries);
    return pList;
}

void TestEscape::pressEscape()
{
    QTest::keyClick(m_pDesktop->view(), Qt::Key_Escape);
}

void TestEscape::escapeClosesTheTopmost_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("menuStays");
    QTest::newRow("setup menu") << "setup menu" << false;
    QTest::newRow("scene menu") << "scene menu" << false;
    QTest::newRow("drop-list popup") << "drop-list popup" << false;
    // For the about dialog and the proxy dialog, the setup menu underneath must survive the first
    // Escape.
    QTest::newRow("about, over the setup menu") << "about" << true;
    QTest::newRow("GWX proxy dialog, over the setup menu") << "GWX proxy dialog" << true;
}

void TestEscape::escapeClosesTheTopmost()
{
    QFETCH(QString, screen);
    QFETCH(bool, menuStays);
    QQuickItem* pMenu = nullptr;
    QQuickItem* pTop = nullptr;
    QSignalSpy* pClicks = nullptr;
    // The spy exists only in the drop-list case; pClicks stays null otherwise.
    std::unique_ptr<QSignalSpy> clicks;
    if (screen == "scene menu") {
        pTop = openSceneMenu();
    } else if (screen == "drop-list popup") {
        pTop = popupList({ "Low", "Medium", "High" });
        QVERIFY(pTop);
        // The spy is attached before popup, so nothing the list emits is missed.
        clicks = std::make_unique<QSignalSpy>(pTop, SIGNAL(listClick(int)));
        pClicks = clicks.get();
        QMetaObject::invokeMethod(pTop, "popup");
    } else {
        pMenu = openSetupMenu();
        pTop = pMenu;
        if (screen == "about") {
            m_pDesktop->click(DesktopView::itemBelow(pMenu, "menuEntry"));
            pTop = pMenu->findChild<QQuickItem*>("aboutDialog");
        } else if (screen == "GWX proxy dialog") {
            m_pDesktop->click(DesktopView::itemBelow(pMenu, "gwxProxyEntry"));
            pTop = pMenu->findChild<QQuickItem*>("gwxProxyDialog");
        }
    }
    QVERIFY(isShown(pTop));
    QVERIFY(m_pDesktop->settle());

    pressEscape();

    QVERIFY(!pTop->isVisible());
    if (pClicks) {
        QCOMPARE(pClicks->size(), 1);
        // A drop-list closed by Escape reports -1, as a cancel does.
        QCOMPARE(pClicks->constFirst().constFirst().toInt(), -1);
    }
    // Only checked when a dialog was opened above the menu.
    if (pMenu && pMenu != pTop)
        QCOMPARE(pMenu->isVisible(), menuStays);
    if (menuStays) {
        // The menu under it has the keys again: the next Escape closes it.
        pressEscape();
        QVERIFY(!pMenu->isVisible());
    }
    QVERIFY(!VModeManager::instance()->modalObject());
}

void TestEscape::emptyDropListOpensNothing()
{
    QQuickItem* pList = popupList({});
    QVERIFY(pList);
    QSignalSpy clicks(pList, SIGNAL(listClick(int)));
    QMetaObject::invokeMethod(pList, "popup");
    // An empty list does not show: it reports -1 at once and never becomes modal.
    QVERIFY(!pList->isVisible());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.constFirst().constFirst().toInt(), -1);
    QVERIFY(!VModeManager::instance()->modalObject());
}

// A menu used before, however it was closed, keeps no hold on the keys:
// the dashboard opened later is the topmost, and Escape closes it.
void TestEscape::escapeClosesTheDashboardAfterAMenu_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("closedBy");
    for (const char* menu : { "setup menu", "scene menu" })
        for (const char* closedBy : { "Escape", "a click outside" })
            QTest::newRow(qPrintable(QStringLiteral("%1 closed by %2").arg(menu, closedBy))) << menu << closedBy;
    // In this case no menu is opened; an ordinary text field holds the keys instead.
    QTest::newRow("a field of the page took the keys") << "field" << QString();
}

void TestEscape::escapeClosesTheDashboardAfterAMenu()
{
    QFETCH(QString, before);
    QFETCH(QString, closedBy);
    if (before == "field") {
        QQmlComponent component(m_pDesktop->view()->engine());
        // An inline QML component; an empty URL suffices because it imports only QtQuick.
        component.setData("import QtQuick\nTextInput { width: 60; height: 20 }", QUrl());
        m_pCreated.reset(component.create(m_pDesktop->view()->rootContext()));
        auto* pField = qobject_cast<QQuickItem*>(m_pCreated.get());
        QVERIFY(pField);
        pField->setParentItem(m_pDesktop->canvas());
        pField->forceActiveFocus();
        QVERIFY(pField->hasActiveFocus());
    } else {
        QQuickItem* pMenu = before == "setup menu" ? openSetupMenu() : openSceneMenu();
        QVERIFY(isShown(pMenu));
        QVERIFY(m_pDesktop->settle());
        if (closedBy == "Escape") {
            pressEscape();
        } else {
            // The veil, beside the menu's body.
            QTest::mouseClick(m_pDesktop->view(), Qt::LeftButton, {}, QPoint(3, 3));
        }
        QVERIFY(!pMenu->isVisible());
    }

    // The model's setup menu handler for "Device Status" should show the dashboard as the modal
    // object.
    QVERIFY(m_pDesktop->model()->onSetupMenuItem("Device Status"));
    QPointer<QQuickItem> pDashboard = m_pDesktop->item("deviceStatusRootView");
    QVERIFY(isShown(pDashboard));
    QCOMPARE(VModeManager::instance()->modalObject(), pDashboard.data());
    QVERIFY(m_pDesktop->settle());

    pressEscape();

    QVERIFY(!VModeManager::instance()->modalObject());
    // Once deferred deletes have run, the dashboard is expected to be gone, which the QPointer
    // shows by turning null.
    sra::test::runDeferredDeletes();
    QVERIFY(!pDashboard);
}

// The boxes the screens show through the prompts.
void TestEscape::escapeClosesAMessageBox()
{
    UQtPrompts prompts;
    bool pressed = false;
    // Once the box is up, the user presses Escape.
    QTimer user;
    // Polls every 10 ms while message() runs, since the box appears only inside that call.
    user.setInterval(10);
    connect(&user, &QTimer::timeout, this, [&pressed, &user] {
        // Ticks before the box appears find no modal widget and keep polling.
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        // Stopped before the key click, so the lambda does not run again while the box closes.
        user.stop();
        pressed = true;
        QTest::keyClick(pBox, Qt::Key_Escape);
    });
    user.start();
    prompts.message(nullptr, QStringLiteral("Network Status..."), QStringLiteral("Nothing online."));
    // message() returned with pressed set, so the Escape arrived while the box was up and closed
    // it.
    QVERIFY(pressed);
}

SRA_TEST_MAIN(TestEscape)
#include "tst_escape.moc"
