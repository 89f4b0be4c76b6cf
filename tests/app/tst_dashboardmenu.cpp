#include "ArrayHealthScript.h"
#include "DQmlDeviceStatusDialog.h"
#include "CCanvas.h"
#include "DesktopView.h"
#include "FakeLoudspeakerArray.h"
#include "GwxAmplifierLink.h"
#include "HChassis.h"
#include "IInterface.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "PProtocol.h"
#include "Sentinels.h"
#include "TestEnvironment.h"
#include "FakeProcessor.h"
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "ScriptedPrompts.h"
#include "TwoProcessorPanel.h"
#include "UArchive.h"
#include "UArchiveWriter.h"
#include "VQmlFrame.h"
#include "VModeManager.h"
#include "WarningLog.h"

#include <QFile>

#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

using sra::test::ArrayHealthScript;
using sra::test::DesktopView;
using sra::test::FakeLoudspeakerArray;
using sra::test::GwxAmplifierLink;
using Cards = QList<QPair<QString, QString>>;

namespace {

constexpr int cycleWaitMs = 20000;

// An array at the fake array's port and an amplifier at the fake
// amplifier's WebSocket, both on the loopback address.
QByteArray designText(quint16 arrayPort, const QString& amplifierAddress)
{
    return QStringLiteral(R"xml(<?xml version="1.0" encoding="utf-8"?>
<Project version="4.3">
  <Nodes>
    <Node className="Tarvik.Atelier.Nodes.Devices.Zel" typeNumber="0" portIndex="0">
      <Property name="title" value="LDQ57V"/>
      <Property name="label" value="Array West"/>
      <Property name="nodeID" value="30"/>
      <Property name="ipAddress" value="127.0.0.1"/>
      <Property name="serialPortNumber" value="%1"/>
    </Node>
    <Node className="Tarvik.Atelier.Nodes.Devices.LUM" typeNumber="0" portIndex="0">
      <Property name="title" value="GWX5307D (Zone Amp)"/>
      <Property name="label" value="Zone Amp"/>
      <Property name="nodeID" value="20"/>
      <Property name="deviceType" value="GWX5307D"/>
      <Property name="ipAddress" value="%2"/>
    </Node>
  </Nodes>
</Project>
)xml")
        .arg(arrayPort)
        .arg(amplifierAddress)
        .toUtf8();
}

// The demo's panel and design with its processor at the fake processor's
// port, and the array and the amplifier of designText beside it.
bool writeOnlinePackage(const QString& path, quint16 processorPort, quint16 arrayPort,
                        const QString& amplifierAddress)
{
    const auto demoFile = [](const QString& name) {
        QFile file(QStringLiteral(SRA_SOURCE_DIR "/examples/demo/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray design = demoFile(QStringLiteral("Demo.mvt"));
    const QByteArray demoPort = "name=\"serialPortNumber\" value=\"10055\"";
    const QByteArray nodesEnd = "  </Nodes>";
    if (!design.contains(demoPort) || !design.contains(nodesEnd))
        return false;
    design.replace(demoPort, "name=\"serialPortNumber\" value=\"" + QByteArray::number(processorPort) + '"');
    const QByteArray devices = designText(arrayPort, amplifierAddress);
    const int from = devices.indexOf("    <Node ");
    const int to = devices.indexOf(nodesEnd);
    design.replace(nodesEnd, devices.mid(from, to - from) + nodesEnd);
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/Demo.cpf"), demoFile(QStringLiteral("Demo.cpf")));
    writer.addMember(QStringLiteral("/Demo.mvt"), design);
    return writer.write(path);
}

// The cards the dashboard shows now, top to bottom: title and state.
Cards cardsOf(QQuickItem* pRootView)
{
    QList<QQuickItem*> items;
    QQuickItem* pList = DesktopView::itemBelow(pRootView, QStringLiteral("deviceCards"));
    if (!pList)
        return {};
    QList<QQuickItem*> pending { pList };
    while (!pending.isEmpty()) {
        QQuickItem* pItem = pending.takeFirst();
        if (!pItem->isVisible())
            continue;
        if (pItem->property("displayTitle").isValid())
            items.append(pItem);
        else
            pending.append(pItem->childItems());
    }
    std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    Cards cards;
    for (QQuickItem* pItem : std::as_const(items))
        cards.append({ pItem->property("displayTitle").toString(), pItem->property("networkState").toString() });
    return cards;
}

// Reads a design of the array and the amplifier at these addresses, kept
// in the folder.
bool readArrayAndAmplifierDesign(MModel& model, const QTemporaryDir& folder, quint16 arrayPort,
                                 const QString& amplifierAddress)
{
    const QString design = folder.filePath(QStringLiteral("array-and-amplifier.mvt"));
    return sra::test::writeFile(design, designText(arrayPort, amplifierAddress)) && model.readDesign(design);
}

} // namespace

// The dashboard as the user reaches it: a design read, the model online,
// "Device Status" chosen from the setup menu of the desktop screen.
class TestDashboardMenu : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void setupMenuOpensTheDashboardOverTheCanvas();
    void dashboardBeforeGoingOnline();
    void healthyOnlineRunLogsNoWarning();
    void droppedMeterSocketReopensWhileOnline_data();
    void droppedMeterSocketReopensWhileOnline();
    void dashboardPictureDuringAutoRefresh_data();
    void dashboardPictureDuringAutoRefresh();
};

void TestDashboardMenu::cleanup()
{
    UArchive::instance()->forget();
}

void TestDashboardMenu::setupMenuOpensTheDashboardOverTheCanvas()
{
    FakeLoudspeakerArray array;
    QVERIFY(array.listen());
    ArrayHealthScript::healthy(3).applyTo(array);
    GwxAmplifierLink amplifier;
    QVERIFY(amplifier.serve());

    QTemporaryDir folder;
    DesktopView desktop(QSize(1024, 768));
    MModel& model = *desktop.model();
    QVERIFY(readArrayAndAmplifierDesign(model, folder, array.port(), amplifier.socketPeer.address()));
    HChassis* pAmplifier = sra::test::findDevice(model, QStringLiteral("Zone Amp"));
    QVERIFY(pAmplifier && pAmplifier->gwxProtocol() && pAmplifier->webSocketClient());
    QVERIFY(model.hasDeviceStatusDevices());

    // Online, the amplifier's WebSocket opens at the design's address and
    // takes the readings; its REST reads, which a real amplifier answers at
    // the same address, go to the fake's HTTP peer.
    model.setOnline(true);
    QVERIFY(amplifier.socketPeer.waitForOpenConnection(1));
    QVERIFY(sra::test::framesTaken(amplifier.socketPeer, *pAmplifier->webSocketClient(), GwxAmplifierLink::readings()));
    pAmplifier->gwxProtocol()->setAddressText(amplifier.httpPeer.address());

    QVERIFY(model.onSetupMenuItem(QStringLiteral("Device Status")));
    QQuickItem* pRootView = desktop.item(QStringLiteral("deviceStatusRootView"));
    QVERIFY(pRootView);
    QCOMPARE(pRootView->parentItem(), desktop.canvas());
    QCOMPARE(VModeManager::instance()->modalObject(), pRootView);
    QCOMPARE(model.deviceStatusList().size(), 2);

    QTRY_COMPARE_WITH_TIMEOUT(cardsOf(pRootView), (Cards { { "Array West", "Connected" } }), cycleWaitMs);
    QVERIFY(array.datagrams().contains("ARRAY\r"));
    desktop.click(DesktopView::itemBelow(pRootView, QStringLiteral("gwxFilter")));
    QTRY_COMPARE_WITH_TIMEOUT(cardsOf(pRootView), (Cards { { "Zone Amp", "Fault Detected" } }), cycleWaitMs);

    // Closing the project closes the dashboard and frees its list.
    model.closeProject();
    QVERIFY(model.deviceStatusList().isEmpty());
    QVERIFY(VModeManager::instance()->modalObject() != pRootView);
}

namespace {
// The text of the message box "Network Status..." of the setup menu, as the
// desktop screen asks for it through the bridge.
QString networkStatusBox(DesktopView& desktop)
{
    QString shown;
    QTimer::singleShot(0, desktop.view(), [&shown] {
        if (QObject* pBox = VModeManager::instance()->modalObject()) {
            shown = pBox->property("text").toString();
            VModeManager::instance()->cancelModal();
        }
    });
    if (!desktop.bridge()->postCommand(QStringLiteral("system"), QStringLiteral("Network Status...")))
        return QStringLiteral("(not posted)");
    return shown;
}
} // namespace

// Offline, the dashboard's status queries open the amplifier's WebSocket at
// the design's address and a link to the array for themselves, and the
// dashboard closes them again: before going online the network status knows
// of no device, however often the dashboard was open; online it names the
// array.
void TestDashboardMenu::dashboardBeforeGoingOnline()
{
    FakeLoudspeakerArray array;
    QVERIFY(array.listen());
    ArrayHealthScript::healthy(3).applyTo(array);
    GwxAmplifierLink amplifier;
    QVERIFY(amplifier.serveAtOneAddress());

    QTemporaryDir folder;
    DesktopView desktop(QSize(1024, 768));
    MModel& model = *desktop.model();
    QVERIFY(readArrayAndAmplifierDesign(model, folder, array.port(), amplifier.address()));
    HChassis* pAmplifier = sra::test::findDevice(model, QStringLiteral("Zone Amp"));
    QVERIFY(pAmplifier && pAmplifier->webSocketClient());
    IWebSocketClient* pSocket = pAmplifier->webSocketClient();
    HChassis* pArray = sra::test::findDevice(model, QStringLiteral("Array West"));
    const QString nothingKnown = QStringLiteral("No network information available.");
    QCOMPARE(networkStatusBox(desktop), nothingKnown);
    QVERIFY(!pSocket->isKeptOpen());

    QVERIFY(model.onSetupMenuItem(QStringLiteral("Device Status")));
    QQuickItem* pRootView = desktop.item(QStringLiteral("deviceStatusRootView"));
    QVERIFY(pRootView);
    QVERIFY(desktop.settle());
    // The array's real status too, asked over a link made for the query.
    QTRY_COMPARE_WITH_TIMEOUT(cardsOf(pRootView), (Cards { { "Array West", "Connected" } }), cycleWaitMs);
    QVERIFY(array.datagrams().contains("ARRAY\r"));
    const QPointer<IInterface> pArrayLink = pArray->getInterface();
    QVERIFY(pArrayLink && pArrayLink->isConnected());
    desktop.click(DesktopView::itemBelow(pRootView, QStringLiteral("gwxFilter")));
    // The amplifier's real status, not "Unknown Status".
    QTRY_COMPARE_WITH_TIMEOUT(cardsOf(pRootView), (Cards { { "Zone Amp", "Fault Detected" } }), cycleWaitMs);
    QCOMPARE(amplifier.socketPeer.requestPaths(), QStringList { QStringLiteral("/socket.io") });
    QVERIFY(amplifier.httpPeer.clientIds().contains(QStringLiteral("SRA-PilotToneFaults")));
    QVERIFY(!amplifier.httpPeer.clientIds().contains(QStringLiteral("x8-panel")));

    QVERIFY(desktop.settle());
    desktop.click(DesktopView::itemBelow(pRootView, QStringLiteral("closeButton")));
    QVERIFY(amplifier.socketPeer.waitForClosed(1));
    QCOMPARE(amplifier.socketPeer.closeCodes(), QList<int> { 1000 });
    QVERIFY(!pSocket->isKeptOpen());
    QVERIFY(!pSocket->retryTimer()->isActive());
    // The link made for the query goes with the dashboard.
    QVERIFY(!pArrayLink);
    QVERIFY(!pArray->getInterface());
    QCOMPARE(networkStatusBox(desktop), nothingKnown);

    // Again, from the tool bar's dashboard icon.
    desktop.bridge()->onDeviceStatusDashboardOpen();
    pRootView = desktop.item(QStringLiteral("deviceStatusRootView"));
    QVERIFY(pRootView);
    QTRY_COMPARE_WITH_TIMEOUT(cardsOf(pRootView), (Cards { { "Array West", "Connected" } }), cycleWaitMs);
    QVERIFY(desktop.settle());
    desktop.click(DesktopView::itemBelow(pRootView, QStringLiteral("closeButton")));
    QTRY_VERIFY(!desktop.item(QStringLiteral("deviceStatusRootView")));
    QCOMPARE(networkStatusBox(desktop), nothingKnown);

    model.setOnline(true);
    model.rebuildConnections();
    QTRY_VERIFY(!model.isStartingDevices());
    const QString online = networkStatusBox(desktop);
    QVERIFY2(online.startsWith(QStringLiteral("Array West - ")), qPrintable(online));
    model.setOnline(false);
}



// A processor, an array and an amplifier, all on loopback and healthy, and
// the demo panel with the array and the amplifier in its design, open on
// the desktop screen.
struct OnlineRig
{
    sra::test::FakeProcessor processor;
    FakeLoudspeakerArray array;
    GwxAmplifierLink amplifier;
    QTemporaryDir folder;
    sra::test::ScriptedPrompts prompts;
    CCanvas canvas;
    DesktopView desktop;

    explicit OnlineRig(const QSize& windowSize = QSize(1024, 768), int dpi = 96)
        : desktop(windowSize)
        , dpi(dpi)
    {
    }

    int dpi;

    // The amplifier pings every 100 ms and waits long for the answer, so that
    // a slow machine is not taken for a silent client.
    bool open()
    {
        processor.setSubscriptionsSupported(true);
        if (!processor.listen() || !array.listen() || !amplifier.serveAtOneAddress(100, 5000))
            return false;
        ArrayHealthScript::healthy(3).applyTo(array);
        const QString package = folder.filePath(QStringLiteral("Online.cpz"));
        if (!writeOnlinePackage(package, processor.port(), array.port(), amplifier.address()))
            return false;
        canvas.overrideLogicalDpi(dpi);
        model().setCanvas(&canvas);
        return model().openFile(package) && model().showSceneAt(0);
    }

    MModel& model() { return *desktop.model(); }

    bool goOnline()
    {
        model().setOnline(true);
        return processor.peer().waitForAccepted(1) && amplifier.socketPeer.waitForOpenConnection(1);
    }

    // The dashboard, opened from the setup menu, once its first refresh is
    // complete.
    QQuickItem* openDashboard()
    {
        if (!model().onSetupMenuItem(QStringLiteral("Device Status")))
            return nullptr;
        QQuickItem* pRootView = desktop.item(QStringLiteral("deviceStatusRootView"));
        if (!pRootView
            || !QTest::qWaitFor([&] { return cardsOf(pRootView) == Cards { { "Array West", "Connected" } }; },
                                cycleWaitMs))
            return nullptr;
        return desktop.settle() ? pRootView : nullptr;
    }
};

// A processor, an array and an amplifier that all behave: going online,
// the panel, the meters' WebSocket with its pings, the mutes and gains poll,
// a dashboard refresh and going offline log no warning at all.
void TestDashboardMenu::healthyOnlineRunLogsNoWarning()
{
    sra::test::WarningLog log;
    OnlineRig rig;
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QTRY_VERIFY_WITH_TIMEOUT(rig.amplifier.httpPeer.clientIds().count(QStringLiteral("x8-panel")) >= 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.amplifier.socketPeer.pongsReceived() >= 3, 10000);

    QQuickItem* pRootView = rig.openDashboard();
    QVERIFY(pRootView);
    rig.desktop.click(DesktopView::itemBelow(pRootView, QStringLiteral("gwxFilter")));
    QTRY_COMPARE_WITH_TIMEOUT(cardsOf(pRootView), (Cards { { "Zone Amp", "Fault Detected" } }), cycleWaitMs);
    QVERIFY(rig.desktop.settle());
    rig.desktop.click(DesktopView::itemBelow(pRootView, QStringLiteral("closeButton")));
    QTRY_VERIFY(!rig.desktop.item(QStringLiteral("deviceStatusRootView")));

    rig.model().setOnline(false);
    QVERIFY(rig.amplifier.socketPeer.waitForClosed(1));
    QCOMPARE(rig.amplifier.socketPeer.connectionCount(), 1);
    QCOMPARE(rig.amplifier.socketPeer.connectionsClosedForNoPong(), 0);
    QCOMPARE(rig.prompts.count("warning"), 0);
    QCOMPARE(log.warnings(), QStringList());
}

void TestDashboardMenu::droppedMeterSocketReopensWhileOnline_data()
{
    QTest::addColumn<bool>("abrupt");
    QTest::newRow("closed cleanly by the amplifier") << false;
    QTest::newRow("dropped without a close frame") << true;
}

// Online, the amplifier's WebSocket comes back by itself after a drop and
// the meters get readings again; offline, it stays closed.
void TestDashboardMenu::droppedMeterSocketReopensWhileOnline()
{
    QFETCH(bool, abrupt);
    OnlineRig rig;
    QVERIFY(rig.open());
    HChassis* pAmplifier = sra::test::findDevice(rig.model(), QStringLiteral("Zone Amp"));
    QVERIFY(pAmplifier && pAmplifier->gwxModelRepository() && pAmplifier->webSocketClient());
    IWebSocketClient* pSocket = pAmplifier->webSocketClient();
    pSocket->setRetryDelaysMs(100, 400);
    QSignalSpy meters(pAmplifier->gwxModelRepository(), &GwxModelRepository::audioModelUpdate);
    QVERIFY(rig.goOnline());
    QTRY_VERIFY(!meters.isEmpty());

    const auto drop = [&] {
        if (abrupt)
            rig.amplifier.socketPeer.abortNewest();
        else
            rig.amplifier.socketPeer.closeFromServer();
    };
    QSignalSpy dropped(pAmplifier->gwxModelRepository(), &GwxModelRepository::websocketDisconnect);
    drop();
    QVERIFY(dropped.wait());
    meters.clear();
    QVERIFY(rig.amplifier.socketPeer.waitForOpenConnection(2));
    QTRY_VERIFY(!meters.isEmpty());

    // Dropped again, and offline before the next try.
    pSocket->setRetryDelaysMs(60000, 60000);
    drop();
    QTRY_VERIFY(pSocket->retryTimer()->isActive());
    rig.model().setOnline(false);
    QVERIFY(!pSocket->retryTimer()->isActive());
    QVERIFY(!pSocket->isKeptOpen());
    QCOMPARE(rig.amplifier.socketPeer.connectionCount(), 2);

    // Offline, a meter bound while the connection is down opens it once;
    // dropped, it stays closed.
    pAmplifier->gwxModelRepository()->openWebSocket();
    QVERIFY(rig.amplifier.socketPeer.waitForOpenConnection(3));
    QTRY_VERIFY(pSocket->isConnected());
    dropped.clear();
    drop();
    QVERIFY(dropped.wait());
    QVERIFY(!pSocket->retryTimer()->isActive());
    QCOMPARE(rig.amplifier.socketPeer.connectionCount(), 3);
}

void TestDashboardMenu::dashboardPictureDuringAutoRefresh_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("large window") << QSize(1024, 768) << 96 << QString();
    // The program's canvases for a 6 in screen.
    QTest::newRow("6 in canvas at 96 dpi") << QSize(282, 502) << 96 << QStringLiteral("-282x502");
    QTest::newRow("6 in canvas at 72 dpi") << QSize(211, 376) << 72 << QStringLiteral("-211x376");
    QTest::newRow("6 in canvas at 72 dpi, landscape") << QSize(376, 211) << 72 << QStringLiteral("-376x211");
}

namespace {
// Whether the middle of the item lies inside the list's frame, where the
// picture shows it.
bool shownInList(QQuickItem* pItem, QQuickItem* pList)
{
    return pItem && pItem->isVisible()
        && pList->mapRectToScene(pList->boundingRect())
               .contains(pItem->mapToScene(QPointF(pItem->width() / 2, pItem->height() / 2)));
}

// Scrolls the list of cards so that the middle of the item lies in the
// middle of the list, or as near as the list's ends allow.
void scrollToShow(QQuickItem* pList, QQuickItem* pItem)
{
    auto* pContent = pList->property("contentItem").value<QQuickItem*>();
    const qreal middle = pItem->mapToItem(pContent, QPointF(0, pItem->height() / 2)).y();
    const qreal lowest = qMax(0.0, pList->property("contentHeight").toReal() - pList->height());
    pList->setProperty("contentY", qBound(0.0, middle - pList->height() / 2, lowest));
}
} // namespace

// A picture of the dashboard with the array's card open while it refreshes
// itself: at the card's beginning, then at its end with the Reboot button,
// each taken while the refresh is under way (the array keeps still, so that
// the busy mark shows). A person who wants to look at them names the file
// in SRA_DASHBOARD_SHOT (the canvas-sized ones get the size before ".png").
void TestDashboardMenu::dashboardPictureDuringAutoRefresh()
{
    QFETCH(QSize, windowSize);
    QFETCH(int, dpi);
    QFETCH(QString, suffix);
    OnlineRig rig(windowSize, dpi);
    QVERIFY(rig.open());
    QVERIFY(rig.goOnline());
    QQuickItem* pRootView = rig.openDashboard();
    QVERIFY(pRootView);
    QCOMPARE(rig.desktop.view()->size(), windowSize);
    auto* pController = qobject_cast<DQmlDeviceStatusDialog*>(pRootView->property("controller").value<QObject*>());
    QVERIFY(pController);
    pController->refreshTimer()->setInterval(300);
    // The first answers are laid out before anything is clicked: they move
    // what comes after them.
    QTRY_VERIFY_WITH_TIMEOUT(!pController->isReloading(), cycleWaitMs);
    QVERIFY(rig.desktop.settle());
    QQuickItem* pList = DesktopView::itemBelow(pRootView, QStringLiteral("deviceCards"));
    QQuickItem* pSwitch = DesktopView::itemBelow(pRootView, QStringLiteral("pollingSwitch"));
    // On a small window the switch scrolls with the cards, above them.
    if (DesktopView::itemBelow(pList, QStringLiteral("pollingSwitch")) == pSwitch) {
        scrollToShow(pList, pSwitch);
        QVERIFY(rig.desktop.settle());
    }
    rig.desktop.click(pSwitch);
    QTRY_VERIFY(pController->getCurrentPollingSwitchState());
    QSignalSpy refreshed(pController, &DQmlDeviceStatusDialog::deviceListReloadingCompleted);
    QTRY_VERIFY_WITH_TIMEOUT(refreshed.count() >= 1, cycleWaitMs);
    QVERIFY(rig.desktop.settle());
    QQuickItem* pArrow = DesktopView::itemBelow(pList, QStringLiteral("expandButton"));
    QVERIFY(pArrow);
    // On a small window the family chart comes first: the card is below it.
    scrollToShow(pList, pArrow);
    QVERIFY(rig.desktop.settle());
    rig.desktop.click(pArrow);
    QTRY_VERIFY(DesktopView::itemBelow(pList, QStringLiteral("rebootButton"))->isVisible());
    rig.array.setBehaviour(FakeLoudspeakerArray::Behaviour::Silent);
    rig.array.clearDatagrams();
    QVERIFY(rig.array.waitForDatagrams(1, cycleWaitMs));
    // The busy mark fades in.
    QQuickItem* pBusy = DesktopView::itemBelow(pRootView, QStringLiteral("busyIndicator"));
    QVERIFY(pBusy);
    QTRY_VERIFY(pBusy->property("contentItem").value<QQuickItem*>()->opacity() >= 1.0);

    QString shot = qEnvironmentVariable("SRA_DASHBOARD_SHOT");
    shot.replace(QRegularExpression(QStringLiteral("\\.png$")), suffix + QStringLiteral(".png"));
    QString end = shot;
    end.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-end.png"));
    const struct
    {
        const char* part;
        QString file;
    } pictures[] = { { "expandButton", shot }, { "rebootButton", end } };
    for (const auto& picture : pictures) {
        QQuickItem* pPart = DesktopView::itemBelow(pList, QLatin1String(picture.part));
        QVERIFY2(pPart, picture.part);
        scrollToShow(pList, pPart);
        QVERIFY(rig.desktop.settle());
        QVERIFY(pController->isReloading());
        QVERIFY(pBusy->isVisible());
        QVERIFY2(shownInList(pPart, pList), picture.part);
        const QImage image = rig.desktop.view()->grabWindow();
        QCOMPARE(image.size(), windowSize * rig.desktop.view()->devicePixelRatio());
        if (!shot.isEmpty())
            QVERIFY(image.save(picture.file));
    }
    pController->setPollingSwitchState(false);
    rig.array.setBehaviour(FakeLoudspeakerArray::Behaviour::Answer);
    rig.model().setOnline(false);
}

SRA_TEST_MAIN(TestDashboardMenu)
#include "tst_dashboardmenu.moc"
