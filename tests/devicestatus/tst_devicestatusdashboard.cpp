/*
 * Tests the device status dashboard controller against arrays whose protocols answer from scripted
 * health replies, with a plain QML view standing in for the real one. Each test builds a Dashboard
 * that owns the engine, the controller, one scripted protocol per array and the devices, adds
 * arrays, opens the controller with DoModal and waits for deviceListReloadingCompleted through
 * cycleCompleted. The count of status queries a protocol recorded is the main measure of how many
 * cycles reached an array. The checks cover signal order, the polling timer, refreshes asked
 * during a cycle or while a reboot question is open, reboots, a view that fails to load, closing
 * and reopening, object growth, a device being destroyed and an empty list.
 */
#include "ArrayHealthScript.h"
#include "DQmlDeviceStatusDialog.h"
#include "DeferredDeletes.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "ScriptedStatusProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"
#include "VModeManager.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

using sra::test::ArrayHealthScript;
using sra::test::ScriptedStatusProtocol;
using Device = DeviceStatusInterfaceObject;
using Dialog = DQmlDeviceStatusDialog;

namespace {

const QString PlainViewUrl = QUrl::fromLocalFile(QStringLiteral(SRA_TEST_DATA_DIR "/PlainView.qml")).toString();

// Arrays on scripted protocols, a QML engine, and the controller with a
// stand-in view.
struct Dashboard
{
    // The engine is declared before the controller, so it is destroyed after it.
    QQmlEngine engine;
    Dialog controller;
    // Devices are declared after their protocols, so they are destroyed first, before the channels
    // they point at go away.
    std::vector<std::unique_ptr<ScriptedStatusProtocol>> protocols;
    std::vector<std::unique_ptr<Device>> devices;

    // Short intervals let timer ticks and post-reboot refreshes arrive within a test's waits.
    // Polling is switched off and the timer stopped, so no cycle starts until a test opens the
    // dashboard or asks for one.
    Dashboard()
    {
        controller.setViewUrl(PlainViewUrl);
        controller.setContext(engine.rootContext());
        controller.refreshTimer()->setInterval(20);
        controller.setRefreshAfterRebootMs(20);
        controller.setPollingSwitchState(false);
        controller.refreshTimer()->stop();
    }

    // Runs in the destructor body, before any member is destroyed, so the dialog closes while its
    // devices and protocols still exist.
    ~Dashboard() { controller.closeDeviceStatusDialog(); }

    // Each array gets its own protocol. The responder captures the script by value, so a caller
    // changing its script afterwards does not change the replies. Titles count from the vector's
    // size after the push, so the first array is "Array 1".
    Device* addArray(const ArrayHealthScript& script)
    {
        protocols.push_back(std::make_unique<ScriptedStatusProtocol>());
        protocols.back()->setResponder([script](const TText& query) { return script.replyTo(query); });
        devices.emplace_back(DeviceStatusObjectFactory::create(QStringLiteral("LDQ57V")));
        Device* pDevice = devices.back().get();
        pDevice->setTitle(QStringLiteral("Array %1").arg(devices.size()));
        pDevice->setChannel(protocols.back().get());
        return pDevice;
    }

    QList<Device*> list() const
    {
        QList<Device*> all;
        for (const auto& pDevice : devices)
            all.append(pDevice.get());
        return all;
    }

    // Counts the recorded queries of type 1 on one protocol, by default the first. vector::at
    // throws for an index past the arrays added.
    int statusQueries(int device = 0) const
    {
        return static_cast<int>(protocols.at(device)->queryTypes().count(1));
    }

    // DoModal's result is returned as is; the view-load test relies on it being false when the
    // view cannot be made.
    bool open() { return controller.DoModal(list()); }
};

// The spy is created on the call, so only completions after it count. A cycle that finished
// earlier is not seen. With cycles = 2 the call waits for two further completions, for at most ten
// seconds.
bool cycleCompleted(Dialog& controller, int cycles = 1)
{
    QSignalSpy completed(&controller, &Dialog::deviceListReloadingCompleted);
    return QTest::qWaitFor([&] { return completed.count() >= cycles; }, 10000);
}

// findChildren searches recursively, so this counts every QObject descendant of every device, not
// just direct children.
int objectsUnder(const QList<Device*>& devices)
{
    int count = 0;
    for (const Device* pDevice : devices)
        count += static_cast<int>(pDevice->findChildren<QObject*>().size());
    return count;
}

} // namespace

class TestDeviceStatusDashboard : public QObject
{
    Q_OBJECT

private slots:
    void completionSignalsAndTimeStamp();
    void pollingSwitch_data();
    void pollingSwitch();
    void reloadDuringCycle_data();
    void reloadDuringCycle();
    void rebootConfirmationHoldsRefreshesBack();
    void reboot_data();
    void reboot();
    void rebootOfUnknownDeviceDoesNothing();
    void rebootRefreshDuringACycleFollowsIt();
    void viewThatCannotLoadCloses();
    void closeAndReopenKeepsAutomaticRefresh();
    void objectCountStaysFlat();
    void deviceGoingClosesTheDashboard();
    void emptyDeviceListOpensWithoutRefresh();
};

// On opening only isReloadingChanged fires. A finished cycle then emits the time stamp first, the
// reloading flag second and the completion signal last.
void TestDeviceStatusDashboard::completionSignalsAndTimeStamp()
{
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(1));
    dashboard.addArray(ArrayHealthScript::healthy(2));
    QStringList order;
    Dialog& controller = dashboard.controller;
    connect(&controller, &Dialog::lastUpdatedTimeChanged, this, [&order] { order << "lastUpdatedTimeChanged"; });
    connect(&controller, &Dialog::isReloadingChanged, this, [&order] { order << "isReloadingChanged"; });
    connect(&controller, &Dialog::deviceListReloadingCompleted, this,
            [&order] { order << "deviceListReloadingCompleted"; });
    QVERIFY(dashboard.open());
    QVERIFY(dashboard.controller.isOpen());
    QVERIFY(dashboard.controller.isReloading());
    QCOMPARE(order, QStringList({ "isReloadingChanged" }));
    QVERIFY(cycleCompleted(dashboard.controller));
    QCOMPARE(order, QStringList({ "isReloadingChanged", "lastUpdatedTimeChanged", "isReloadingChanged",
                                  "deviceListReloadingCompleted" }));
    QVERIFY(!dashboard.controller.isReloading());
    // The stamp is in 12-hour form, so an hour of 13 or more fails to match.
    const QRegularExpression stamp(
        QStringLiteral("^Last updated at: \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                       "(0\\d|1[0-2]):[0-5]\\d (AM|PM)$"));
    QVERIFY2(stamp.match(dashboard.controller.lastUpdatedTime()).hasMatch(),
             qPrintable(dashboard.controller.lastUpdatedTime()));
    QCOMPARE(dashboard.controller.proxyModel()->getLDQ57VCount(), QString("2"));
}

void TestDeviceStatusDashboard::pollingSwitch_data()
{
    QTest::addColumn<bool>("polling");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// With polling on, the first cycle is followed by two cycles the timer starts, so 1 + 2 = 3 status
// queries. With it off, only the manual refresh adds one, giving 2.
void TestDeviceStatusDashboard::pollingSwitch()
{
    QFETCH(bool, polling);
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(1));
    dashboard.controller.setPollingSwitchState(polling);
    QCOMPARE(dashboard.controller.getCurrentPollingSwitchState(), polling);
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    QCOMPARE(dashboard.controller.refreshTimer()->isActive(), polling);
    if (polling) {
        QVERIFY(cycleCompleted(dashboard.controller, 2));
        QCOMPARE(dashboard.statusQueries(), 3);
    } else {
        // A refresh asked for by hand is the only one.
        dashboard.controller.refreshDataNow();
        QVERIFY(cycleCompleted(dashboard.controller));
        QCOMPARE(dashboard.statusQueries(), 2);
    }
}

void TestDeviceStatusDashboard::reloadDuringCycle_data()
{
    QTest::addColumn<bool>("polling");
    QTest::newRow("dropped without polling") << false;
    QTest::newRow("deferred with polling") << true;
}

// Status queries get no answer, so the first cycle never completes. The long interval in place of
// 20 ms keeps a timer tick from firing during the checks.
void TestDeviceStatusDashboard::reloadDuringCycle()
{
    QFETCH(bool, polling);
    Dashboard dashboard;
    ArrayHealthScript script = ArrayHealthScript::healthy(1);
    script.silent = { 1 };
    dashboard.addArray(script);
    dashboard.controller.setPollingSwitchState(polling);
    dashboard.controller.refreshTimer()->setInterval(Dialog::RefreshIntervalMs);
    QVERIFY(dashboard.open());
    // Asked while the first cycle is still running, this sends no second status query. Whether the
    // timer stays active depends only on the polling switch.
    dashboard.controller.refreshDataNow();
    QCOMPARE(dashboard.statusQueries(), 1);
    QVERIFY(dashboard.controller.isReloading());
    QCOMPARE(dashboard.controller.refreshTimer()->isActive(), polling);
    QVERIFY(dashboard.controller.lastUpdatedTime().isEmpty());
}

void TestDeviceStatusDashboard::rebootConfirmationHoldsRefreshesBack()
{
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(1));
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    QSignalSpy flagChanged(&dashboard.controller, &Dialog::isRebootDialogOpenChanged);
    // Setting the same value twice emits one change signal, which shows the setter ignores an
    // unchanged value.
    QVERIFY(dashboard.controller.setProperty("isRebootDialogOpen", true));
    QVERIFY(dashboard.controller.setProperty("isRebootDialogOpen", true));
    QCOMPARE(flagChanged.count(), 1);
    // Held back and retried by the timer, again and again.
    dashboard.controller.refreshDataNow();
    QVERIFY(dashboard.controller.refreshTimer()->isActive());
    QSignalSpy ticks(dashboard.controller.refreshTimer(), &QTimer::timeout);
    QTRY_VERIFY(ticks.count() >= 2);
    QCOMPARE(dashboard.statusQueries(), 1);
    // Once the question closes, the held-back refresh runs a full cycle, bringing the status
    // queries from 1 to 2.
    dashboard.controller.setRebootDialogOpen(false);
    QVERIFY(cycleCompleted(dashboard.controller));
    QCOMPARE(dashboard.statusQueries(), 2);
}

void TestDeviceStatusDashboard::reboot_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("success");
    QTest::newRow("restarted") << "" << true;
    QTest::newRow("refused") << "IDS_NACK_RECEIVED" << false;
}

// Query type 34 is the reboot request. An empty reply body counts as success and the NACK text as
// failure. Either way exactly one refresh follows, which makes two status queries in all.
void TestDeviceStatusDashboard::reboot()
{
    QFETCH(QString, body);
    QFETCH(bool, success);
    Dashboard dashboard;
    ArrayHealthScript script = ArrayHealthScript::healthy(1);
    script.bodies[34] = body;
    Device* pDevice = dashboard.addArray(script);
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    QSignalSpy succeeded(&dashboard.controller, &Dialog::deviceRebootedSuccessfully);
    QSignalSpy failed(&dashboard.controller, &Dialog::deviceRebootingFailed);
    QSignalSpy completed(&dashboard.controller, &Dialog::deviceListReloadingCompleted);
    dashboard.controller.rebootDevice(pDevice);
    QTRY_COMPARE(succeeded.count() + failed.count(), 1);
    QCOMPARE(succeeded.count(), success ? 1 : 0);
    // Then one refresh, after which the view may drop what it said.
    QSignalSpy rebootRefreshed(&dashboard.controller, &Dialog::rebootRefreshCompleted);
    QVERIFY(completed.wait(5000));
    QCOMPARE(rebootRefreshed.count(), 1);
    QCOMPARE(dashboard.statusQueries(), 2);
    QCOMPARE(dashboard.protocols.front()->queryTypes().count(34), 1);
}

// A null device and one not in the opened list both send nothing, on the stranger's own protocol
// and on the listed array's.
void TestDeviceStatusDashboard::rebootOfUnknownDeviceDoesNothing()
{
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(1));
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    ScriptedStatusProtocol elsewhere;
    const std::unique_ptr<Device> pMadeStranger(DeviceStatusObjectFactory::create(QStringLiteral("LDQ57V")));
    Device& stranger = *pMadeStranger;
    stranger.setChannel(&elsewhere);
    dashboard.controller.rebootDevice(nullptr);
    dashboard.controller.rebootDevice(&stranger);
    QVERIFY(elsewhere.queryTypes().isEmpty());
    QCOMPARE(dashboard.protocols.front()->queryTypes().count(34), 0);
}

// The refresh a reboot announces comes while another cycle runs, with
// automatic refresh off: it follows that cycle instead of being dropped.
void TestDeviceStatusDashboard::rebootRefreshDuringACycleFollowsIt()
{
    Dashboard dashboard;
    // The flag is shared between the test and the responder, so flipping it here changes how later
    // status queries are answered.
    auto holding = std::make_shared<bool>(false);
    const ArrayHealthScript script = ArrayHealthScript::healthy(1);
    Device* pDevice = dashboard.addArray(script);
    // While holding, status queries get the held reply, which the test later answers by hand.
    dashboard.protocols.front()->setResponder([script, holding](const TText& query) {
        if (*holding && query.getQueryType() == Device::ArrayStatusQuery)
            return ScriptedStatusProtocol::Reply{ QString(), QString(), QString(), true };
        return script.replyTo(query);
    });
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));

    *holding = true;
    dashboard.controller.refreshDataNow();
    QSignalSpy rebooted(&dashboard.controller, &Dialog::deviceRebootedSuccessfully);
    dashboard.controller.rebootDevice(pDevice);
    QVERIFY(rebooted.wait(5000));
    // Well after the reboot's refresh was due (20 ms).
    QTimer sentinel;
    sentinel.setSingleShot(true);
    QSignalSpy sentinelFired(&sentinel, &QTimer::timeout);
    sentinel.start(200);
    QVERIFY(sentinelFired.wait(5000));
    QVERIFY(dashboard.controller.isReloading());
    QCOMPARE(dashboard.statusQueries(), 2);

    *holding = false;
    QSignalSpy completed(&dashboard.controller, &Dialog::deviceListReloadingCompleted);
    QSignalSpy rebootRefreshed(&dashboard.controller, &Dialog::rebootRefreshCompleted);
    QPointer<TText> pHeld;
    // The loop keeps the last live status query, which is the held one.
    for (const QPointer<TText>& pQuery : dashboard.protocols.front()->queries()) {
        if (pQuery && pQuery->getQueryType() == Device::ArrayStatusQuery)
            pHeld = pQuery;
    }
    QVERIFY(pHeld);
    // Answering it completes the held cycle, and the reboot refresh then runs one more. That gives
    // two completions and three status queries.
    ScriptedStatusProtocol::answer(pHeld, script.replyTo(*pHeld));
    QTRY_COMPARE_WITH_TIMEOUT(rebootRefreshed.count(), 1, 10000);
    QCOMPARE(completed.count(), 2);
    QCOMPARE(dashboard.statusQueries(), 3);
}

// A view that cannot be made leaves nothing open: no modal element, no
// cycle under way, no timer, and DoModal says so.
void TestDeviceStatusDashboard::viewThatCannotLoadCloses()
{
    // Polling is turned on first, so the check on the timer shows that a failed open does not
    // leave it running.
    Dashboard dashboard;
    dashboard.controller.setViewUrl(QUrl::fromLocalFile(QStringLiteral(SRA_TEST_DATA_DIR "/NoSuchView.qml")).toString());
    dashboard.controller.setPollingSwitchState(true);
    Device* pDevice = dashboard.addArray(ArrayHealthScript::healthy(1));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error loading component:.*NoSuchView")));
    QVERIFY(!dashboard.open());
    QVERIFY(!dashboard.controller.isOpen());
    QVERIFY(!dashboard.controller.isReloading());
    QVERIFY(!dashboard.controller.refreshTimer()->isActive());
    QVERIFY(!VModeManager::instance()->modalObject());
    QCOMPARE(dashboard.controller.proxyModel()->rowCount(), 0);
    QVERIFY(pDevice->ownedTransforms().isEmpty());
    // The question it had asked finds no one when its answer comes.
    QSignalSpy completed(&dashboard.controller, &Dialog::deviceListReloadingCompleted);
    // One query was sent before the failure. After deferred deletes its QPointer is null, so its
    // answer can reach no cycle and no completion is signalled.
    QVERIFY(dashboard.protocols.front()->queries().size() == 1);
    sra::test::runDeferredDeletes();
    QVERIFY(!dashboard.protocols.front()->queries().front());
    QCOMPARE(completed.count(), 0);

    // The right view opens afterwards.
    dashboard.controller.setViewUrl(PlainViewUrl);
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
}

// Polling survives closing: after reopening, the first cycle is followed by one the timer starts.
void TestDeviceStatusDashboard::closeAndReopenKeepsAutomaticRefresh()
{
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(1));
    dashboard.controller.setPollingSwitchState(true);
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    // The view is held in a QPointer so its deletion on close can be seen after the deferred
    // deletes run.
    const QPointer<QObject> pFirstView = dashboard.controller.view();
    dashboard.controller.closeDeviceStatusDialog();
    QVERIFY(!dashboard.controller.isOpen());
    QVERIFY(!VModeManager::instance()->modalObject());
    QCOMPARE(dashboard.controller.deviceListModel()->rowCount(), 0);
    QCOMPARE(dashboard.controller.proxyModel()->rowCount(), 0);
    sra::test::runDeferredDeletes();
    QVERIFY(!pFirstView);
    QVERIFY(dashboard.open());
    QCOMPARE(VModeManager::instance()->modalObject(), dashboard.controller.view());
    // The first cycle, then one the timer starts.
    QVERIFY(cycleCompleted(dashboard.controller, 2));
}

// Twenty manual cycles must leave the same number of descendants as the first cycle did, once
// deferred deletes have run.
void TestDeviceStatusDashboard::objectCountStaysFlat()
{
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(3));
    dashboard.addArray(ArrayHealthScript::healthy(2));
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    sra::test::runDeferredDeletes();
    const int afterFirst = objectsUnder(dashboard.list());
    for (int cycle = 0; cycle < 20; ++cycle) {
        dashboard.controller.refreshDataNow();
        QVERIFY(cycleCompleted(dashboard.controller));
    }
    sra::test::runDeferredDeletes();
    QCOMPARE(objectsUnder(dashboard.list()), afterFirst);
    // Only the last cycle's queries on the three-module array should stay alive, 33 in total.
    int queriesAlive = 0;
    for (const QPointer<TText>& pQuery : dashboard.protocols.front()->queries())
        queriesAlive += pQuery ? 1 : 0;
    // Only the last cycle's: status, three module sets, follow-ups, description, presets.
    QCOMPARE(queriesAlive, 1 + 8 + 7 + 7 + 6 + 1 + 3);
}

// Destroying one device closes the dashboard and empties both models. The calls after clearing run
// refresh and close on a closed controller with no devices.
void TestDeviceStatusDashboard::deviceGoingClosesTheDashboard()
{
    Dashboard dashboard;
    dashboard.addArray(ArrayHealthScript::healthy(1));
    dashboard.addArray(ArrayHealthScript::healthy(1));
    QVERIFY(dashboard.open());
    QVERIFY(cycleCompleted(dashboard.controller));
    // The project closes: the chassis take their devices with them.
    dashboard.devices.front().reset();
    QVERIFY(!dashboard.controller.isOpen());
    QCOMPARE(dashboard.controller.proxyModel()->rowCount(), 0);
    QCOMPARE(dashboard.controller.deviceListModel()->rowCount(), 0);
    dashboard.devices.clear();
    dashboard.controller.refreshDataNow();
    dashboard.controller.closeDeviceStatusDialog();
}

// With no devices the dialog opens, starts no cycle and never sets the proxy model as a context
// property.
void TestDeviceStatusDashboard::emptyDeviceListOpensWithoutRefresh()
{
    Dashboard dashboard;
    QVERIFY(dashboard.open());
    QVERIFY(dashboard.controller.isOpen());
    QVERIFY(!dashboard.controller.isReloading());
    QVERIFY(!dashboard.engine.rootContext()->contextProperty("deviceStatusListProxyModel").isValid());
}

SRA_TEST_MAIN(TestDeviceStatusDashboard)
#include "tst_devicestatusdashboard.moc"
