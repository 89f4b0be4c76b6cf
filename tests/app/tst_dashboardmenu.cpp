#include "ArrayHealthScript.h"
#include "DesktopView.h"
#include "FakeLoudspeakerArray.h"
#include "GwxAmplifierLink.h"
#include "HChassis.h"
#include "MModel.h"
#include "PProtocol.h"
#include "Sentinels.h"
#include "TestEnvironment.h"
#include "TwoProcessorPanel.h"
#include "VModeManager.h"

#include <QQuickItem>
#include <QTemporaryDir>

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

// The cards the dashboard shows now, top to bottom: title and state.
Cards cardsOf(QQuickItem* pRootView)
{
    QList<QQuickItem*> items;
    QQuickItem* pList = DesktopView::itemBelow(pRootView, QStringLiteral("deviceCards"));
    if (!pList)
        return {};
    for (QQuickItem* pItem : pList->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (pItem->property("displayTitle").isValid() && pItem->isVisible())
            items.append(pItem);
    }
    std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    Cards cards;
    for (QQuickItem* pItem : std::as_const(items))
        cards.append({ pItem->property("displayTitle").toString(), pItem->property("networkState").toString() });
    return cards;
}

} // namespace

// The dashboard as the user reaches it: a design read, the model online,
// "Device Status" chosen from the setup menu of the desktop screen.
class TestDashboardMenu : public QObject
{
    Q_OBJECT

private slots:
    void setupMenuOpensTheDashboardOverTheCanvas();
};

void TestDashboardMenu::setupMenuOpensTheDashboardOverTheCanvas()
{
    FakeLoudspeakerArray array;
    QVERIFY(array.listen());
    ArrayHealthScript::healthy(3).applyTo(array);
    GwxAmplifierLink amplifier;
    QVERIFY(amplifier.serve());

    QTemporaryDir folder;
    const QString design = folder.filePath(QStringLiteral("array-and-amplifier.mvt"));
    QVERIFY(sra::test::writeFile(design, designText(array.port(), amplifier.socketPeer.address())));
    DesktopView desktop(QSize(1024, 768));
    MModel& model = *desktop.model();
    QVERIFY(model.readDesign(design));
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

SRA_TEST_MAIN(TestDashboardMenu)
#include "tst_dashboardmenu.moc"
