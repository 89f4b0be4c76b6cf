#include "ArrayHealthScript.h"
#include "ArrayLink.h"
#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "FakeLoudspeakerArray.h"
#include "IUDPClientThread.h"
#include "TestEnvironment.h"
#include "WarningLog.h"

#include <QQmlEngine>
#include <QSignalSpy>

#include <memory>

using sra::test::ArrayHealthScript;
using sra::test::ArrayLink;
using sra::test::FakeLoudspeakerArray;
using sra::test::WarningLog;
using Device = DeviceStatusInterfaceObject;
using Dialog = DQmlDeviceStatusDialog;

namespace {

const QString PlainViewUrl = QUrl::fromLocalFile(QStringLiteral(SRA_TEST_DATA_DIR "/PlainView.qml")).toString();

// What a refresh of a healthy three-module array asks: its status, the
// three module sets, the follow-ups, the preset's description and the three
// modules' preset records.
constexpr int RequestsPerRefresh = 9;

// The dashboard, with a stand-in view, on one array card whose link goes
// to a fake array on loopback.
struct ArrayDashboard
{
    QQmlEngine engine;
    Dialog controller;
    ArrayLink link;
    std::unique_ptr<Device> pDevice;
    QSignalSpy completed;

    ArrayDashboard()
        : pDevice(DeviceStatusObjectFactory::create(QStringLiteral("LDQ57V")))
        , completed(&controller, &Dialog::deviceListReloadingCompleted)
    {
        controller.setViewUrl(PlainViewUrl);
        controller.setContext(engine.rootContext());
        controller.setPollingSwitchState(false);
        pDevice->setTitle(QStringLiteral("Array"));
        pDevice->setIpAddress(FakeLoudspeakerArray::address().toString());
        pDevice->setChannel(&link.protocol);
        ArrayHealthScript::healthy(3).applyTo(link.array);
    }

    ~ArrayDashboard() { controller.closeDeviceStatusDialog(); }

    bool refreshesCompleted(int count)
    {
        return QTest::qWaitFor([&] { return completed.count() >= count; }, 120000);
    }
};

} // namespace

class TestDeviceStatusArrayLink : public QObject
{
    Q_OBJECT

private slots:
    void lateArrayIsAskedOncePerRequest_data();
    void lateArrayIsAskedOncePerRequest();
    void silentArrayIsLoggedWhenItGoesAndWhenItReturns();
};

void TestDeviceStatusArrayLink::lateArrayIsAskedOncePerRequest_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("600 ms late") << 600;
    QTest::newRow("1.5 s late") << 1500;
}

// An array that answers every request late, each answer to the request's
// first write, is written each request about once: only the first request
// of the link, before the array's pace is known, is written more often.
void TestDeviceStatusArrayLink::lateArrayIsAskedOncePerRequest()
{
    QFETCH(int, delayMs);
    ArrayDashboard dashboard;
    dashboard.link.array.setReplyDelayMs(delayMs);
    QVERIFY(dashboard.controller.DoModal({ dashboard.pDevice.get() }));
    QVERIFY(dashboard.refreshesCompleted(1));
    const int firstRefresh = dashboard.link.array.datagramCount();
    QCOMPARE(dashboard.pDevice->networkStateText(), QString("Connected"));

    dashboard.link.array.clearDatagrams();
    dashboard.controller.refreshDataNow();
    QVERIFY(dashboard.refreshesCompleted(2));
    const int secondRefresh = dashboard.link.array.datagramCount();

    QCOMPARE(dashboard.pDevice->networkStateText(), QString("Connected"));
    QVERIFY2(firstRefresh <= RequestsPerRefresh + IUDPClientThread::MaxWrites - 1,
             qPrintable(QString::number(firstRefresh)));
    // One write more at most, for a reply later than the array's pace.
    QVERIFY2(secondRefresh <= RequestsPerRefresh + 1, qPrintable(QString::number(secondRefresh)));
}

// Refreshed automatically, an array that stays silent is told once when it
// goes silent and once when it answers again, however many refreshes lie
// between.
void TestDeviceStatusArrayLink::silentArrayIsLoggedWhenItGoesAndWhenItReturns()
{
    ArrayDashboard dashboard;
    dashboard.link.client.setSilenceBoundMs(200);
    dashboard.link.array.setBehaviour(FakeLoudspeakerArray::Behaviour::Silent);
    dashboard.controller.refreshTimer()->setInterval(10);
    dashboard.controller.setPollingSwitchState(true);
    WarningLog log;
    QVERIFY(dashboard.controller.DoModal({ dashboard.pDevice.get() }));

    // More refreshes than a minute holds at one every ten seconds.
    QVERIFY(dashboard.refreshesCompleted(7));
    QCOMPARE(dashboard.pDevice->networkStateText(), QString("Device Unreachable"));
    QCOMPARE(log.warnings().size(), 1);
    QVERIFY2(log.messages().constFirst().startsWith("No answer from 127.0.0.1:"),
             qPrintable(log.messages().join('\n')));

    dashboard.link.array.setBehaviour(FakeLoudspeakerArray::Behaviour::Answer);
    QVERIFY(QTest::qWaitFor([&] { return dashboard.pDevice->shownNetworkState() == Device::Connected; }, 60000));
    const int answered = static_cast<int>(dashboard.completed.count());
    QVERIFY(dashboard.refreshesCompleted(answered + 2));
    QCOMPARE(log.warnings().size(), 2);
    QVERIFY2(log.messages().constLast().endsWith(" answers again"), qPrintable(log.messages().join('\n')));
    dashboard.controller.setPollingSwitchState(false);
}

SRA_TEST_MAIN(TestDeviceStatusArrayLink)
#include "tst_devicestatusarraylink.moc"
