/*
 * Drives the desktop QML canvas through a 300 by 500 DesktopView and checks row layout, menus,
 * popups and the GWX proxy dialog. Each test gets a fresh view and ScriptedPrompts from init.
 * Cleanup destroys them and the VModeManager singleton, so no modal object or canvas carries over
 * to the next test. Tests act on the view with clicks, presses, property writes and model signals.
 * They then read back item geometry, colours, VModeManager's modal object, recorded prompts and,
 * for proxy values, the QSettings store once UProxySettings has flushed its writes.
 */
#include "CCanvas.h"
#include "DesktopView.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UProxySettings.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QColor>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>

using sra::test::DesktopView;

namespace {
// The file as it stands once the program's writes have reached it.
QSettings proxyStore()
{
    // Each call waits again, so every proxyStore() in a test also sees writes the program made
    // since the previous call.
    UProxySettings::waitForWrites();
    return UProxySettings::store();
}

QColor colourOf(const QObject* pItem)
{
    // Reads the QML color property through the meta-object; an item without one yields a default,
    // invalid QColor.
    return pItem->property("color").value<QColor>();
}

QColor bridgeColour(const MQmlInterface* pBridge, const char* name)
{
    return pBridge->property(name).value<QColor>();
}

bool isShown(const QQuickItem* pItem)
{
    // Null counts as not shown, so a lookup that found nothing can be passed straight in.
    return pItem && pItem->isVisible();
}
} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsTakeTheirShareOfTheCanvas_data();
    void rowsTakeTheirShareOfTheCanvas();
    void rowsAreRebuiltOnTheModelsSignals();
    void bottomRowWithoutStatusBarReloadsTopRow();
    void unloadableRowLeavesItsAreaEmpty();
    void contentAreaSizesMenuText();
    void arrowsPostPageSteps_data();
    void arrowsPostPageSteps();
    void sceneMenuOpensOnlyWithSeveralScenes_data();
    void sceneMenuOpensOnlyWithSeveralScenes();
    void sceneMenuEntryShowsThatScene();
    void pageDotsMarkTheCurrentPage_data();
    void pageDotsMarkTheCurrentPage();
    void cancelHidesPopupAndClearsModalObject();
    void clickOutsideHidesPopup();
    void setupMenuEntries_data();
    void setupMenuEntries();
    void aboutElementShowsVersionUntilClicked();
    void holdingSetupTitleClearsProxy_data();
    void holdingSetupTitleClearsProxy();
    void proxyEntriesBelongToSetupMenuOnly();
    void proxyDialogSavesOnlyAnAddress_data();
    void proxyDialogSavesOnlyAnAddress();
    void proxyDialogFromDesignOnlyCloses();
    void hidingMenuClosesProxyDialog();
    void popupListReportsChoice_data();
    void popupListReportsChoice();

private:
    QQuickItem* openSetupMenu();
    // Opens "GWX Proxy..." with the proxy type and notice a design stored.
    QQuickItem* openProxyDialog(const QString& proxyType);

    std::unique_ptr<DesktopView> m_pDesktop;
    std::unique_ptr<sra::test::ScriptedPrompts> m_pPrompts;
};

void TestDesktop::init()
{
    // Clears the proxy store before the view is built, so each test starts with no stored proxy
    // type, notice or address.
    proxyStore().clear();
    // Created before the view; tests read the prompts it recorded through shown and count().
    m_pPrompts = std::make_unique<sra::test::ScriptedPrompts>();
    // Every geometry expectation below is computed from this 300 by 500 size.
    m_pDesktop = std::make_unique<DesktopView>(QSize(300, 500));
    QVERIFY(m_pDesktop->canvas());
}

void TestDesktop::cleanup()
{
    // Destroyed in reverse order of creation, view first.
    m_pDesktop.reset();
    m_pPrompts.reset();
    // Deleting the singleton drops any modal object or canvas object left by this test, so the
    // next test starts without them.
    delete VModeManager::instance();
}

QQuickItem* TestDesktop::openSetupMenu()
{
    // Looked up before the click, so the caller gets the menu whether or not the click opened it;
    // tests check isVisible themselves.
    QQuickItem* pMenu = m_pDesktop->topRow()->findChild<QQuickItem*>("setupMenu");
    m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->topRow(), "setupButton"));
    return pMenu;
}

QQuickItem* TestDesktop::openProxyDialog(const QString& proxyType)
{
    // Both values are in the store before the menu opens, and the dialog's notice text is expected
    // to repeat "Proxy from the design.".
    proxyStore().setValue("proxyType", proxyType);
    proxyStore().setValue("proxyInfo", "Proxy from the design.");
    QQuickItem* menu = openSetupMenu();
    m_pDesktop->click(DesktopView::itemBelow(menu, "gwxProxyEntry"));
    QQuickItem* dialog = menu->findChild<QQuickItem*>("gwxProxyDialog");
    // Returns nullptr when the entry click did not show the dialog, so callers can QVERIFY the
    // result.
    return isShown(dialog) ? dialog : nullptr;
}

void TestDesktop::rowsTakeTheirShareOfTheCanvas_data()
{
    QTest::addColumn<QString>("topRow");
    QTest::addColumn<QString>("bottomRow");
    QTest::addColumn<int>("topHeight");
    QTest::addColumn<int>("bottomHeight");
    const QString toolBar = "qrc:/qml/objects/QmlToolBarObject.qml";
    const QString minToolBar = "qrc:/qml/objects/QmlMinToolBarObject.qml";
    const QString statusBar = "qrc:/qml/objects/QmlStatusBarObject.qml";
    // 500 pixels high: 0.085, 0.085 x 0.625 and 0.08 of it.
    QTest::newRow("tool and status bar") << toolBar << statusBar << 43 << 40;
    QTest::newRow("minimal tool bar") << minToolBar << statusBar << 27 << 40;
    // "?" names no loadable row: its area is expected to collapse to zero and, for the top row, no
    // row item to exist.
    QTest::newRow("no status bar") << toolBar << "?" << 43 << 0;
    QTest::newRow("no rows") << "?" << "?" << 0 << 0;
}

void TestDesktop::rowsTakeTheirShareOfTheCanvas()
{
    QFETCH(QString, topRow);
    QFETCH(QString, bottomRow);
    QFETCH(int, topHeight);
    QFETCH(int, bottomHeight);
    QQuickItem* canvas = m_pDesktop->canvas();
    canvas->setProperty("topRow", topRow);
    canvas->setProperty("bottomRow", bottomRow);
    // reloadCanvas is invoked so both new row sources take effect before anything is measured.
    QMetaObject::invokeMethod(canvas, "reloadCanvas");

    QCOMPARE(canvas->height(), 500.0);
    QQuickItem* top = m_pDesktop->item("topRowArea");
    QQuickItem* bottom = m_pDesktop->item("bottomRowArea");
    QCOMPARE(top->height(), qreal(topHeight));
    QCOMPARE(bottom->height(), qreal(bottomHeight));
    // The bottom area stays flush with the canvas's lower edge even when its height is zero.
    QCOMPARE(bottom->y() + bottom->height(), 500.0);
    // A top row item should exist exactly when a non-zero height is expected for it.
    QCOMPARE(m_pDesktop->topRow() != nullptr, topHeight > 0);
    if (m_pDesktop->topRow())
        QCOMPARE(m_pDesktop->topRow()->height(), qreal(topHeight));

    // The widgets' parent fills the rest.
    auto* content = qobject_cast<QQuickItem*>(m_pDesktop->bridge()->viewItem());
    QVERIFY(content);
    QCOMPARE(content->y(), qreal(topHeight));
    // With the tool and status bar, content starts at y 43 and is 500 - 43 - 40 = 417 pixels high.
    QCOMPARE(content->height(), qreal(500 - topHeight - bottomHeight));
}

void TestDesktop::rowsAreRebuiltOnTheModelsSignals()
{
    QQuickItem* canvas = m_pDesktop->canvas();
    // A QPointer turns null if the first row is deleted, so the later check holds whether the old
    // row is deleted or only hidden.
    QPointer<QQuickItem> firstTop = m_pDesktop->topRow();
    QVERIFY(firstTop);
    canvas->setProperty("topRow", "qrc:/qml/objects/QmlMinToolBarObject.qml");

    // Emitting the model's signal directly triggers the rebuild; the new source yields a row named
    // minToolBar.
    emit m_pDesktop->model()->reloadCanvas();
    QCOMPARE(m_pDesktop->topRow()->objectName(), QStringLiteral("minToolBar"));
    QVERIFY(!isShown(firstTop));

    // resetCanvas before reloadCanvas brings back the default row sources, so toolBar and
    // statusBar return even though topRow was changed above.
    emit m_pDesktop->model()->resetCanvas();
    emit m_pDesktop->model()->reloadCanvas();
    QCOMPARE(m_pDesktop->topRow()->objectName(), QStringLiteral("toolBar"));
    QCOMPARE(m_pDesktop->bottomRow()->objectName(), QStringLiteral("statusBar"));
}

void TestDesktop::bottomRowWithoutStatusBarReloadsTopRow()
{
    QQuickItem* canvas = m_pDesktop->canvas();
    QPointer<QQuickItem> firstTop = m_pDesktop->topRow();
    // With the default status bar, loading the bottom row keeps the same top row object.
    QMetaObject::invokeMethod(canvas, "loadBottomRow");
    QCOMPARE(m_pDesktop->topRow(), firstTop.data());

    canvas->setProperty("bottomRow", "?");
    // With no status bar, the bottom load also rebuilds the top row: a new top row object and no
    // bottom row.
    QMetaObject::invokeMethod(canvas, "loadBottomRow");
    QVERIFY(m_pDesktop->topRow());
    QVERIFY(m_pDesktop->topRow() != firstTop.data());
    QVERIFY(!m_pDesktop->bottomRow());
}

void TestDesktop::unloadableRowLeavesItsAreaEmpty()
{
    QQuickItem* canvas = m_pDesktop->canvas();
    canvas->setProperty("bottomRow", "qrc:/qml/objects/NoSuchRow.qml");
    // ignoreMessage keeps the expected component error from failing the test, and the test fails
    // if that warning is never printed.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Error creating component at: qrc:/qml/objects/NoSuchRow.qml"));
    QMetaObject::invokeMethod(canvas, "loadBottomRow");
    QVERIFY(!m_pDesktop->bottomRow());
    // A failed load leaves the bottom area at zero height, as if no row were set.
    QCOMPARE(m_pDesktop->item("bottomRowArea")->height(), 0.0);
}

void TestDesktop::contentAreaSizesMenuText()
{
    auto* content = qobject_cast<QQuickItem*>(m_pDesktop->bridge()->viewItem());
    QVERIFY(content);
    const double height = content->height();
    // 417 pixels with the default tool and status bars in the 300 by 500 view.
    QCOMPARE(height, 500.0 - 43 - 40);
    // The text sizes follow the content height: 417 x 0.0375 = 15.6375 for menus and 417 x 0.03125
    // = 13.03125 for dialogs.
    QCOMPARE(m_pDesktop->bridge()->property("menuTextSize").toDouble(), height * 0.0375);
    QCOMPARE(m_pDesktop->bridge()->property("dialogTextSize").toDouble(), height * 0.03125);
    QCOMPARE(VModeManager::instance()->canvasObject(), m_pDesktop->canvas());
}

void TestDesktop::arrowsPostPageSteps_data()
{
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("step");
    // The object name of the arrow in the bottom row, then the command word its press logs.
    QTest::newRow("left") << "leftArrow" << "leftarrow";
    QTest::newRow("right") << "rightArrow" << "rightarrow";
}

void TestDesktop::arrowsPostPageSteps()
{
    QFETCH(QString, arrow);
    QFETCH(QString, step);
    QQuickItem* arrowItem = DesktopView::itemBelow(m_pDesktop->bottomRow(), arrow);
    QVERIFY(arrowItem);
    MQmlInterface* bridge = m_pDesktop->bridge();

    // The press posts a page step that is logged as a debug line; ignoreMessage both expects and
    // silences it.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Command event " + step));
    m_pDesktop->press(arrowItem);
    // While held, the arrow takes the bridge's accent colour; after release it is fully
    // transparent.
    QCOMPARE(colourOf(arrowItem), bridgeColour(bridge, "accentColor"));
    m_pDesktop->release(arrowItem);
    QCOMPARE(colourOf(arrowItem).alpha(), 0);
}

void TestDesktop::sceneMenuOpensOnlyWithSeveralScenes_data()
{
    QTest::addColumn<QStringList>("scenes");
    QTest::addColumn<bool>("opens");
    // With zero or one scene there is nothing to choose, so tapping the title must not open the
    // menu.
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("one") << QStringList { "Main" } << false;
    QTest::newRow("two") << QStringList { "Main", "Lobby" } << true;
}

void TestDesktop::sceneMenuOpensOnlyWithSeveralScenes()
{
    QFETCH(QStringList, scenes);
    QFETCH(bool, opens);
    m_pDesktop->setScenes(scenes);
    // The first scene, or an empty string when there are none, since QStringList::value returns a
    // default for an out-of-range index.
    m_pDesktop->bridge()->setProperty("sceneTitle", scenes.value(0));
    QQuickItem* menu = m_pDesktop->bottomRow()->findChild<QQuickItem*>("sceneMenu");
    QVERIFY(menu);

    m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->bottomRow(), "sceneTitleArea"));

    QCOMPARE(menu->isVisible(), opens);
    // An opened popup becomes the mode manager's modal object; one that stays closed must not be
    // it.
    QCOMPARE(VModeManager::instance()->modalObject() == menu, opens);
    if (opens) {
        QCOMPARE(DesktopView::itemBelow(menu, "menuTitle")->property("text").toString(),
                 QStringLiteral("Collections"));
    }
}

void TestDesktop::sceneMenuEntryShowsThatScene()
{
    m_pDesktop->setScenes({ "Main", "Lobby", "Hall" });
    QQuickItem* menu = m_pDesktop->bottomRow()->findChild<QQuickItem*>("sceneMenu");
    m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->bottomRow(), "sceneTitleArea"));
    QVERIFY(menu->isVisible());

    // One menuEntry per scene, in the order passed to setScenes.
    const QList<QQuickItem*> entries = DesktopView::itemsBelow(menu, "menuEntry");
    QCOMPARE(entries.size(), 3);
    QQuickItem* lobby = entries.at(1);
    QCOMPARE(lobby->property("text").toString(), QStringLiteral("Lobby"));
    // Choosing an entry sends a scene command that is logged as a debug line.
    QTest::ignoreMessage(QtDebugMsg, "Command scene Lobby");
    m_pDesktop->click(lobby);

    // Choosing also closes the menu and releases the modal slot.
    QVERIFY(!menu->isVisible());
    QVERIFY(!VModeManager::instance()->modalObject());
}

void TestDesktop::pageDotsMarkTheCurrentPage_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("pageIndex");
    QTest::newRow("one page") << 1 << 0;
    QTest::newRow("first of three") << 3 << 0;
    QTest::newRow("last of five") << 5 << 4;
}

void TestDesktop::pageDotsMarkTheCurrentPage()
{
    QFETCH(int, pageCount);
    QFETCH(int, pageIndex);
    MQmlInterface* bridge = m_pDesktop->bridge();
    bridge->setProperty("pageCount", pageCount);
    bridge->setProperty("pageIndex", pageIndex);

    QQuickItem* indicator = DesktopView::itemBelow(m_pDesktop->bottomRow(), "pageIndicator");
    QVERIFY(indicator);
    const QList<QQuickItem*> dots = DesktopView::itemsBelow(indicator, "pageDot");
    QCOMPARE(dots.size(), pageCount);
    // Dot size follows the indicator's height: a 32-pixel indicator, for example, gives 14-pixel
    // dots, and five of them span 5 x 14 + 4 x 10 = 110 pixels.
    const qreal diameter = indicator->height() * 0.4375;
    // The row places its dots when it is next polished.
    QTRY_VERIFY(qFuzzyCompare(indicator->width(), pageCount * diameter + (pageCount - 1) * 10));
    for (int i = 0; i < dots.size(); ++i) {
        // Only the current page's dot uses the accent colour; each other dot uses pageInActive.
        const char* expected = i == pageIndex ? "accentColor" : "pageInActive";
        QCOMPARE(colourOf(dots.at(i)), bridgeColour(bridge, expected));
        QCOMPARE(dots.at(i)->width(), diameter);
        // Dot i starts at i x (diameter + 10), so the first sits at 0.
        QCOMPARE(dots.at(i)->x(), i * (diameter + 10));
    }
}

void TestDesktop::cancelHidesPopupAndClearsModalObject()
{
    QQuickItem* menu = openSetupMenu();
    QVERIFY(menu->isVisible());
    QCOMPARE(VModeManager::instance()->modalObject(), menu);

    // cancelModal hides whatever popup is modal and clears the slot.
    VModeManager::instance()->cancelModal();

    QVERIFY(!menu->isVisible());
    QVERIFY(!VModeManager::instance()->modalObject());
    // Opening again starts uncancelled.
    openSetupMenu();
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->property("cancel").toBool(), false);
}

void TestDesktop::clickOutsideHidesPopup()
{
    QQuickItem* menu = openSetupMenu();
    QVERIFY(menu->isVisible());
    // The click is only sent once settle reports the scene ready, so it lands on the laid-out
    // items.
    QVERIFY(m_pDesktop->settle());
    // A point near the bottom edge of the 300 by 500 view, away from the setup menu opened from
    // the top row.
    QTest::mouseClick(m_pDesktop->view(), Qt::LeftButton, {}, QPoint(150, 495));
    QVERIFY(!menu->isVisible());
    QVERIFY(!VModeManager::instance()->modalObject());
}

void TestDesktop::setupMenuEntries_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("command");
    // Entry index in the setup menu, the prompt expected (empty for none), and the debug command
    // logged instead (empty for none).
    QTest::newRow("project information") << 1 << "project" << "";
    QTest::newRow("network status") << 2 << "network" << "";
    QTest::newRow("any other entry") << 3 << "" << "Command system Layout...";
}

// The second and third entries show their text in a message box; the rest
// go to the model as system commands.
void TestDesktop::setupMenuEntries()
{
    QFETCH(int, entry);
    QFETCH(QString, shownText);
    QFETCH(QString, command);
    QQuickItem* menu = openSetupMenu();
    const QList<QQuickItem*> entries = DesktopView::itemsBelow(menu, "menuEntry");
    QCOMPARE(entries.size(), 4);
    // The entry's label from the comma-separated DesktopView::setupEntries, expected as the
    // message box title.
    const QString entryText = QString::fromLatin1(DesktopView::setupEntries).split(',').at(entry);
    // Only entries that become commands log a debug line to expect.
    if (!command.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(command));

    m_pDesktop->click(entries.at(entry));

    QVERIFY(!menu->isVisible());
    // Command entries raise no prompt at all.
    if (shownText.isEmpty()) {
        QCOMPARE(m_pPrompts->shown.size(), 0);
        return;
    }
    QCOMPARE(m_pPrompts->count("message"), 1);
    QCOMPARE(m_pPrompts->shown.constFirst().title, entryText);
    // The expected text is the bridge's project or network string, chosen by the row's shownText.
    const QString expected = shownText == "project" ? m_pDesktop->bridge()->getProjectInfoString()
                                                    : m_pDesktop->bridge()->getNetworkStatusString();
    QCOMPARE(m_pPrompts->shown.constFirst().text, expected);
}

void TestDesktop::aboutElementShowsVersionUntilClicked()
{
    QQuickItem* menu = openSetupMenu();
    // itemBelow returns the first menuEntry, which opens the about dialog and leaves the menu
    // open.
    m_pDesktop->click(DesktopView::itemBelow(menu, "menuEntry"));

    QQuickItem* about = menu->findChild<QQuickItem*>("aboutDialog");
    QVERIFY(isShown(about));
    QVERIFY(menu->isVisible());
    QCOMPARE(about->property("title").toString(), QStringLiteral("About Sonmara Remote..."));
    QCOMPARE(about->property("text").toString(), m_pDesktop->bridge()->getVersionText());
    // Status 1 is Image.Ready in QtQuick, so both logos must have loaded.
    QVERIFY(DesktopView::itemBelow(about, "productLogo")->property("status").toInt() == 1);
    QVERIFY(DesktopView::itemBelow(about, "makerLogo")->property("status").toInt() == 1);

    // Closed, it gives the keys back to the menu it was opened from.
    m_pDesktop->click(DesktopView::itemBelow(about, "aboutText"));
    QVERIFY(!about->isVisible());
    QVERIFY(menu->isVisible());
    QVERIFY(menu->hasActiveFocus());
    // The menu becomes the modal object again rather than the slot being cleared.
    QCOMPARE(VModeManager::instance()->modalObject(), menu);
}

void TestDesktop::holdingSetupTitleClearsProxy_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("held for the hold time") << true;
    QTest::newRow("released before the hold time") << false;
}

// The hold time is the menu's; a hold that runs its course uses a short one,
// a release comes long before the usual three seconds.
void TestDesktop::holdingSetupTitleClearsProxy()
{
    QFETCH(bool, held);
    MQmlInterface* bridge = m_pDesktop->bridge();
    // Storing an address first gives the hold something to clear.
    QVERIFY(bridge->setGwxPcIp("127.0.0.7"));
    QQuickItem* menu = openSetupMenu();
    // The held case shortens the hold to 50 ms so that QTRY_COMPARE's default five-second wait
    // covers it.
    QCOMPARE(menu->property("holdToClearMs").toInt(), 3000);
    QQuickItem* title = DesktopView::itemBelow(menu, "menuTitleArea");
    QQuickItem* titleText = DesktopView::itemBelow(menu, "menuTitle");
    QObject* holdTimer = menu->findChild<QObject*>("holdToClearTimer");
    QVERIFY(holdTimer);
    const QColor normal = colourOf(titleText);
    if (held)
        menu->setProperty("holdToClearMs", 50);

    m_pDesktop->press(title);
    // The press starts the hold timer in both cases.
    QVERIFY(holdTimer->property("running").toBool());
    if (held)
        QTRY_COMPARE(bridge->getProxyType(), QStringLiteral("rtc"));
    m_pDesktop->release(title);

    // Released, nothing more is pending.
    QVERIFY(!holdTimer->property("running").toBool());
    // Held: the address is cleared, isGwxIpSet is stored as false and the title turns #1D98D5.
    // Released early: the address stays, the flag stays true and the colour is unchanged.
    QCOMPARE(bridge->getGwxPcIp().isEmpty(), held);
    QCOMPARE(proxyStore().value("isGwxIpSet").toBool(), !held);
    QCOMPARE(colourOf(titleText) == QColor("#1D98D5"), held);
    QCOMPARE(colourOf(titleText) == normal, !held);
    // Either way the menu stays open.
    QVERIFY(menu->isVisible());
}

// Clearing the proxy by accident from the scene menu is not possible.
void TestDesktop::proxyEntriesBelongToSetupMenuOnly()
{
    QQuickItem* setupMenu = openSetupMenu();
    QVERIFY(isShown(DesktopView::itemBelow(setupMenu, "gwxProxyEntry")));
    // In the setup menu the proxy entry is shown and the title area, whose hold clears the proxy,
    // is enabled.
    QVERIFY(DesktopView::itemBelow(setupMenu, "menuTitleArea")->property("enabled").toBool());
    // Closes the setup menu before the scene menu is opened.
    VModeManager::instance()->cancelModal();

    m_pDesktop->setScenes({ "Main", "Lobby" });
    QQuickItem* sceneMenu = m_pDesktop->bottomRow()->findChild<QQuickItem*>("sceneMenu");
    m_pDesktop->click(DesktopView::itemBelow(m_pDesktop->bottomRow(), "sceneTitleArea"));
    QVERIFY(sceneMenu->isVisible());
    // The scene menu also holds a gwxProxyEntry and a menuTitleArea, but the entry is hidden and
    // the title area disabled.
    QVERIFY(!isShown(DesktopView::itemBelow(sceneMenu, "gwxProxyEntry")));
    QVERIFY(!DesktopView::itemBelow(sceneMenu, "menuTitleArea")->property("enabled").toBool());
}

void TestDesktop::proxyDialogSavesOnlyAnAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("closes");
    QTest::newRow("address") << "127.0.0.9" << "127.0.0.9" << true;
    QTest::newRow("not an address") << "gwx-pc" << "127.0.0.8" << false;
    QTest::newRow("empty") << "" << "127.0.0.8" << false;
}

void TestDesktop::proxyDialogSavesOnlyAnAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, closes);
    MQmlInterface* bridge = m_pDesktop->bridge();
    QVERIFY(bridge->setGwxPcIp("127.0.0.8"));
    // With zpd the dialog offers an address field, unlike rtc in proxyDialogFromDesignOnlyCloses.
    QQuickItem* dialog = openProxyDialog("zpd");
    QVERIFY(dialog);
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Set GWX PC IP"));
    QCOMPARE(DesktopView::itemBelow(dialog, "proxyNotice")->property("text").toString(),
             QStringLiteral("Proxy from the design.\nNote: This will need to be set on each client device."));
    QQuickItem* field = DesktopView::itemBelow(dialog, "proxyAddressField");
    QVERIFY(isShown(field));
    // The field is prefilled with the stored address.
    QCOMPARE(field->property("text").toString(), QStringLiteral("127.0.0.8"));
    QQuickItem* accept = DesktopView::itemBelow(dialog, "proxyAcceptButton");
    QCOMPARE(accept->property("text").toString(), QStringLiteral("Save"));
    QVERIFY(!isShown(DesktopView::itemBelow(dialog, "proxyClearButton")));

    field->setProperty("text", typed);
    m_pDesktop->click(accept);

    QCOMPARE(bridge->getGwxPcIp(), stored);
    QCOMPARE(dialog->isVisible(), !closes);
    QCOMPARE(m_pPrompts->count("warning"), closes ? 0 : 1);
    // The setup menu behind the dialog stays visible whether or not the dialog closes.
    QVERIFY(dialog->parentItem()->isVisible());
}

void TestDesktop::proxyDialogFromDesignOnlyCloses()
{
    // With rtc the dialog only shows the notice: there is no field, and the button reads OK.
    QQuickItem* dialog = openProxyDialog("rtc");
    QVERIFY(dialog);
    QCOMPARE(DesktopView::itemBelow(dialog, "proxyNotice")->property("text").toString(),
             QStringLiteral("Proxy from the design."));
    QVERIFY(!isShown(DesktopView::itemBelow(dialog, "proxyAddressField")));
    QQuickItem* accept = DesktopView::itemBelow(dialog, "proxyAcceptButton");
    QCOMPARE(accept->property("text").toString(), QStringLiteral("OK"));

    m_pDesktop->click(accept);

    QVERIFY(!dialog->isVisible());
    // OK writes nothing: neither key exists afterwards, and no prompt appears.
    QVERIFY(!proxyStore().contains("isGwxIpSet"));
    QVERIFY(!proxyStore().contains("gwxIp"));
    QCOMPARE(m_pPrompts->shown.size(), 0);
}

void TestDesktop::hidingMenuClosesProxyDialog()
{
    QQuickItem* dialog = openProxyDialog("zpd");
    QVERIFY(dialog);
    // The dialog's parent item is the setup menu it was opened from.
    QQuickItem* menu = dialog->parentItem();
    // Cancelling the menu's modal hides the dialog inside it as well.
    VModeManager::instance()->cancelModal();
    QVERIFY(!dialog->isVisible());
    QVERIFY(!menu->isVisible());
}

void TestDesktop::popupListReportsChoice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    // A chosen entry reports its index; a click outside or a cancel reports -1.
    QTest::newRow("entry") << "entry" << 2;
    QTest::newRow("outside") << "outside" << -1;
    QTest::newRow("cancel") << "cancel" << -1;
}

void TestDesktop::popupListReportsChoice()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QQmlComponent component(m_pDesktop->view()->engine(), QUrl("qrc:/qml/objects/QmlPopupList.qml"));
    // The unique_ptr owns the created list, so it is deleted when the test returns, after the
    // checks.
    std::unique_ptr<QObject> created(component.create(m_pDesktop->view()->rootContext()));
    auto* list = qobject_cast<QQuickItem*>(created.get());
    // On failure the component's error text is printed.
    QVERIFY2(list, qPrintable(component.errorString()));
    // Parented to the canvas so it appears in the view and takes its width from the canvas.
    list->setParentItem(m_pDesktop->canvas());
    list->setProperty("model", QStringList { "Low", "Medium", "High", "Maximum" });
    // Entry 1 should show as highlighted before any choice is made.
    list->setProperty("currentIndex", 1);
    QSignalSpy clicks(list, SIGNAL(listClick(int)));
    QMetaObject::invokeMethod(list, "popup");
    QVERIFY(list->isVisible());
    QCOMPARE(VModeManager::instance()->modalObject(), list);

    QQuickItem* body = DesktopView::itemBelow(list, "listBody");
    const QList<QQuickItem*> entries = DesktopView::itemsBelow(body, "listEntry");
    QCOMPARE(entries.size(), 4);
    // The list body is 80% of the canvas width: 240 pixels in the 300-pixel view.
    QCOMPARE(body->width(), m_pDesktop->canvas()->width() * 0.8);
    QVERIFY(entries.at(1)->property("highlighted").toBool());
    if (action == "entry") {
        m_pDesktop->click(entries.at(index));
    } else if (action == "outside") {
        QVERIFY(m_pDesktop->settle());
        // A point at the left edge, mid-height, beside the list body.
        QTest::mouseClick(m_pDesktop->view(), Qt::LeftButton, {}, QPoint(5, 250));
    } else {
        VModeManager::instance()->cancelModal();
    }

    // Exactly one listClick is expected, however the list was closed.
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.constFirst().constFirst().toInt(), index);
    QVERIFY(!list->isVisible());
    QVERIFY(!VModeManager::instance()->modalObject());
}

SRA_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
