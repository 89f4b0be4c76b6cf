/*
 * Drives a GWX protocol through its two chained operations against local fake peers. The status
 * query reads four groups of amplifier values, one request at a time, and then waits for meter and
 * slow readings pushed over a WebSocket. The standby cycle writes standby on, pauses, and writes
 * standby off. init gives the fake HTTP peer one canned answer per client id and points the
 * protocol at both peers with short wait and pause limits; cleanup deletes whatever is still
 * alive. Tests start a chain with setParameterValue on a query text and follow it through the
 * peer's recorded requests, spies on the REST client's outcome signals, and named timers among the
 * protocol's children.
 */
#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "GwxReplies.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"
#include "Sentinels.h"
#include "TText.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <memory>

using namespace sra::test::gwx;
using sra::test::FakeHttpPeer;
using sra::test::FakeWebSocketPeer;
using sra::test::restRoundTrip;

// Lets QCOMPARE print a mismatching GwxInputStatus in readable form; the char* comes from
// QTest::toString, as QTest expects.
char* toString(const GwxInputStatus& input)
{
    // The two-string arg fills %2 and %3 in one call, so sources {"Analog 1", "None"} print as
    // "Analog 1/None" after the mode name.
    return QTest::toString(QStringLiteral("mode %1 %2, sources %3, selected %4, presence %5, clipping %6")
                               .arg(input.backupMode)
                               .arg(input.backupModeName, input.sources.join('/'))
                               .arg(input.selectedSource)
                               .arg(input.signalPresenceActive)
                               .arg(input.signalClippingActive));
}

namespace {

// Keys of the requests the protocol sends; the fake peer picks its answer by clientId(key), so
// each key needs a canned answer in init.
const QString kBackupStrategy = QStringLiteral("BackupStategyMode");
const QString kInputPriorities = QStringLiteral("InputPriorities");
const QString kMatrixSelection = QStringLiteral("MatrixSelection");
const QString kPilotToneFaults = QStringLiteral("PilotToneFaults");
const QString kStandbyOn = QStringLiteral("ID_GWX_SET_STANDBY_TRUE");
const QString kStandbyOff = QStringLiteral("ID_GWX_SET_STANDBY_FALSE");
// The waits a test runs out: well past the 100 ms readings check, so that a
// check still comes first.
constexpr int kShortWaitLimitMs = 400;
// Given to the protocol in init; standbyCycle checks that the pause timer carries exactly this
// interval.
constexpr int kShortPauseMs = 100;

// Example: kInputPriorities gives "SRA-InputPriorities", the id the peer matches and the replies
// carry back.
QString clientId(const QString& key)
{
    return QStringLiteral("SRA-") + key;
}

// Twelve ids: for each of the four inputs, Enable, PilotTone and SignalDetect in that order, which
// the backup read must keep, since QCOMPARE checks order.
QStringList allBackupStrategyIds()
{
    QStringList ids;
    for (int input = 0; input < 4; ++input)
        ids << backupStrategyPath(input, Enable) << backupStrategyPath(input, PilotTone)
            << backupStrategyPath(input, SignalDetect);
    return ids;
}

// Sixteen ids, with the channel varying fastest; the path takes (channel, input), so index 1 is
// channel 1 of input 0, as the check after the read loop pins down.
QStringList matrixIds()
{
    QStringList ids;
    for (int input = 0; input < 4; ++input) {
        for (int channel = 0; channel < 4; ++channel)
            ids << inputMatrixMutePath(channel, input);
    }
    return ids;
}

// Sixteen ids grouped by feature: the four channels of PilotToneGenerator first, then PilotTone,
// LoadMonitor and NominalImpedance.
QStringList pilotToneIds()
{
    QStringList ids;
    for (const char* feature : {"PilotToneGenerator", "PilotTone", "LoadMonitor", "NominalImpedance"}) {
        for (int channel = 0; channel < 4; ++channel)
            ids << outputEnablePath(feature, channel);
    }
    return ids;
}

// Per input, the number of sources its priority request names.
QStringList priorityIds(const QList<int>& sourcesPerInput)
{
    // Example: {1, 4, 4, 4} gives 13 ids: source 0 of input 0, then sources 0 to 3 of inputs 1, 2
    // and 3.
    QStringList ids;
    for (int input = 0; input < sourcesPerInput.size(); ++input) {
        for (int source = 0; source < sourcesPerInput.at(input); ++source)
            ids << routingSourcePath(input, source);
    }
    return ids;
}

// Builds an expected input entry in one expression, in the field order of the status struct.
GwxInputStatus input(int mode, const QString& name, const QStringList& sources, int selected, bool presence,
                     bool clipping)
{
    GwxInputStatus entry;
    entry.backupMode = mode;
    entry.backupModeName = name;
    entry.sources = sources;
    entry.selectedSource = selected;
    entry.signalPresenceActive = presence;
    entry.signalClippingActive = clipping;
    return entry;
}

// What the fixture amplifier's replies and readings amount to.
GwxDeviceStatus fixtureStatus()
{
    GwxDeviceStatus status;
    // Expected per-input values, including a selected source of -1 for the third input and mode 0
    // with an empty name for the fourth, exactly as the fixture replies yield them.
    status.inputs = {input(1, "Force", {"Analog 1", "None", "None", "None"}, 0, true, false),
                     input(2, "SignalPresence", {"Dante 1", "Analog 1", "Analog 2", "None"}, 3, true, true),
                     input(3, "PilotTone", {"Analog 3", "Dante 3", "Undefined", "Dante 4"}, -1, false, false),
                     input(0, "", {"Analog 4", "Dante 2", "None", "None"}, 0, false, true)};
    // Per channel, the inputs routed to it; channel 3 has none.
    const QList<QList<int>> routed{{0}, {0, 1}, {2, 3}, {}};
    // Per channel: pilot-tone impedance, nominal impedance and pilot-tone voltage, kept as text so
    // the comparison is exact.
    const QList<QStringList> texts{{"8.0", "8.0", "1.3"}, {"16.0", "15.5", "0.0"}, {"4.2", "4.0", "2.0"},
                                   {"32.0", "31.9", "0.5"}};
    for (int channel = 0; channel < 4; ++channel) {
        GwxAmpStatus amp;
        amp.inputs = routed.at(channel);
        amp.pilotToneImpedanceText = texts.at(channel).at(0);
        amp.nominalImpedanceText = texts.at(channel).at(1);
        amp.pilotToneVoltageText = texts.at(channel).at(2);
        status.channels.append(amp);
    }
    // Flags not set below keep the defaults of GwxAmpStatus; the pointer is taken only after all
    // four appends, so it stays valid.
    GwxAmpStatus* ch = status.channels.data();
    ch[0].signalPresent = true;
    ch[0].pilotToneEnabled = ch[0].loadMonitorEnabled = true;
    ch[1].clip = ch[1].limit = ch[1].thermalLimiting = true;
    ch[1].loadMonitorEnabled = ch[1].nominalImpedanceEnabled = true;
    ch[1].pilotToneVoltageAlarm = ch[1].loadMonitorAlarm = ch[1].nominalImpedanceAlarm = true;
    ch[2].clip = ch[2].protection = ch[2].pilotToneEnabled = true;
    ch[3].signalPresent = ch[3].limit = ch[3].unrecoverableProtection = true;
    ch[3].nominalImpedanceEnabled = ch[3].loadMonitorAlarm = ch[3].nominalImpedanceAlarm = true;
    status.energySave = true;
    status.mains = 1;
    status.fan = 2;
    status.powerSupply = 3;
    status.temperatureCh1Ch2 = 41;
    status.temperatureCh3Ch4 = 45;
    return status;
}

// A query as the dashboard hands it over.
std::unique_ptr<TText> query(int kind)
{
    // The caller owns the text; several tests destroy it mid-chain by resetting this pointer, and
    // the refused kinds 0 and 3 are built the same way.
    auto pText = std::make_unique<TText>();
    pText->setQueryType(kind);
    return pText;
}

} // namespace

// The status query and the standby cycle of a GWX protocol against a fake
// amplifier: one HTTP peer that answers each request by its client id,
// and one WebSocket peer that pushes the amplifier's readings.
class TestGwxStatusQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusQueryReadsInOrderAndFillsTheStatus_data();
    void statusQueryReadsInOrderAndFillsTheStatus();
    void readingsWait_data();
    void readingsWait();
    void failuresEndTheChain_data();
    void failuresEndTheChain();
    void standbyCycle();
    void failedStandbyOnStillSwitchesStandbyOff_data();
    void failedStandbyOnStillSwitchesStandbyOff();
    void refusedTransforms_data();
    void refusedTransforms();
    void twoStatusQueriesAtOnceBothSucceed();
    void deletingTheTextMidChain_data();
    void deletingTheTextMidChain();
    void deletingProtocolOrClientMidChain_data();
    void deletingProtocolOrClientMidChain();
    void requesterMayEndTheProtocolFromItsReport_data();
    void requesterMayEndTheProtocolFromItsReport();
    void standbyOffOfALeavingProtocolGoesOutAtTheEnd_data();
    void standbyOffOfALeavingProtocolGoesOutAtTheEnd();

private:
    // Returns whether the client took every frame the socket peer sent.
    bool push(const QStringList& frames);
    // True only when both fixture frames went through and the protocol marked both meters and
    // slows as received.
    bool pushReadings();
    // Runs the action right after the protocol has taken the good reply to
    // the request of that key, before anything else runs.
    void afterReplyTo(const QString& key, std::function<void()> action);
    // Counts unfinished QNetworkReply children of the REST client; finished replies that have not
    // yet been deleted are left out.
    int requestsInFlight() const;
    // The last timer with that object name among the protocol's children, or nullptr when there is
    // none; tests poll for non-null to know a wait or pause has begun.
    QTimer* newestTimer(const char* name) const;
    // Every request of the protocol has had its outcome.
    bool outcomesReported(int count);

    // The peers are owned here and deleted in cleanup.
    FakeHttpPeer* m_pHttpPeer = nullptr;
    FakeWebSocketPeer* m_pSocketPeer = nullptr;
    // QPointers because tests delete the client, protocol or REST client themselves; a destroyed
    // object then reads as null, and cleanup's delete of null does nothing.
    QPointer<IWebSocketClient> m_pClient;
    QPointer<PGWXProtocol> m_pProtocol;
    // Belongs to the protocol; it turns null when the protocol goes, which
    // deletingProtocolOrClientMidChain checks.
    QPointer<IRestAPIClient> m_pRestClient;
    // Count every success and failure the REST client reports, whichever query caused it.
    std::unique_ptr<QSignalSpy> m_pOutcomesGood;
    std::unique_ptr<QSignalSpy> m_pOutcomesBad;
};

void TestGwxStatusQuery::init()
{
    m_pHttpPeer = new FakeHttpPeer;
    m_pSocketPeer = new FakeWebSocketPeer;
    QVERIFY(m_pHttpPeer->listen());
    QVERIFY(m_pSocketPeer->listen());
    // Default answers for all six keys; single tests replace one of them with setResponseFor
    // before starting a chain.
    m_pHttpPeer->setResponseFor(clientId(kBackupStrategy), 200, fixture("backup-strategy.json"));
    m_pHttpPeer->setResponseFor(clientId(kInputPriorities), 200, fixture("input-priorities.json"));
    m_pHttpPeer->setResponseFor(clientId(kMatrixSelection), 200, fixture("matrix-selection.json"));
    m_pHttpPeer->setResponseFor(clientId(kPilotToneFaults), 200, fixture("pilot-tone-faults.json"));
    m_pHttpPeer->setResponseFor(clientId(kStandbyOn), 200, fixture("standby-on.json"));
    m_pHttpPeer->setResponseFor(clientId(kStandbyOff), 200, fixture("standby-off.json"));

    m_pClient = new IWebSocketClient;
    m_pProtocol = new PGWXProtocol;
    // Taken once so the spies and afterReplyTo can reach the REST client, and tests can see it
    // vanish with the protocol.
    m_pRestClient = m_pProtocol->restClient();
    m_pProtocol->setAddressText(m_pHttpPeer->address());
    m_pProtocol->setWebSocketClient(m_pClient);
    // Short limit and pause so waits that must fail end in 400 ms and the standby cycle takes 100
    // ms.
    m_pProtocol->setReadingsWaitLimitMs(kShortWaitLimitMs);
    m_pProtocol->setStandbyPauseMs(kShortPauseMs);
    // Made only after the protocol exists, since they watch its REST client.
    m_pOutcomesGood = std::make_unique<QSignalSpy>(m_pRestClient.data(), &IRestAPIClient::apiCallSuccess);
    m_pOutcomesBad = std::make_unique<QSignalSpy>(m_pRestClient.data(), &IRestAPIClient::apiCallFailed);
    // Every test starts with the protocol's socket client connected to the peer; refusedTransforms
    // counts on this being the first connection.
    m_pClient->open(m_pSocketPeer->address());
    QVERIFY(m_pSocketPeer->waitForOpenConnection(1));
}

void TestGwxStatusQuery::cleanup()
{
    // Spies go first, before the REST client they watch is deleted along with the protocol.
    m_pOutcomesGood.reset();
    m_pOutcomesBad.reset();
    // Protocol before socket client, then the peers it talks to.
    delete m_pProtocol.data();
    delete m_pClient.data();
    delete m_pSocketPeer;
    delete m_pHttpPeer;
    m_pSocketPeer = nullptr;
    m_pHttpPeer = nullptr;
}

bool TestGwxStatusQuery::push(const QStringList& frames)
{
    // Sends the frames from the socket peer and waits until the client has taken them all.
    return sra::test::framesTaken(*m_pSocketPeer, *m_pClient, frames);
}

bool TestGwxStatusQuery::pushReadings()
{
    // Meters frame first, then slows; the protocol's flags must both be set afterwards.
    return push({QString::fromUtf8(fixture("meters-frame.txt")), QString::fromUtf8(fixture("slows-frame.txt"))})
        && m_pProtocol->metersReceived() && m_pProtocol->slowsReceived();
}

void TestGwxStatusQuery::afterReplyTo(const QString& key, std::function<void()> action)
{
    // The REST client is the connection context, so the hook ends when the protocol and its REST
    // client go; the action runs only for replies whose clientId is that of the key.
    connect(m_pRestClient, &IRestAPIClient::apiCallSuccess, m_pRestClient,
            [key, action](const QJsonDocument& reply) {
                if (reply.object().value("clientId").toString() == clientId(key))
                    action();
            });
}

int TestGwxStatusQuery::requestsInFlight() const
{
    int count = 0;
    // Finished replies can still be children until they are deleted, hence the isFinished check.
    for (const QNetworkReply* pReply : m_pRestClient->findChildren<QNetworkReply*>()) {
        if (!pReply->isFinished())
            ++count;
    }
    return count;
}

QTimer* TestGwxStatusQuery::newestTimer(const char* name) const
{
    // findChildren searches recursively and lists children in creation order, so the last match is
    // the most recently created timer.
    const QList<QTimer*> timers = m_pProtocol->findChildren<QTimer*>(QLatin1String(name));
    return timers.isEmpty() ? nullptr : timers.last();
}

bool TestGwxStatusQuery::outcomesReported(int count)
{
    // Waits up to 15 s; using >= means outcomes beyond the expected count do not fail it.
    return QTest::qWaitFor([&] { return m_pOutcomesGood->count() + m_pOutcomesBad->count() >= count; }, 15000);
}

void TestGwxStatusQuery::statusQueryReadsInOrderAndFillsTheStatus_data()
{
    QTest::addColumn<QByteArray>("backupReply");
    QTest::addColumn<QStringList>("priorityRequest");
    QTest::addColumn<bool>("wholeStatus");

    // The fixture's first input is Force, so its priority request names one source and the other
    // three inputs name four each.
    QTest::newRow("the fixture amplifier") << fixture("backup-strategy.json") << priorityIds({1, 4, 4, 4}) << true;
    // A backup reply whose three flags are all false makes an input Force; the pattern {true,
    // false, true} makes none Force.
    const QList<bool> force{false, false, false};
    const QList<bool> presence{true, false, true};
    // Only the sizes of the status are checked for these rows, since the other replies stay the
    // fixture's.
    QTest::newRow("every input Force") << body(backupStrategyReply({force, force, force, force}))
                                       << priorityIds({1, 1, 1, 1}) << false;
    QTest::newRow("no input Force") << body(backupStrategyReply({presence, presence, presence, presence}))
                                    << priorityIds({4, 4, 4, 4}) << false;
}

void TestGwxStatusQuery::statusQueryReadsInOrderAndFillsTheStatus()
{
    QFETCH(QByteArray, backupReply);
    QFETCH(QStringList, priorityRequest);
    QFETCH(bool, wholeStatus);

    m_pHttpPeer->setResponseFor(clientId(kBackupStrategy), 200, backupReply);
    // Readings are pushed beforehand so the chain can end as soon as the last reply is taken.
    QVERIFY(pushReadings());
    // A silent peer holds each answer until answerHeld, so the loop sees the chain one request at
    // a time.
    m_pHttpPeer->setSilent(true);
    const auto pText = query(PGWXProtocol::kStatusQuery);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    QVERIFY(m_pProtocol->setParameterValue(pText.get()));

    const QStringList keys{kBackupStrategy, kInputPriorities, kMatrixSelection, kPilotToneFaults};
    const QList<QStringList> ids{allBackupStrategyIds(), priorityRequest, matrixIds(), pilotToneIds()};
    for (int step = 0; step < keys.size(); ++step) {
        // Waits for request step + 1, checks it, then releases it; the next request appears only
        // after that release.
        QVERIFY(m_pHttpPeer->waitForRequests(step + 1));
        // Held: the request is the only one, and the next waits for its reply.
        QCOMPARE(m_pHttpPeer->requestCount(), step + 1);
        QCOMPARE(requestsInFlight(), 1);
        const FakeHttpPeer::Request request = m_pHttpPeer->requests().at(step);
        const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(envelope.value("clientId").toString(), clientId(keys.at(step)));
        QCOMPARE(envelope["payload"]["type"].toString(), QStringLiteral("ACTION"));
        QCOMPARE(envelope["payload"]["action"]["type"].toString(), QStringLiteral("READ"));
        // The ids must match in content and order.
        QCOMPARE(requestIds(request.body), ids.at(step));
        // A read names each value by its id alone, with no data.
        for (const QJsonValue& value : envelope["payload"]["action"]["values"].toArray())
            QCOMPARE(value.toObject().keys(), QStringList{"id"});
        // No report while any reply is still outstanding.
        QCOMPARE(reports.count(), 0);
        // answerHeld returns how many answers it released: exactly this one.
        QCOMPARE(m_pHttpPeer->answerHeld(), 1);
    }
    // Pins the argument order of the matrix path.
    QCOMPARE(ids.at(2).at(1), QStringLiteral("/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-1/Mute-0/Value"));

    // Releasing the fourth answer leads to the report, since both readings are already in.
    QVERIFY(reports.wait());
    QCOMPARE(reports.count(), 1);
    // An empty reply body means success.
    QCOMPARE(pText->getReplyBody(), QString());
    QCOMPARE(m_pProtocol->status().inputs.size(), 4);
    QCOMPARE(m_pProtocol->status().channels.size(), 4);
    if (wholeStatus) {
        const GwxDeviceStatus expected = fixtureStatus();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m_pProtocol->status().inputs.at(i), expected.inputs.at(i));
            // Element by element first, so a failure names the index, then the whole status,
            // including the device-wide fields.
            QVERIFY2(m_pProtocol->status().channels.at(i) == expected.channels.at(i), qPrintable(QString::number(i)));
        }
        QVERIFY(m_pProtocol->status() == expected);
    }
}

void TestGwxStatusQuery::readingsWait_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("atOnce");

    const QString meters = QString::fromUtf8(fixture("meters-frame.txt"));
    const QString slows = QString::fromUtf8(fixture("slows-frame.txt"));
    // Slows before meters: the order of arrival does not matter.
    QTest::newRow("meters and slows came: at a check") << QStringList{slows, meters} << false << true << false;
    // With no readings ever received, the query fails at once, during its last reply, with no wait
    // timers.
    QTest::newRow("no reading ever: at once") << QStringList() << false << false << true;
    QTest::newRow("meters only: at the limit") << QStringList{meters} << false << false << false;
    QTest::newRow("slows only: at the limit") << QStringList{slows} << false << false << false;
    QTest::newRow("readings of neither: at the limit") << QStringList{readingsFrame(QJsonObject())} << false
                                                       << false << false;
    // Readings that came before a disconnect no longer count, so the query waits and fails at the
    // limit.
    QTest::newRow("both, then a disconnect: waits again") << QStringList{meters, slows} << true << false << false;
}

void TestGwxStatusQuery::readingsWait()
{
    QFETCH(QStringList, frames);
    QFETCH(bool, disconnect);
    QFETCH(bool, ok);
    QFETCH(bool, atOnce);

    // An empty list pushes nothing.
    QVERIFY(push(frames));
    if (disconnect) {
        // The query starts only after the protocol has signalled the disconnect.
        QSignalSpy disconnected(m_pProtocol.data(), &PGWXProtocol::websocketDisconnect);
        m_pSocketPeer->closeFromServer();
        QVERIFY(disconnected.wait());
    }
    const auto pText = query(PGWXProtocol::kStatusQuery);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    int reportsAtLastReply = -1;
    QPointer<QTimer> pCheck;
    QPointer<QTimer> pLimit;
    std::unique_ptr<QSignalSpy> pChecks;
    std::unique_ptr<QSignalSpy> pLimits;
    QVariantList timing;
    // Snapshot taken right after the last reply is taken: how many reports exist and which wait
    // timers have been created.
    afterReplyTo(kPilotToneFaults, [&] {
        reportsAtLastReply = reports.count();
        pCheck = newestTimer("readingsCheck");
        pLimit = newestTimer("readingsWaitLimit");
        // Spies and timing are recorded only if both timers exist, so a missing spy shows that no
        // wait began.
        if (pCheck && pLimit) {
            pChecks = std::make_unique<QSignalSpy>(pCheck.data(), &QTimer::timeout);
            pLimits = std::make_unique<QSignalSpy>(pLimit.data(), &QTimer::timeout);
            timing = {pCheck->interval(), pCheck->isSingleShot(), pLimit->interval(), pLimit->isSingleShot()};
        }
    });
    QVERIFY(m_pProtocol->setParameterValue(pText.get()));
    QVERIFY(reports.wait());
    QCOMPARE(reports.count(), 1);
    // Any failure of the wait reports this exact body.
    QCOMPARE(pText->getReplyBody(), ok ? QString() : QStringLiteral("Waiting for meter Data"));

    if (atOnce) {
        // Reported while the last reply was being taken; nothing waited.
        QCOMPARE(reportsAtLastReply, 1);
        QVERIFY(!pChecks);
        return;
    }
    QCOMPARE(reportsAtLastReply, 0);
    QVERIFY(pChecks && pLimits);
    // A repeating 100 ms check and a single limit, of 5000 ms unless the
    // protocol was given another.
    QCOMPARE(timing, QVariantList({100, false, kShortWaitLimitMs, true}));
    // A protocol that was never given a limit uses 5000 ms.
    QCOMPARE(PGWXProtocol().readingsWaitLimitMs(), 5000);
    if (ok) {
        // Done at a check, long before the limit.
        QVERIFY(pChecks->count() >= 1);
        QCOMPARE(pLimits->count(), 0);
        // The success row's frames are the fixture's readings, so the full fixture status results.
        QCOMPARE(m_pProtocol->status(), fixtureStatus());
    } else {
        QCOMPARE(pLimits->count(), 1);
        // No query has succeeded in this test, so the status is still default-constructed.
        QCOMPARE(m_pProtocol->status(), GwxDeviceStatus());
    }
    // The wait's timers go with it.
    QTRY_VERIFY(!pCheck && !pLimit);
}

void TestGwxStatusQuery::failuresEndTheChain_data()
{
    // requests is the 1-based position of the failing key in the chain: backup 1, priorities 2,
    // matrix 3, pilot tone 4.
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("replyBody");
    QTest::addColumn<int>("requests");

    // Bodies are checked by prefix, so an error text may follow the fixed part.
    QTest::newRow("server error") << kBackupStrategy << 500 << QByteArray("{}")
                                  << "IDS_NETWORK_ERRORError transferring" << 1;
    QTest::newRow("not JSON") << kInputPriorities << 200 << QByteArray("busy")
                              << "IDS_JSON_PARSING_ERROR_RECEIVED" << 2;
    QTest::newRow("the repository's client id")
        << kMatrixSelection << 200 << body(reply("x8-panel", {boolEntry(inputMatrixMutePath(0, 0), true)}))
        << "Error decoding JSON" << 3;
    QTest::newRow("no client id") << kInputPriorities << 200 << QByteArray(R"({"payload":{}})")
                                  << "Error decoding JSON" << 2;
    QTest::newRow("empty values list") << kPilotToneFaults << 200 << body(reply(clientId(kPilotToneFaults), {}))
                                       << "Could not parse API response" << 4;
    QTest::newRow("no values list") << kBackupStrategy << 200
                                    << QByteArray(R"({"clientId":"SRA-BackupStategyMode"})")
                                    << "Could not parse API response" << 1;
    QTest::newRow("unknown key") << kBackupStrategy << 200 << body(reply("SRA-Bogus", {boolEntry("x", true)}))
                                 << "Client ID not recognized" << 1;
    // A valid reply carrying another request's client id is refused as well.
    QTest::newRow("another request's key") << kBackupStrategy << 200 << fixture("pilot-tone-faults.json")
                                           << "Client ID not recognized" << 1;
    QTest::newRow("a standby key") << kMatrixSelection << 200 << fixture("standby-on.json")
                                   << "Client ID not recognized" << 3;
}

void TestGwxStatusQuery::failuresEndTheChain()
{
    QFETCH(QString, key);
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, answer);
    QFETCH(QString, replyBody);
    QFETCH(int, requests);

    QVERIFY(pushReadings());
    // A good query first fills the status, so the check at the end shows that a failed one leaves
    // it alone.
    const auto pGood = query(PGWXProtocol::kStatusQuery);
    QSignalSpy goodReports(pGood.get(), &TText::replyValueReady);
    QVERIFY(m_pProtocol->setParameterValue(pGood.get()));
    QVERIFY(goodReports.wait());
    QCOMPARE(pGood->getReplyBody(), QString());
    const int requestsBefore = m_pHttpPeer->requestCount();

    // Only the failing key's answer changes; earlier keys in the chain still get good answers.
    m_pHttpPeer->setResponseFor(clientId(key), httpStatus, answer);
    const auto pText = query(PGWXProtocol::kStatusQuery);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    QVERIFY(m_pProtocol->setParameterValue(pText.get()));
    QVERIFY(reports.wait());
    QVERIFY2(pText->getReplyBody().startsWith(replyBody), qPrintable(pText->getReplyBody()));

    // Nothing follows: no request, no wait, no standby, no second report.
    QVERIFY(restRoundTrip(m_pHttpPeer->address(), m_pRestClient));
    QCOMPARE(m_pHttpPeer->requestCount(), requestsBefore + requests + 1);
    QCOMPARE(m_pHttpPeer->clientIds().at(requestsBefore + requests - 1), clientId(key));
    QCOMPARE(reports.count(), 1);
    // No readings wait and no standby pause remain.
    QTRY_VERIFY(m_pProtocol->findChildren<QTimer*>().isEmpty());
    // A failed query leaves the status as the last good one left it.
    QCOMPARE(m_pProtocol->status(), fixtureStatus());
}

void TestGwxStatusQuery::standbyCycle()
{
    const auto pText = query(PGWXProtocol::kStandbyCycle);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    QPointer<QTimer> pPause;
    std::unique_ptr<QSignalSpy> pPauses;
    int reportsAtOnReply = -1;
    QVariantList pauseTiming;
    // Snapshot taken at the standby-on reply: report count and the pause timer with its settings.
    afterReplyTo(kStandbyOn, [&] {
        reportsAtOnReply = reports.count();
        pPause = newestTimer("standbyPause");
        if (pPause) {
            pPauses = std::make_unique<QSignalSpy>(pPause.data(), &QTimer::timeout);
            // PreciseTimer keeps the pause from running out early.
            pauseTiming = {pPause->interval(), pPause->isSingleShot(), pPause->timerType() == Qt::PreciseTimer};
        }
    });
    int pausesAtOff = -1;
    int reportsAtOff = -1;
    // Records the pause firings and the reports when the peer receives the second request, the
    // standby-off.
    connect(m_pHttpPeer, &FakeHttpPeer::requestReceived, this, [&] {
        if (m_pHttpPeer->requestCount() == 2) {
            pausesAtOff = pPauses ? pPauses->count() : -1;
            reportsAtOff = reports.count();
        }
    });

    QVERIFY(m_pProtocol->setParameterValue(pText.get()));
    QVERIFY(reports.wait());
    QCOMPARE(reports.count(), 1);
    QCOMPARE(pText->getReplyBody(), QString());

    const QList<FakeHttpPeer::Request> requests = m_pHttpPeer->requests();
    QCOMPARE(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const bool on = i == 0;
        const QJsonObject envelope = QJsonDocument::fromJson(requests.at(i).body).object();
        QCOMPARE(envelope.value("clientId").toString(), clientId(on ? kStandbyOn : kStandbyOff));
        // Both requests are writes of the single standby value: true for on, false for off.
        QCOMPARE(envelope["payload"]["action"]["type"].toString(), QStringLiteral("WRITE"));
        const QJsonArray expected{QJsonObject{{"id", standbyPath()},
                                              {"data", QJsonObject{{"type", "BOOL"}, {"boolValue", on}}}}};
        QCOMPARE(envelope["payload"]["action"]["values"].toArray(), expected);
    }
    // Off only once the on reply was taken and the pause had run out; the
    // report only after the off reply.
    QCOMPARE(reportsAtOnReply, 0);
    QVERIFY(pPauses);
    // A single pause that never fires early, of 5000 ms unless the protocol
    // was given another.
    QCOMPARE(pauseTiming, QVariantList({kShortPauseMs, true, true}));
    QCOMPARE(PGWXProtocol().standbyPauseMs(), 5000);
    // The pause had fired exactly once when the standby-off went out.
    QCOMPARE(pausesAtOff, 1);
    QCOMPARE(reportsAtOff, 0);
    QTRY_VERIFY(!pPause);
}

void TestGwxStatusQuery::failedStandbyOnStillSwitchesStandbyOff_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("replyBody");

    // Whatever makes standby-on fail, the report carries the on failure and standby-off still
    // follows.
    QTest::newRow("server error") << 500 << QByteArray("{}") << "IDS_NETWORK_ERROR";
    QTest::newRow("not JSON") << 200 << QByteArray("busy") << "IDS_JSON_PARSING_ERROR_RECEIVED";
    QTest::newRow("empty values") << 200 << body(reply(clientId(kStandbyOn), {}, "WRITE"))
                                  << "Could not parse API response";
    QTest::newRow("the off key") << 200 << fixture("standby-off.json") << "Client ID not recognized";
}

void TestGwxStatusQuery::failedStandbyOnStillSwitchesStandbyOff()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, answer);
    QFETCH(QString, replyBody);

    // Only standby-on is spoiled; standby-off keeps its good answer.
    m_pHttpPeer->setResponseFor(clientId(kStandbyOn), httpStatus, answer);
    const auto pText = query(PGWXProtocol::kStandbyCycle);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    QVERIFY(m_pProtocol->setParameterValue(pText.get()));
    QVERIFY(reports.wait());
    QVERIFY2(pText->getReplyBody().startsWith(replyBody), qPrintable(pText->getReplyBody()));

    // One standby-off at once, whose answer reports nothing more.
    QVERIFY(outcomesReported(2));
    QCOMPARE(m_pHttpPeer->clientIds(), QStringList({clientId(kStandbyOn), clientId(kStandbyOff)}));
    QCOMPARE(requestIds(m_pHttpPeer->requests().at(1).body), QStringList{standbyPath()});
    // The round trip makes three requests in all, so nothing followed the standby-off.
    QVERIFY(restRoundTrip(m_pHttpPeer->address(), m_pRestClient));
    QCOMPARE(m_pHttpPeer->requestCount(), 3);
    QCOMPARE(reports.count(), 1);
    // Checked without waiting: a failed on leaves no pause timer behind.
    QVERIFY(m_pProtocol->findChildren<QTimer*>().isEmpty());
}

void TestGwxStatusQuery::refusedTransforms_data()
{
    QTest::addColumn<int>("kind");

    // -1: no transform; -2: a transform that is not a text.
    QTest::newRow("no transform") << -1;
    QTest::newRow("not a text") << -2;
    // Kinds 0 and 3 are refused like the other two rows.
    QTest::newRow("kind 0") << 0;
    QTest::newRow("kind 3") << 3;
}

void TestGwxStatusQuery::refusedTransforms()
{
    QFETCH(int, kind);

    // A TText from query is stored through TTransform, of which it is a subclass.
    std::unique_ptr<TTransform> pTransform;
    if (kind == -2)
        pTransform = std::make_unique<TTransform>();
    else if (kind >= 0)
        pTransform = query(kind);
    QPointer<TTransform> pWatched = pTransform.get();
    // QSignalSpy needs an object even when no transform is passed.
    TTransform spare;
    QSignalSpy reports(pTransform ? pTransform.get() : &spare, &TTransform::replyValueReady);

    // A closed socket is opened again even for a query that is refused.
    m_pClient->close();
    QVERIFY(m_pSocketPeer->waitForClosed(1));
    // A refused transform returns false.
    QVERIFY(!m_pProtocol->setParameterValue(pTransform.get()));
    // A second connection reaches the peer, so the client reopened after the close.
    QVERIFY(m_pSocketPeer->waitForOpenConnection(2));

    QVERIFY(restRoundTrip(m_pHttpPeer->address(), m_pRestClient));
    // The only request is the round trip's own, so the refused query sent nothing.
    QCOMPARE(m_pHttpPeer->requestCount(), 1);
    QCOMPARE(reports.count(), 0);
    // The caller's transform stays the caller's.
    QCOMPARE(pWatched.data(), pTransform.get());
}

// Each query gathers into a record of its own: replies of one cannot mix
// into the other's, even when both chains move in step.
void TestGwxStatusQuery::twoStatusQueriesAtOnceBothSucceed()
{
    QVERIFY(pushReadings());
    // Held answers let both chains be seen sending each key before either gets its answer.
    m_pHttpPeer->setSilent(true);
    const auto pFirst = query(PGWXProtocol::kStatusQuery);
    const auto pSecond = query(PGWXProtocol::kStatusQuery);
    QSignalSpy firstReports(pFirst.get(), &TText::replyValueReady);
    QSignalSpy secondReports(pSecond.get(), &TText::replyValueReady);
    QVERIFY(m_pProtocol->setParameterValue(pFirst.get()));
    QVERIFY(m_pProtocol->setParameterValue(pSecond.get()));
    const QStringList keys{kBackupStrategy, kInputPriorities, kMatrixSelection, kPilotToneFaults};
    for (int step = 0; step < keys.size(); ++step) {
        QVERIFY(m_pHttpPeer->waitForRequests(2 * (step + 1)));
        // The two requests of this step both carry this step's key.
        QCOMPARE(m_pHttpPeer->clientIds().mid(2 * step), QStringList({clientId(keys.at(step)), clientId(keys.at(step))}));
        QCOMPARE(m_pHttpPeer->answerHeld(), 2);
    }
    // Up to 10 s for both reports.
    QTRY_VERIFY_WITH_TIMEOUT(firstReports.count() == 1 && secondReports.count() == 1, 10000);
    QCOMPARE(pFirst->getReplyBody(), QString());
    QCOMPARE(pSecond->getReplyBody(), QString());
    QCOMPARE(m_pProtocol->status().inputs.size(), 4);
    QCOMPARE(m_pProtocol->status(), fixtureStatus());
}

void TestGwxStatusQuery::deletingTheTextMidChain_data()
{
    QTest::addColumn<QString>("when");

    QTest::newRow("while the first read is under way") << "read";
    QTest::newRow("during the wait") << "wait";
    QTest::newRow("during the standby pause") << "pause";
}

void TestGwxStatusQuery::deletingTheTextMidChain()
{
    QFETCH(QString, when);

    // The pause case needs a standby cycle; the other cases run a status query.
    auto pText = query(when == "pause" ? PGWXProtocol::kStandbyCycle : PGWXProtocol::kStatusQuery);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    if (when == "read") {
        QVERIFY(pushReadings());
        m_pHttpPeer->setSilent(true);
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        QVERIFY(m_pHttpPeer->waitForRequests(1));
        // The text is destroyed while the first read is held, then that answer is released.
        pText.reset();
        m_pHttpPeer->answerHeld();
        m_pHttpPeer->setSilent(false);
        // The chain ends with the reply: nothing more is read.
        QVERIFY(outcomesReported(1));
        QVERIFY(restRoundTrip(m_pHttpPeer->address(), m_pRestClient));
        // Two requests: the held backup read and the round trip.
        QCOMPARE(m_pHttpPeer->requestCount(), 2);
    } else if (when == "wait") {
        // Meters only: the wait would run to its limit.
        m_pProtocol->setReadingsWaitLimitMs(PGWXProtocol::kReadingsWaitLimitMs);
        QVERIFY(push({QString::fromUtf8(fixture("meters-frame.txt"))}));
        // The text goes right after the last read's reply is taken, at the start of the wait.
        afterReplyTo(kPilotToneFaults, [&] { pText.reset(); });
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        // All four reads had outcomes before the wait began.
        QVERIFY(outcomesReported(4));
        QVERIFY(!pText);
        // Given up at its next check, long before the limit.
        QTRY_VERIFY(m_pProtocol->findChildren<QTimer*>().isEmpty());
        // The status is not filled from a wait whose text is gone.
        QCOMPARE(m_pProtocol->status(), GwxDeviceStatus());
    } else {
        // The text goes at the standby-on reply, at the start of the pause.
        afterReplyTo(kStandbyOn, [&] { pText.reset(); });
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        // The amplifier is still switched back on.
        QVERIFY(m_pHttpPeer->waitForRequests(2));
        QCOMPARE(m_pHttpPeer->clientIds().last(), clientId(kStandbyOff));
        QVERIFY(outcomesReported(2));
    }
    // A deleted text gets no report in any case.
    QCOMPARE(reports.count(), 0);
}

void TestGwxStatusQuery::deletingProtocolOrClientMidChain_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("protocolFirst");

    QTest::newRow("wait, protocol then socket client") << "wait" << true;
    QTest::newRow("wait, socket client then protocol") << "wait" << false;
    QTest::newRow("read under way, protocol then socket client") << "read" << true;
    QTest::newRow("standby pause, protocol then socket client") << "pause" << true;
    QTest::newRow("standby pause, socket client then protocol") << "pause" << false;
    QTest::newRow("standby-on unanswered") << "on" << true;
    QTest::newRow("standby-off unanswered") << "off" << true;
}

void TestGwxStatusQuery::deletingProtocolOrClientMidChain()
{
    QFETCH(QString, when);
    QFETCH(bool, protocolFirst);

    // True for the pause, on and off rows, which run a standby cycle.
    const bool standbyCycle = when != "wait" && when != "read";
    const auto pText = query(standbyCycle ? PGWXProtocol::kStandbyCycle : PGWXProtocol::kStatusQuery);
    QSignalSpy reports(pText.get(), &TText::replyValueReady);
    // Ended long before the wait or the pause could run out.
    m_pProtocol->setReadingsWaitLimitMs(PGWXProtocol::kReadingsWaitLimitMs);
    m_pProtocol->setStandbyPauseMs(PGWXProtocol::kStandbyPauseMs);
    if (when == "wait") {
        QVERIFY(push({QString::fromUtf8(fixture("meters-frame.txt"))}));
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        QVERIFY(QTest::qWaitFor([&] { return newestTimer("readingsWaitLimit") != nullptr; }));
    } else if (when == "read" || when == "on") {
        // Held answers keep the first request, a read or the standby-on, unanswered at the
        // deletion.
        m_pHttpPeer->setSilent(true);
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        QVERIFY(m_pHttpPeer->waitForRequests(1));
    } else if (when == "off") {
        // Short pause so the standby-off goes out soon; after that the peer is silenced so it
        // stays unanswered.
        m_pProtocol->setStandbyPauseMs(kShortPauseMs);
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        QVERIFY(QTest::qWaitFor([&] { return newestTimer("standbyPause") != nullptr; }));
        m_pHttpPeer->setSilent(true);
        QVERIFY(m_pHttpPeer->waitForRequests(2));
    } else {
        QVERIFY(m_pProtocol->setParameterValue(pText.get()));
        QVERIFY(QTest::qWaitFor([&] { return newestTimer("standbyPause") != nullptr; }));
    }

    if (protocolFirst) {
        delete m_pProtocol.data();
        // The REST client belongs to the protocol and goes with it.
        QVERIFY(!m_pRestClient);
        delete m_pClient.data();
    } else {
        delete m_pClient.data();
        // Deleting the socket client clears the protocol's pointer to it.
        QVERIFY(m_pProtocol->webSocketClient() == nullptr);
        delete m_pProtocol.data();
    }
    // Carries out any deleteLater calls now, before the held answers are released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pHttpPeer->answerHeld();
    m_pHttpPeer->setSilent(false);
    // A protocol that goes during a standby cycle switches the amplifier
    // back on its way out, also when its own standby-off may not have
    // arrived; nothing else reaches the amplifier.
    const int standbyOffs = when == "off" ? 2 : (standbyCycle ? 1 : 0);
    QTRY_COMPARE(m_pHttpPeer->clientIds().filter(clientId(kStandbyOff)).size(), standbyOffs);
    // Whatever was under way has had its turn once a later request is
    // answered: no report, and no second standby-off.
    QVERIFY(restRoundTrip(m_pHttpPeer->address()));
    QCOMPARE(reports.count(), 0);
    QCOMPARE(m_pHttpPeer->clientIds().filter(clientId(kStandbyOff)).size(), standbyOffs);
    // The text belongs to the test and outlives the protocol.
    QVERIFY(pText);
}

void TestGwxStatusQuery::standbyOffOfALeavingProtocolGoesOutAtTheEnd_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("the amplifier answers") << true;
    QTest::newRow("the amplifier keeps silent") << false;
}

// The program ends during a standby pause: its event loop is over when the
// protocol goes, and the standby-off must still reach the amplifier.
void TestGwxStatusQuery::standbyOffOfALeavingProtocolGoesOutAtTheEnd()
{
    QFETCH(bool, answered);
    const auto pText = query(PGWXProtocol::kStandbyCycle);
    // Long pause so the protocol is deleted during it.
    m_pProtocol->setStandbyPauseMs(PGWXProtocol::kStandbyPauseMs);
    QVERIFY(m_pProtocol->setParameterValue(pText.get()));
    QVERIFY(QTest::qWaitFor([&] { return newestTimer("standbyPause") != nullptr; }));
    // The silent row keeps the standby-off unanswered.
    m_pHttpPeer->setSilent(!answered);

    delete m_pProtocol.data();
    if (!answered)
        QTest::ignoreMessage(QtWarningMsg, "Standby-off of a GWX amplifier not confirmed before the program ended.");
    // Returns whether the leaving requests were confirmed within the given milliseconds; the
    // silent row gets 300 ms and returns false.
    QCOMPARE(PGWXProtocol::finishLeavingRequests(answered ? 10000 : 300), answered);
    // Sent either way, with no event loop but the one of the end.
    QCOMPARE(m_pHttpPeer->clientIds().filter(clientId(kStandbyOff)).size(), 1);
    m_pHttpPeer->setSilent(false);
    // The held standby-off is answered now, after the earlier call gave up.
    m_pHttpPeer->answerHeld();
    // Answered later, the request is done with.
    QVERIFY(PGWXProtocol::finishLeavingRequests(10000));
}

void TestGwxStatusQuery::requesterMayEndTheProtocolFromItsReport_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("readings");
    QTest::addColumn<bool>("failing");

    // Rows cover a report after waiting, a report at once, a failed read, and a failed standby-on.
    QTest::newRow("status query, success at a check") << PGWXProtocol::kStatusQuery << true << false;
    QTest::newRow("status query, failure at once") << PGWXProtocol::kStatusQuery << false << false;
    QTest::newRow("status query, failed read") << PGWXProtocol::kStatusQuery << true << true;
    QTest::newRow("standby cycle, failed on") << PGWXProtocol::kStandbyCycle << false << true;
}

void TestGwxStatusQuery::requesterMayEndTheProtocolFromItsReport()
{
    QFETCH(int, kind);
    QFETCH(bool, readings);
    QFETCH(bool, failing);

    if (readings)
        QVERIFY(pushReadings());
    if (failing) {
        // Status 500 for the matrix read and standby-on; only the key each query sends matters.
        m_pHttpPeer->setResponseFor(clientId(kMatrixSelection), 500, "{}");
        m_pHttpPeer->setResponseFor(clientId(kStandbyOn), 500, "{}");
    }
    const auto pText = query(kind);
    int reports = 0;
    // The handler deletes the protocol and the socket client from inside the report signal.
    connect(pText.get(), &TText::replyValueReady, this, [&] {
        ++reports;
        delete m_pProtocol.data();
        delete m_pClient.data();
    });
    QVERIFY(m_pProtocol->setParameterValue(pText.get()));
    // Waits up to 15 s for the report.
    QVERIFY(QTest::qWaitFor([&] { return reports > 0; }, 15000));
    QVERIFY(!m_pProtocol);
    QVERIFY(!m_pRestClient);
    // The peer still answers afterwards, and no second report arrives.
    QVERIFY(restRoundTrip(m_pHttpPeer->address()));
    QCOMPARE(reports, 1);
}

SRA_TEST_MAIN(TestGwxStatusQuery)
#include "tst_gwxstatusquery.moc"
