/*
 * Checks MDeviceStarter, which takes HChassis devices online over later turns of the event loop
 * and calls back once for each device. StartedDevices owns the devices and passes the starter a
 * callback that records the order they were started in. Tests compare that record with the lists
 * given to start(), and watch the started and finished signals with QSignalSpy.
 */
#include "HChassis.h"
#include "MDeviceStarter.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

// Devices for the starter, and the order it started them in.
struct StartedDevices
{
    explicit StartedDevices(int count)
    {
        for (int i = 0; i < count; ++i)
            devices.push_back(std::make_unique<HChassis>());
    }

    QList<HChassis*> all() const
    {
        QList<HChassis*> list;
        for (const auto& pDevice : devices)
            list.append(pDevice.get());
        return list;
    }

    std::vector<std::unique_ptr<HChassis>> devices;
    QList<HChassis*> started;
    // Declared after the lists it appends to, so the starter is built after them and destroyed
    // before them.
    MDeviceStarter starter { [this](HChassis* pDevice) { started.append(pDevice); } };
};

// The first argument of one started emission: the devices started in that turn.
QList<HChassis*> devicesOf(const QSignalSpy& spy, qsizetype emission)
{
    return spy.at(emission).at(0).value<QList<HChassis*>>();
}

} // namespace

// Devices taken online over turns of the event loop.
class TestDeviceStarter : public QObject
{
    Q_OBJECT

private slots:
    void startsInLaterTurnsInOrder();
    void eachDeviceStartsOnce();
    void deviceDeletedWhileWaitingIsSkipped();
    void cancelledDevicesNeverStart();
};

// Given no time to spare, each turn starts one device: the event loop runs
// between any two.
void TestDeviceStarter::startsInLaterTurnsInOrder()
{
    StartedDevices fleet(3);
    // A zero budget limits each turn to one device, so three devices take three started emissions.
    fleet.starter.setTurnBudgetMs(0);
    QSignalSpy turns(&fleet.starter, &MDeviceStarter::started);
    QSignalSpy finished(&fleet.starter, &MDeviceStarter::finished);

    fleet.starter.start(fleet.all());

    // start() returns before any device starts; finished.wait() runs the event loop turns that do
    // the work.
    QVERIFY(fleet.started.isEmpty());
    QVERIFY(fleet.starter.isStarting());
    QVERIFY(finished.wait());
    QCOMPARE(fleet.started, fleet.all());
    QCOMPARE(turns.size(), 3);
    for (int turn = 0; turn < 3; ++turn)
        QCOMPARE(devicesOf(turns, turn), QList<HChassis*> { fleet.all().at(turn) });
    QCOMPARE(finished.size(), 1);
    QVERIFY(!fleet.starter.isStarting());
}

void TestDeviceStarter::eachDeviceStartsOnce()
{
    StartedDevices fleet(3);
    const QList<HChassis*> devices = fleet.all();
    QSignalSpy finished(&fleet.starter, &MDeviceStarter::finished);

    fleet.starter.start({ devices.at(0), devices.at(1) });
    // The second call overlaps on devices.at(1); that device still starts once, and the order
    // follows the first request.
    fleet.starter.start({ devices.at(1), devices.at(2) });

    QVERIFY(finished.wait());
    QCOMPARE(fleet.started, devices);
}

void TestDeviceStarter::deviceDeletedWhileWaitingIsSkipped()
{
    StartedDevices fleet(3);
    const QList<HChassis*> devices = fleet.all();
    QSignalSpy finished(&fleet.starter, &MDeviceStarter::finished);
    fleet.starter.start(devices);

    // The second device is deleted while it waits; it must never reach the callback.
    fleet.devices.at(1).reset();

    QVERIFY(finished.wait());
    QCOMPARE(fleet.started, (QList<HChassis*> { devices.at(0), devices.at(2) }));
}

// What waits when the starter is cancelled never starts: a device started
// afterwards is the next and only one.
void TestDeviceStarter::cancelledDevicesNeverStart()
{
    StartedDevices fleet(4);
    const QList<HChassis*> devices = fleet.all();
    fleet.starter.setTurnBudgetMs(0);
    QSignalSpy turns(&fleet.starter, &MDeviceStarter::started);
    QSignalSpy finished(&fleet.starter, &MDeviceStarter::finished);
    fleet.starter.start(devices.mid(0, 3));
    // Waits for the first turn, which starts devices.at(0) only.
    QVERIFY(turns.wait());

    fleet.starter.cancel();
    QVERIFY(!fleet.starter.isStarting());
    // After cancel, devices that were still waiting are dropped.
    QVERIFY(!fleet.starter.isWaiting(devices.at(1)));
    fleet.starter.start({ devices.at(3) });

    QVERIFY(finished.wait());
    QCOMPARE(fleet.started, (QList<HChassis*> { devices.at(0), devices.at(3) }));
}

SRA_TEST_MAIN(TestDeviceStarter)
#include "tst_devicestarter.moc"
