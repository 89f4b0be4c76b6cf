/*
 * Runs device-status objects through whole query cycles against a local fake loudspeaker array or
 * amplifier, then checks the network state, the card's texts, the feature rows and the datagrams
 * the array received. Each test builds a link that pairs a fake array with a protocol and client,
 * shapes the array's replies with ArrayHealthScript and ArrayManner, creates the device with
 * makeDevice and drives one cycle with runCycle. Rows are compared as text through rowTexts, in
 * the order sortedFeatureRows gives them. Several tests also follow the link's lifetime: after
 * releaseLinks, a link opened only for the queries must be closed again.
 */
#include "ArrayHealthScript.h"
#include "ArrayLink.h"
#include "DesignProperty.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "FakeLoudspeakerArray.h"
#include "GwxAmplifierLink.h"
#include "HChassis.h"
#include "IUDPClient.h"
#include "PLDQ57VProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

using sra::test::ArrayHealthScript;
using sra::test::ArrayLink;
using sra::test::FakeLoudspeakerArray;
using sra::test::rowTexts;
using Device = DeviceStatusInterfaceObject;

namespace {

// The type string picks the concrete status object: the tests use "LDQ57V" for arrays and "GWX"
// for the amplifier. The title and loopback address are fixed for every test, and the caller's
// unique_ptr owns the result.
std::unique_ptr<Device> makeDevice(const QString& type, PProtocol* pChannel)
{
    std::unique_ptr<Device> pDevice(DeviceStatusObjectFactory::create(type));
    pDevice->setTitle(QStringLiteral("Loopback"));
    pDevice->setIpAddress(QStringLiteral("127.0.0.1"));
    pDevice->setChannel(pChannel);
    return pDevice;
}

// One cycle, with the controller's connection made after requestData.
bool runCycle(Device& device)
{
    device.requestData();
    // The spy is made only after requestData returns, so a ready signal emitted inside requestData
    // itself would be missed and the wait would time out; a cycle must therefore finish from the
    // event loop.
    QSignalSpy ready(&device, &Device::interfaceObjectDataReady);
    // wait returns at the first emission within 60 s, and the count then insists on exactly one
    // emission, so a cycle that reports twice fails.
    return ready.wait(60000) && ready.count() == 1;
}

// The rows that tell of a query the array left unanswered.
QStringList unavailableRows(const QStringList& rows)
{
    // Each row's text carries its value as a "|v=...|" field, so this keeps exactly the rows whose
    // value is "Not available", in their sorted order.
    return rows.filter(QStringLiteral("|v=Not available|"));
}

} // namespace

// Qt Test runs each private slot as a test case; a slot whose name ends in _data fills the table
// of rows for the slot of the same name without the suffix.
class TestDeviceStatusLoopback : public QObject
{
    Q_OBJECT

private slots:
    void threeModuleArrayCycle();
    void arrayThatAnswersIsJudgedByItsAnswers_data();
    void arrayThatAnswersIsJudgedByItsAnswers();
    void answersAreKeptLineByLine_data();
    void answersAreKeptLineByLine();
    void arrayFaultsOverTheWire();
    void arrayBeforeGoingOnline_data();
    void arrayBeforeGoingOnline();
    void arrayOfADesignNeverOnline();
    void closingMidCycleThenLateReplies();
    void amplifierCycle();
};

void TestDeviceStatusLoopback::threeModuleArrayCycle()
{
    ArrayLink link;
    ArrayHealthScript::healthy(3).applyTo(link.array);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), QString("Connected"));
    QCOMPARE(pDevice->moduleCount(), 3);
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QVERIFY2(rows.contains("1:Currently Active Preset|0|v=Speech|o3"), qPrintable(rows.join(", ")));
    QVERIFY(rows.contains("1:Firmware Version|0|v=1.56|o0"));
    QVERIFY(rows.contains("0:Fault|4|o13"));
    // Status, three module sets, the follow-ups, the description and three
    // preset records.
    QList<QByteArray> sent = link.array.datagrams();
    // The first datagram is always the bare status query, and the others follow from its answer.
    QCOMPARE(sent.first(), QByteArray("ARRAY\r"));
    QVERIFY(sent.contains("GDESC 1 P7\r"));
    QVERIFY(sent.contains("GDATA 3 P7\r"));
    // Nine datagrams, counted from the comment above: 1 status + 3 module sets + 1 follow-up + 1
    // description + 3 preset records = 9; any retry would raise the count.
    QCOMPARE(sent.size(), 9);
}

// How the array takes the dashboard's datagrams in the tables below.
struct ArrayManner
{
    // Each entry sets the array's behaviour for one incoming datagram, in order; once the list is
    // used up, standing applies.
    QList<FakeLoudspeakerArray::Behaviour> script; // the first datagrams, one step each
    FakeLoudspeakerArray::Behaviour standing = FakeLoudspeakerArray::Behaviour::Answer;
    QByteArray busyPrefix; // this line of an answer is "NACK BUSY" ...
    int busyTimes = 0;     // ... so many times
    QByteArray missingPrefix; // this line is left out of an answer ...
    int missingTimes = 0;     // ... so many times
    // Milliseconds the array waits before each reply; zero answers at once.
    int replyDelayMs = 0;

    // Builds a manner that differs from the default only in dropping the line starting with prefix
    // for the given number of answers.
    static ArrayManner leavingOut(const QByteArray& prefix, int times)
    {
        ArrayManner manner;
        manner.missingPrefix = prefix;
        manner.missingTimes = times;
        return manner;
    }

    // Same as leavingOut, but the matching line is answered with "NACK BUSY" instead of being
    // dropped.
    static ArrayManner busyOn(const QByteArray& prefix, int times)
    {
        ArrayManner manner;
        manner.busyPrefix = prefix;
        manner.busyTimes = times;
        return manner;
    }

    // Every field is pushed, defaults included, so the manner's script, behaviour, busy and
    // missing lines and delay are set as the manner holds them. The tests call this after the
    // health script, with the same array.
    void applyTo(FakeLoudspeakerArray& array) const
    {
        array.script(script);
        array.setBehaviour(standing);
        array.setBusyLine(busyPrefix, busyTimes);
        array.setMissingLine(missingPrefix, missingTimes);
        array.setReplyDelayMs(replyDelayMs);
    }
};
// Needed so ArrayManner can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(ArrayManner)

// The rows of every item a three-module array that answered only its status
// leaves unknown, as the card lists them.
QStringList everythingButTheStatusMissing()
{
    // Ten single items plus three kinds times three modules give 19 rows. Their order must match
    // sortedFeatureRows, since the test compares the whole list. For example, a fault on module 2
    // becomes "3:Fault at Module: 2|0|v=Not available|o13", and all three modules of a kind share
    // one o-number.
    QStringList rows;
    const QList<QPair<QString, int>> items = {
        { "Firmware Version", 0 },      { "Standby Status", 1 },        { "Auto-Standby", 2 },
        { "Currently Active Preset", 3 }, { "Backup strategy Input Mode", 4 }, { "Active Input Priority", 5 },
        { "Audio Level", 6 },           { "Module 1 Temperature", 9 },  { "Module 2 Temperature", 10 },
        { "Module 3 Temperature", 11 },
    };
    for (const auto& item : items)
        rows << QStringLiteral("3:%1|0|v=Not available|o%2").arg(item.first).arg(item.second);
    for (const auto& kind : QList<QPair<QString, int>>{ { "Fault", 13 }, { "Warning", 15 }, { "Driver Fault", 17 } }) {
        for (int module = 1; module <= 3; ++module)
            rows << QStringLiteral("3:%1 at Module: %2|0|v=Not available|o%3")
                        .arg(kind.first)
                        .arg(module)
                        .arg(kind.second);
    }
    return rows;
}

// Linear scan that returns the first row whose name matches exactly, or nullptr when none does.
const DeviceStatusInterfaceFeatureDisplayObject* rowNamed(const Device& device, const QString& name)
{
    for (const auto* pRow : device.sortedFeatureRows()) {
        if (pRow->name == name)
            return pRow;
    }
    return nullptr;
}

// Each row pairs a way the array misbehaves with what the card must show. silenceBoundMs is set on
// the client as its silence bound, 1000 ms for the silent cases and 5000 ms otherwise.
void TestDeviceStatusLoopback::arrayThatAnswersIsJudgedByItsAnswers_data()
{
    using Behaviour = FakeLoudspeakerArray::Behaviour;
    QTest::addColumn<ArrayManner>("manner");
    QTest::addColumn<int>("silenceBoundMs");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("cardText");      // the badge
    QTest::addColumn<QString>("message");       // the card's help message
    QTest::addColumn<QStringList>("unavailable"); // rows of what is missing
    QTest::addColumn<QString>("reason");        // said by each of them

    const QString busyReason = "The array stayed busy; refresh to ask again";
    const QString silentReason = "The array sent nothing for this query; refresh to ask again";

    ArrayManner busy;
    // More often than an unanswered request is written.
    busy.script = QList<Behaviour>(4, Behaviour::Busy);
    // Even after four busy replies in a row, the retries still get the answers, so nothing is
    // unavailable and the card stays green.
    QTest::newRow("busy four times") << busy << 5000 << "Connected" << "Connected" << "" << QStringList() << "";
    QTest::newRow("one busy line among many") << ArrayManner::busyOn("TEMPERATURE 2 3", 4) << 5000 << "Connected"
                                              << "Connected" << ""
                                              << QStringList() << "";
    ArrayManner late600;
    late600.replyDelayMs = 600;
    QTest::newRow("every reply 600 ms late") << late600 << 5000 << "Connected" << "Connected" << ""
                                             << QStringList() << "";
    ArrayManner late1500;
    late1500.replyDelayMs = 1500;
    // At 1.5 s per reply the array is slow but inside the 5000 ms silence bound, so it still
    // counts as answering.
    QTest::newRow("every reply 1.5 s late") << late1500 << 5000 << "Connected" << "Connected" << ""
                                            << QStringList() << "";
    ArrayManner silent;
    silent.standing = Behaviour::Silent;
    // Only an array that sends nothing at all within the bound is unreachable; the help message is
    // then set and no rows are made.
    QTest::newRow("silent") << silent << 1000 << "Device Unreachable" << "Device Unreachable"
                            << "Unable to connect to the device. Please check network settings or try again later"
                            << QStringList() << "";
    ArrayManner busyStatus;
    busyStatus.standing = Behaviour::Busy;
    // When even the status query stays busy, the state is Unknown Status rather than unreachable,
    // since the array did answer.
    QTest::newRow("busy throughout") << busyStatus << 5000 << "Unknown Status" << "Unknown Status"
                                     << "The array is busy; refresh to ask again" << QStringList() << "";

    ArrayManner healthSilent;
    healthSilent.script = { Behaviour::Answer };
    healthSilent.standing = Behaviour::Silent;
    // The status alone is answered, so the state is Partly Known and the badge names faults as
    // what is unknown. All 19 other items show Not available, each with the silence reason.
    QTest::newRow("status answered, then silent") << healthSilent << 1000 << "Partly Known" << "Faults unknown" << ""
                                                  << everythingButTheStatusMissing() << silentReason;
    ArrayManner healthBusy;
    healthBusy.script = { Behaviour::Answer };
    healthBusy.standing = Behaviour::Busy;
    QTest::newRow("status answered, then busy") << healthBusy << 5000 << "Partly Known" << "Faults unknown" << ""
                                                << everythingButTheStatusMissing() << busyReason;
    // A single busy line that outlasts every retry leaves only the standby row unavailable, and
    // the badge names that item.
    QTest::newRow("standby busy for good") << ArrayManner::busyOn("GETSBST", 100) << 5000 << "Partly Known"
                                           << "Standby unknown" << ""
                                           << QStringList { "3:Standby Status|0|v=Not available|o1" } << busyReason;
    // The status, three module sets and the follow-ups are answered; the
    // description goes unanswered through all its writes. It only informs:
    // the array's health is known.
    ArrayManner descriptionSilent;
    // Five answers cover the status, the three module sets and the follow-up (see the count of
    // nine in threeModuleArrayCycle). The four silent steps are the description's writes, so only
    // the preset row, which the description feeds, goes missing.
    descriptionSilent.script = QList<Behaviour>(5, Behaviour::Answer) + QList<Behaviour>(4, Behaviour::Silent);
    QTest::newRow("description never answered") << descriptionSilent << 1000 << "Connected" << "Connected" << ""
                                                << QStringList { "3:Currently Active Preset|0|v=Not available|o3" }
                                                << silentReason;
}

// An array that answers, however busy or late, shows its values; only one
// that sent nothing for the silence bound is unreachable, and a query that
// failed for good shows what is missing, never a restart. The card is
// green only when the array's health is known.
void TestDeviceStatusLoopback::arrayThatAnswersIsJudgedByItsAnswers()
{
    QFETCH(ArrayManner, manner);
    QFETCH(int, silenceBoundMs);
    QFETCH(QString, state);
    QFETCH(QString, cardText);
    QFETCH(QString, message);
    QFETCH(QStringList, unavailable);
    QFETCH(QString, reason);
    ArrayLink link;
    link.client.setSilenceBoundMs(silenceBoundMs);
    ArrayHealthScript::healthy(3).applyTo(link.array);
    // Applied after the healthy script, so the manner's settings replace whatever behaviour the
    // script left.
    manner.applyTo(link.array);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);

    QVERIFY(runCycle(*pDevice));

    QCOMPARE(pDevice->networkStateText(), state);
    QCOMPARE(pDevice->shownNetworkStateText(), cardText);
    QCOMPARE(pDevice->shownStatusMessage(), message);
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QCOMPARE(unavailableRows(rows), unavailable);
    // Every Not available row must carry the reason of this data row, so busy and silent failures
    // stay distinct.
    for (const auto* pRow : pDevice->sortedFeatureRows()) {
        if (pRow->value == "Not available")
            QCOMPARE(pRow->errorText, reason);
    }
    // A help message means the whole cycle failed; the card then shows no rows, and the value
    // checks below do not apply.
    if (!message.isEmpty()) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(pDevice->moduleCount(), 3);
    // Skipped for the rows where the firmware item is among the missing, because their module
    // values were never answered either.
    if (!unavailable.contains("3:Firmware Version|0|v=Not available|o0")) {
        QVERIFY2(rows.contains("1:Firmware Version|0|v=1.56|o0"), qPrintable(rows.join(", ")));
        QVERIFY(rows.contains("1:Module 2 Temperature|0|v=45C / 113F|o10"));
        QVERIFY(rows.contains("0:Fault|4|o13"));
    }
    // The preset comes from the description, so it is shown only when nothing at all is missing.
    if (unavailable.isEmpty())
        QVERIFY(rows.contains("1:Currently Active Preset|0|v=Speech|o3"));
}

void TestDeviceStatusLoopback::answersAreKeptLineByLine_data()
{
    QTest::addColumn<ArrayManner>("manner");
    QTest::addColumn<QString>("cardText");
    QTest::addColumn<QStringList>("rows");          // among the card's rows
    QTest::addColumn<QString>("errorText");         // of the first of them
    QTest::addColumn<QList<QByteArray>>("askedAgain"); // datagrams after the first of their request

    // Dropped once, the GINPUT line is asked again by itself in one datagram, and the other lines
    // of the combined reply are kept.
    QTest::newRow("a follow-up line left out once: asked again alone")
        << ArrayManner::leavingOut("GINPUT", 1) << "Connected"
        << QStringList { "1:Active Input Priority|0|v=Dante|o5", "1:Backup strategy Input Mode|0|v=FORCE|o4",
                         "0:Standby Status|3|v=0|o1", "1:Auto-Standby|0|v=Disabled|o2" }
        << "" << QList<QByteArray> { "GINPUT\r" };
    // Dropped every time, it is asked again four times alone and then given up with a mismatch
    // reason, while the five other follow-up items still show their values.
    QTest::newRow("a follow-up line always left out: the five others shown")
        << ArrayManner::leavingOut("GINPUT", 100) << "Connected"
        << QStringList { "3:Active Input Priority|0|v=Not available|o5", "1:Backup strategy Input Mode|0|v=FORCE|o4",
                         "0:Standby Status|3|v=0|o1", "1:Auto-Standby|0|v=Disabled|o2", "0:Signal Presence|4|o6",
                         "1:Currently Active Preset|0|v=Speech|o3" }
        << "The array's answer did not fit this query; refresh to ask again" << QList<QByteArray>(4, "GINPUT\r");
    // With sensor 2 of module 1 busy for good, the badge says the temperature is unknown, but
    // module 1 still shows a reading taken from the three sensors that answered.
    QTest::newRow("one sensor of four busy: the three others shown")
        << ArrayManner::busyOn("TEMPERATURE 1 2", 100) << "Temp. unknown"
        << QStringList { "3:Module 1 Temperature|0|v=52C / 125.6F|o9", "1:Module 2 Temperature|0|v=45C / 113F|o10" }
        << "Sensor 2 not available: the array stayed busy; refresh to ask again"
        << QList<QByteArray>(4, "TEMPERATURE 1 2\r");
}

// Every answered line of a combined reply is used; only what is missing is
// asked again.
void TestDeviceStatusLoopback::answersAreKeptLineByLine()
{
    QFETCH(ArrayManner, manner);
    QFETCH(QString, cardText);
    QFETCH(QStringList, rows);
    QFETCH(QString, errorText);
    QFETCH(QList<QByteArray>, askedAgain);
    ArrayLink link;
    link.client.setSilenceBoundMs(1000);
    // The expected module 1 row shows 52C / 125.6F (52 × 1.8 + 32 = 125.6), so the reading of 60
    // is the one that goes unused here.
    ArrayHealthScript script = ArrayHealthScript::healthy(3);
    // The sensors of module 1 each read apart: the highest is the third.
    script.values[21] = "41";
    script.values[22] = "60";
    script.values[23] = "52";
    script.values[24] = "43";
    script.applyTo(link.array);
    manner.applyTo(link.array);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);

    QVERIFY(runCycle(*pDevice));

    QCOMPARE(pDevice->shownNetworkStateText(), cardText);
    const QStringList shown = rowTexts(pDevice->sortedFeatureRows());
    for (const QString& row : rows)
        QVERIFY2(shown.contains(row), qPrintable(row + " not in " + shown.join(", ")));
    // The name is the text between the first ':' and the first '|' of the first expected row, for
    // example "Active Input Priority".
    const auto* pFirst = rowNamed(*pDevice, rows.first().section('|', 0, 0).section(':', 1));
    QVERIFY(pFirst);
    QCOMPARE(pFirst->errorText, errorText);
    // The request that lost a line, and then only that line's command.
    const QList<QByteArray> sent = link.array.datagrams();
    qsizetype first = -1;
    for (qsizetype i = 0; i < sent.size() && first < 0; ++i) {
        // In each data row only one of the two prefixes is set, so their concatenation is the
        // affected command. More than one '\r' marks the combined request that first carried it,
        // not a later retry.
        if (sent.at(i).contains(manner.busyPrefix + manner.missingPrefix) && sent.at(i).count('\r') > 1)
            first = i;
    }
    QVERIFY(first >= 0);
    // The datagrams right after that request must be exactly the single-command retries, with
    // nothing sent in between.
    QCOMPARE(sent.mid(first + 1, askedAgain.size()), askedAgain);
    const qsizetype next = first + 1 + askedAgain.size();
    // Checks that no further retry of the same command follows. The size test comes first, so at()
    // is reached only when a datagram exists at that index.
    QVERIFY(sent.size() == next || !sent.at(next).startsWith(askedAgain.first()));
}

void TestDeviceStatusLoopback::arrayFaultsOverTheWire()
{
    ArrayLink link;
    ArrayHealthScript script = ArrayHealthScript::healthy(3);
    // The two changed values make the array report faults on modules 2 and 3, and that alone must
    // turn the state to Fault Detected.
    script.values[10] = QStringLiteral("1105");
    script.values[29] = QStringLiteral("97");
    script.applyTo(link.array);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), QString("Fault Detected"));
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QVERIFY2(rows.contains("2:Fault at Module: 2|0|c=1105|o13"), qPrintable(rows.join(", ")));
    QVERIFY(rows.contains("2:Fault at Module: 3|0|c=1104|o14"));
}

void TestDeviceStatusLoopback::arrayBeforeGoingOnline_data()
{
    // The value selects one of three setups; only "none" removes the interface, so nothing can be
    // sent.
    QTest::addColumn<QString>("link"); // "offline", "online meanwhile" or "none"
    QTest::addColumn<QString>("state");
    QTest::newRow("asked over a link of its own") << "offline" << "Connected";
    QTest::newRow("online before the dashboard is done") << "online meanwhile" << "Connected";
    QTest::newRow("no link to open") << "none" << "Device Unreachable";
}

// Before going online the card asks the array over a link opened for it,
// and the dashboard closes that link when it is done, unless the design went
// online meanwhile and the link is its own.
void TestDeviceStatusLoopback::arrayBeforeGoingOnline()
{
    QFETCH(QString, link);
    QFETCH(QString, state);
    ArrayLink arrayLink(false);
    ArrayHealthScript::healthy(2).applyTo(arrayLink.array);
    if (link == "none")
        arrayLink.protocol.setInterface(nullptr);
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &arrayLink.protocol);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), state);
    QCOMPARE(arrayLink.array.datagrams().isEmpty(), link == "none");
    if (link == "online meanwhile")
        arrayLink.protocol.onOnlineStateChanged(true);

    pDevice->releaseLinks();
    QCOMPARE(arrayLink.client.isOpen(), link == "online meanwhile");
    // Whatever the case, the protocol no longer holds the link open for queries after the release.
    QVERIFY(!arrayLink.protocol.isLinkOpenForQueries());
    if (link != "offline")
        return;
    // The next refresh opens it again.
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), state);
    QVERIFY(arrayLink.client.isOpen());
    pDevice->releaseLinks();
    QVERIFY(!arrayLink.client.isOpen());
}

// A design that was never online has no link to its array yet: the card
// has its chassis make it, asks over it and closes it when done.
void TestDeviceStatusLoopback::arrayOfADesignNeverOnline()
{
    FakeLoudspeakerArray array;
    // The fake array must be listening before the chassis resolves its address and port.
    QVERIFY(array.listen());
    ArrayHealthScript::healthy(3).applyTo(array);
    HChassis chassis(QStringLiteral("Zel"));
    sra::test::setDesignProperty(chassis, QStringLiteral("title"), QStringLiteral("LDQ57V"));
    sra::test::setDesignProperty(chassis, QStringLiteral("ipAddress"), FakeLoudspeakerArray::address().toString());
    // The fake array's UDP port goes into the serialPortNumber property, which the chassis reads
    // as the array's port.
    sra::test::setDesignProperty(chassis, QStringLiteral("serialPortNumber"), QString::number(array.port()));
    QVERIFY(chassis.completeParse());
    // After parsing, the chassis has a protocol but no interface, which is the never-online
    // starting point.
    QVERIFY(chassis.protocol() && !chassis.getInterface());

    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), chassis.protocol());
    pDevice->setChassis(&chassis);
    QVERIFY(runCycle(*pDevice));
    QCOMPARE(pDevice->networkStateText(), QString("Connected"));
    QCOMPARE(pDevice->moduleCount(), 3);
    QCOMPARE(array.datagrams().constFirst(), QByteArray("ARRAY\r"));
    // The cycle made the chassis create its interface, a UDP client that stays open until
    // releaseLinks.
    auto* pLink = qobject_cast<IUDPClient*>(chassis.getInterface());
    QVERIFY(pLink && pLink->isOpen());
    pDevice->releaseLinks();
    QVERIFY(!pLink->isOpen());
}

void TestDeviceStatusLoopback::closingMidCycleThenLateReplies()
{
    ArrayLink link;
    ArrayHealthScript::healthy(3).applyTo(link.array);
    // The array takes the first module request and answers it only later.
    link.array.script({ FakeLoudspeakerArray::Behaviour::Answer, FakeLoudspeakerArray::Behaviour::Silent });
    auto pDevice = makeDevice(QStringLiteral("LDQ57V"), &link.protocol);
    pDevice->requestData();
    // Two datagrams means the status query and the module request have both gone out.
    QVERIFY(link.array.waitForDatagrams(2));
    // The spy is attached before resetData, so any ready signal emitted after the reset would be
    // counted.
    QSignalSpy ready(pDevice.get(), &Device::interfaceObjectDataReady);
    pDevice->resetData();
    const QByteArray moduleRequest = link.array.datagrams().at(1);
    QByteArray late;
    // Builds, by hand, the reply the array withheld: one "ACK " line for each command in the
    // combined module request, sent together to the client's local port.
    for (const QByteArray& command : moduleRequest.split('\r')) {
        if (!command.isEmpty())
            late += "ACK " + link.array.answerLine(command + '\r') + '\r';
    }
    link.array.sendTo(link.client.localPort(), late);
    // The array is asked again and answers: by then the late lines were taken.
    auto pProbe = std::make_unique<TText>();
    pProbe->setQueryType(4);
    QSignalSpy probed(pProbe.get(), &TTransform::replyValueReady);
    // A fresh query after the late datagram: once its reply arrives, the late lines ahead of it
    // have been taken in too.
    QVERIFY(link.protocol.setParameterValue(pProbe.get()));
    QVERIFY(probed.wait(5000));
    // The reset cycle must neither report ready nor build rows from the late replies.
    QCOMPARE(ready.count(), 0);
    QVERIFY(pDevice->featureRows().isEmpty());
    pDevice.reset();
}

void TestDeviceStatusLoopback::amplifierCycle()
{
    sra::test::GwxAmplifierLink amplifier;
    QVERIFY(amplifier.start());

    auto pDevice = makeDevice(QStringLiteral("GWX"), &amplifier.protocol);
    QVERIFY(runCycle(*pDevice));
    // The fixture amplifier has a thermal limiter engaged on channel 2.
    QCOMPARE(pDevice->networkStateText(), QString("Fault Detected"));
    const QStringList rows = rowTexts(pDevice->sortedFeatureRows());
    QVERIFY2(rows.contains("2:Fault: Thermal Limiter|0|o0"), qPrintable(rows.join(", ")));
    QVERIFY(rows.contains("4:Output Channel: 4|0|o1"));
    // A generic fault row with order 1 may be absent, but if it is shown it must come after the
    // row for output channel 1.
    QVERIFY(!rows.contains("0:Fault|4|o1") || rows.indexOf("0:Fault|4|o1") > rows.indexOf("4:Output Channel: 1|0|o1"));
}

SRA_TEST_MAIN(TestDeviceStatusLoopback)
#include "tst_devicestatusloopback.moc"
