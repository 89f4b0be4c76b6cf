#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UQtPrompts.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QMessageBox>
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
    void escapeClosesAMessageBox();

private:
    QQuickItem* openSetupMenu();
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
    QVERIFY(QTest::qWaitForWindowActive(m_pDesktop->view()));
}

void TestEscape::cleanup()
{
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

QQuickItem* TestEscape::popupList(const QStringList& entries)
{
    QQmlComponent component(m_pDesktop->view()->engine(), QUrl("qrc:/qml/objects/QmlPopupList.qml"));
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
    QTest::newRow("about, over the setup menu") << "about" << false;
    QTest::newRow("GWX proxy dialog, over the setup menu") << "GWX proxy dialog" << true;
}

void TestEscape::escapeClosesTheTopmost()
{
    QFETCH(QString, screen);
    QFETCH(bool, menuStays);
    QQuickItem* pMenu = nullptr;
    QQuickItem* pTop = nullptr;
    QSignalSpy* pClicks = nullptr;
    std::unique_ptr<QSignalSpy> clicks;
    if (screen == "scene menu") {
        m_pDesktop->setScenes({ "Main", "Lobby", "Foyer" });
        QVERIFY(m_pDesktop->settle());
        pTop = m_pDesktop->bottomRow()->findChild<QQuickItem*>("sceneMenu");
        m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->bottomRow(), "sceneTitleArea"));
    } else if (screen == "drop-list popup") {
        pTop = popupList({ "Low", "Medium", "High" });
        QVERIFY(pTop);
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
        QCOMPARE(pClicks->constFirst().constFirst().toInt(), -1);
    }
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
    QVERIFY(!pList->isVisible());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.constFirst().constFirst().toInt(), -1);
    QVERIFY(!VModeManager::instance()->modalObject());
}

// The boxes the screens show through the prompts.
void TestEscape::escapeClosesAMessageBox()
{
    UQtPrompts prompts;
    bool pressed = false;
    // Once the box is up, the user presses Escape.
    QTimer user;
    user.setInterval(10);
    connect(&user, &QTimer::timeout, this, [&pressed, &user] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        user.stop();
        pressed = true;
        QTest::keyClick(pBox, Qt::Key_Escape);
    });
    user.start();
    prompts.message(nullptr, QStringLiteral("Network Status..."), QStringLiteral("Nothing online."));
    QVERIFY(pressed);
}

SRA_TEST_MAIN(TestEscape)
#include "tst_escape.moc"
