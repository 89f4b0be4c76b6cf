/*
 * Drives the GWX REST repository against a FakeHttpPeer listening on loopback, checking both what
 * it sends and what it makes of replies. init gives each test a fresh peer and cleanup deletes it.
 * Tests point a repository at the peer's address, start or stop polling or ask for single reads,
 * then decode the recorded requests with readIds. Reply handling is tested two ways: by feeding
 * bodies straight into handleReply, and by letting the peer answer polls. Both compare the
 * resulting model with the gwxRestPostSuccess broadcasts. Some tests pass an IRestAPIClient to the
 * repository to check error reporting and which object outlives which.
 */
#include "FakeHttpPeer.h"
#include "GwxAmplifierLink.h"
#include "GwxReplies.h"
#include "GwxRestApiRepository.h"
#include "IRestAPIClient.h"
#include "Sentinels.h"
#include "TestEnvironment.h"
#include "LoopbackPorts.h"
#include "WarningLog.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTimer>

#include <limits>

using sra::test::FakeHttpPeer;
using sra::test::pollStaysStopped;
using sra::test::restRoundTrip;

namespace {

// Id of the output-channel subtree, one of the two reads that every poll sends.
const QString kOutputChannels = QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/");
// Id of the input-matrix subtree: the other read of each poll, and the one readInputMatrix asks
// for alone.
const QString kInputMatrix = QStringLiteral("/Device/Audio/Presets/Live/InputMatrix");

// The id each request read, in arrival order. Every request must be the
// repository's single-value READ; anything else fails the test.
QStringList readIds(const QList<FakeHttpPeer::Request>& requests)
{
    QStringList ids;
    for (const FakeHttpPeer::Request& request : requests) {
        // A body that is not a JSON object yields an empty object here, so every lookup below
        // comes back empty and the request is listed as unexpected.
        const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
        const QJsonObject action = envelope.value("payload")["action"].toObject();
        const QJsonArray values = action.value("values").toArray();
        // All of these must hold: POST on /am, the panel client id, an ACTION payload, and an
        // action that is a READ of exactly one value whose only key is id. A value such as
        // {"id":…,"data":…} counts as unexpected.
        if (request.method != "POST" || request.path != "/am"
            || envelope.value("clientId").toString() != QLatin1String("x8-panel")
            || envelope.value("payload")["type"].toString() != QLatin1String("ACTION")
            || action.value("type").toString() != QLatin1String("READ") || values.size() != 1
            || values.at(0).toObject().keys() != QStringList{QStringLiteral("id")}) {
            // The raw body takes the place of an id, so a QCOMPARE against the expected ids fails
            // and prints what was really sent.
            ids << QStringLiteral("unexpected request: ") + QString::fromUtf8(request.body);
            continue;
        }
        ids << values.at(0)["id"].toString();
    }
    return ids;
}

// Takes the list by value and sorts that, so tests can compare the two reads of a poll whichever
// one the peer saw first.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

using sra::test::gwx::boolEntry;
using sra::test::gwx::floatEntry;

// Same prefix as kOutputChannels; the helpers below append a channel node and a leaf to it to
// build reply ids.
const QString kChannels = QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/");

// The channel is text so tests can also build ids with non-numeric or out-of-range channels, such
// as "y" or "2000000000".
QString outputMute(const QString& channel)
{
    return kChannels + QStringLiteral("Channel-") + channel + QStringLiteral("/Mute/Value");
}

// With a block such as "/IIR/Band-1" the id names a gain inside one of the channel's blocks. The
// default empty block gives Channel-N/Gain/Value, the channel gain itself.
QString outputGain(const QString& channel, const QString& block = QString())
{
    return kChannels + QStringLiteral("Channel-") + channel + block + QStringLiteral("/Gain/Value");
}

// Inputs are numbered from 0; inputMute(3) ends in InMute-3/Value.
QString inputMute(int input)
{
    return QStringLiteral("/Device/Audio/Presets/Live/InputMatrix/InMute-%1/Value").arg(input);
}

// Wraps the values in a reply envelope for the panel client id, the form that handleReply accepts.
QByteArray replyBody(const QJsonArray& values)
{
    return sra::test::gwx::body(sra::test::gwx::reply(QStringLiteral("x8-panel"), values));
}

QByteArray payloadBody(const QJsonObject& payload)
{
    // Builds an envelope around any payload, so malformed replies (an action given as a string,
    // values given as a number) can be fed in.
    return QJsonDocument(QJsonObject{{"clientId", "x8-panel"}, {"payload", payload}}).toJson(QJsonDocument::Compact);
}

using Bodies = QList<QByteArray>;
using Gains = QList<double>;
using Ints = QList<int>;
using Bools = QList<bool>;

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestRestRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void troubleIsToldWhenItBeginsAndEnds_data();
    void troubleIsToldWhenItBeginsAndEnds();

    void constructionSendsNothing();
    void startPollingReadsBothSubtreesAtOnce();
    void eachTimeOutReadsBothAgain();
    void startPollingAgainRestartsThePeriod();
    void stopPollingStopsTheReads();
    void pollingWithoutAddressSendsNothingUntilOneIsSet();
    void failedReplyIsReportedAndLeavesTheModel();
    void postsThroughTheClientItIsGiven();
    void failureThroughAGivenClientIsReported_data();
    void failureThroughAGivenClientIsReported();
    void givenClientOutlivesTheRepository();
    void destroyingWhileRequestsAreInFlight();
    void gainToPercent_data();
    void gainToPercent();
    void replyBodiesBecomeTheModel_data();
    void replyBodiesBecomeTheModel();
    void pollRepliesUpdateTheModel();

private:
    // Replaced by init for every test, so recorded requests and response settings never carry over
    // from one test to the next.
    FakeHttpPeer* m_pPeer = nullptr;
};

void TestRestRepository::init()
{
    m_pPeer = new FakeHttpPeer;
    QVERIFY(m_pPeer->listen());
}

void TestRestRepository::cleanup()
{
    delete m_pPeer;
    m_pPeer = nullptr;
}

void TestRestRepository::constructionSendsNothing()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    // The default poll period is 5000 ms and repeats; polling stays off until startPolling.
    QCOMPARE(repository.pollTimer().interval(), 5000);
    QVERIFY(!repository.pollTimer().isSingleShot());
    QVERIFY(!repository.isPolling());
    // A read asked for now comes first and alone.
    repository.readInputMatrix();
    QVERIFY(m_pPeer->waitForRequests(1));
    QCOMPARE(readIds(m_pPeer->requests()), QStringList{kInputMatrix});
    // One connection in all shows that neither construction nor setIpAddress sent anything before
    // the read.
    QCOMPARE(m_pPeer->connectionCount(), 1);
}

void TestRestRepository::startPollingReadsBothSubtreesAtOnce()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    // The spy shows both reads go out as polling starts, not at the timer's first time-out.
    QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    repository.startPolling();
    QVERIFY(repository.isPolling());
    QVERIFY(m_pPeer->waitForRequests(2));
    QVERIFY(ticks.isEmpty()); // before the first time-out

    const QList<FakeHttpPeer::Request> requests = m_pPeer->requests();
    // The two reads may arrive in either order, so both lists are sorted before comparing.
    QCOMPARE(sorted(readIds(requests)), sorted({kOutputChannels, kInputMatrix}));
    for (const FakeHttpPeer::Request& request : requests) {
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        // Every read carries the same fixed Basic authorization header.
        QCOMPARE(request.headers.value("authorization"), QByteArray("Basic cXVpbGxmZXJuOnF1aWxsZmVybg=="));
        // Re-serialising the body as indented JSON must give back the same bytes, so the
        // repository sends indented JSON, not compact.
        QCOMPARE(request.body, QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Indented));
    }
}

void TestRestRepository::eachTimeOutReadsBothAgain()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    // A 50 ms period lets several time-outs happen within QTRY's default wait.
    repository.pollTimer().setInterval(50);
    repository.startPolling();
    QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    // At least two time-outs, so the period is seen to repeat and not only to fire once.
    QTRY_VERIFY(ticks.count() >= 2);
    repository.stopPolling();
    // Requests of one poll may overtake those of the one before on their
    // way; counted together, each poll read both subtrees.
    const int polls = 1 + ticks.count();
    // One poll at start plus one per tick, each with two reads: three ticks give four polls and
    // eight reads. Stopping first keeps the tick count from growing while waiting.
    QVERIFY(m_pPeer->waitForRequests(2 * polls));
    const QStringList ids = readIds(m_pPeer->requests());
    QCOMPARE(ids.size(), 2 * polls);
    QCOMPARE(ids.count(kOutputChannels), polls);
    QCOMPARE(ids.count(kInputMatrix), polls);
}

void TestRestRepository::startPollingAgainRestartsThePeriod()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    QTimer& poll = repository.pollTimer();
    // PreciseTimer keeps the quarter-period margins below from being eaten by timer slack.
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1000);
    QSignalSpy ticks(&poll, &QTimer::timeout);
    repository.startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    // Waits until at least half the first period has passed, so a poll that kept its old period is
    // due within 500 ms.
    QTRY_VERIFY(poll.remainingTime() <= poll.interval() / 2);

    // A sentinel of three quarters of a period, started as polling starts
    // again: a poll that kept its old period is due within half a period
    // and fires first; a restarted one is due a quarter after the sentinel.
    QTimer sentinel;
    sentinel.setTimerType(Qt::PreciseTimer);
    sentinel.setSingleShot(true);
    QSignalSpy sentinelFired(&sentinel, &QTimer::timeout);
    // 750 ms with the 1000 ms period: an old deadline falls before it, while a restarted one falls
    // 250 ms after it.
    sentinel.start(poll.interval() * 3 / 4);
    const int ticksBefore = ticks.count();
    repository.startPolling();
    QVERIFY(sentinelFired.wait());
    // No tick before the sentinel means the second start restarted the period.
    QCOMPARE(ticks.count(), ticksBefore);
    QVERIFY(repository.isPolling());
    // The start read both subtrees at once.
    QVERIFY(m_pPeer->waitForRequests(2 * (2 + ticksBefore)));
}

void TestRestRepository::stopPollingStopsTheReads()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    // A short period makes the first tick come quickly.
    repository.pollTimer().setInterval(20);
    QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    repository.startPolling();
    // Waits for a real tick, so stopping acts on a repeating timer that is running.
    QVERIFY(ticks.wait());
    // Due at every turn of the event loop from now on, unless stopped.
    repository.pollTimer().setInterval(0);
    repository.stopPolling();
    QVERIFY(!repository.isPolling());
    // Replies and requests already under way settle; nothing new follows.
    QVERIFY(pollStaysStopped(repository, *m_pPeer, 2 * (1 + ticks.count())));
    repository.stopPolling(); // stopping twice is harmless
    QVERIFY(!repository.isPolling());
}

void TestRestRepository::pollingWithoutAddressSendsNothingUntilOneIsSet()
{
    GwxRestApiRepository repository;
    repository.pollTimer().setInterval(50);
    // One warning per read of the poll, two in all; an expected message that never comes also
    // fails the test.
    QTest::ignoreMessage(QtWarningMsg, "Trying to POST while GWX IP is not set.");
    QTest::ignoreMessage(QtWarningMsg, "Trying to POST while GWX IP is not set.");
    repository.startPolling();
    // Without an address no connection is made at all.
    QCOMPARE(m_pPeer->connectionCount(), 0);

    // With polling still on, the reads reach the peer once an address is set.
    repository.setIpAddress(m_pPeer->address());
    QVERIFY(m_pPeer->waitForRequests(2));
    // Only the first two requests are checked, since later ticks may already have added more.
    QCOMPARE(sorted(readIds(m_pPeer->requests().mid(0, 2))), sorted({kOutputChannels, kInputMatrix}));
}

void TestRestRepository::failedReplyIsReportedAndLeavesTheModel()
{
    // Every request is answered with a 500 and an empty object body.
    m_pPeer->setResponse(500, "{}");
    GwxRestApiRepository repository;
    QSignalSpy errors(&repository, &GwxRestApiRepository::gwxRestReplyError);
    QSignalSpy successes(&repository, &GwxRestApiRepository::gwxRestPostSuccess);
    repository.setIpAddress(m_pPeer->address());
    repository.readInputMatrix();
    QVERIFY(errors.wait());
    // The error signal carries the text first and the network error code second; a 500 maps to
    // InternalServerError.
    QCOMPARE(errors.at(0).at(1).value<QNetworkReply::NetworkError>(),
             QNetworkReply::InternalServerError);
    QVERIFY(!errors.at(0).at(0).toString().isEmpty());
    QCOMPARE(successes.count(), 0);
    // No broadcast and an empty model: a failed reply never reaches the model.
    QVERIFY(repository.model().outputMutes.isEmpty());
}

// The device hands the repository its REST client: its reads then go out
// and come back through that client, and the repository makes no network
// manager of its own.
void TestRestRepository::postsThroughTheClientItIsGiven()
{
    IRestAPIClient client;
    QSignalSpy answered(&client, &IRestAPIClient::apiCallSuccess);
    GwxRestApiRepository repository;
    repository.setRestClient(&client);
    repository.setIpAddress(m_pPeer->address());
    repository.startPolling();
    // Both reads of the start poll succeed through the given client.
    QTRY_COMPARE(answered.count(), 2);
    QCOMPARE(sorted(readIds(m_pPeer->requests())), sorted({kOutputChannels, kInputMatrix}));
    // No network manager is made, and the given client is not adopted as a child.
    QVERIFY(repository.findChildren<QNetworkAccessManager*>().isEmpty());
    QVERIFY(repository.findChildren<IRestAPIClient*>().isEmpty());
}

void TestRestRepository::failureThroughAGivenClientIsReported_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // reported says whether the repository's error signal must fire; code is the NetworkError
    // expected when it does.
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("code");

    QTest::newRow("server error") << 500 << QByteArray("{}") << true
                                  << int(QNetworkReply::InternalServerError);
    // A 401 maps to AuthenticationRequiredError.
    QTest::newRow("refused login") << 401 << QByteArray("{}") << true
                                   << int(QNetworkReply::AuthenticationRequiredError);
    // Not a failure of the exchange: the client warns, the repository
    // reports nothing.
    QTest::newRow("not json") << 200 << QByteArray("<html>busy</html>") << false << 0;
}

void TestRestRepository::failureThroughAGivenClientIsReported()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, reported);
    QFETCH(int, code);

    m_pPeer->setResponse(status, body);
    IRestAPIClient client;
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    GwxRestApiRepository repository;
    QSignalSpy errors(&repository, &GwxRestApiRepository::gwxRestReplyError);
    repository.setRestClient(&client);
    repository.setIpAddress(m_pPeer->address());
    repository.readInputMatrix();
    // The client's own failure signal fires in every row, the non-JSON one included.
    QVERIFY(failed.wait());
    // A second report of the same reply would come before a later reply.
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    QCOMPARE(errors.count(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(int(errors.at(0).at(1).value<QNetworkReply::NetworkError>()), code);
        // The reply's own text, without the client's marker.
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
        QVERIFY(failed.at(0).at(0).toString().endsWith(errors.at(0).at(0).toString()));
        QVERIFY(failed.at(0).at(0).toString() != errors.at(0).at(0).toString());
    }
}

// The device's client may live on after the repository (the protocol that
// owns it goes later): replies that come then reach nothing.
void TestRestRepository::givenClientOutlivesTheRepository()
{
    // The peer takes requests but never answers, so both reads stay pending.
    m_pPeer->setSilent(true);
    IRestAPIClient client;
    // A 1 s transfer time-out lets the client give up well within the test's wait.
    client.setTransferTimeout(1000);
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    auto* pRepository = new GwxRestApiRepository;
    QSignalSpy errors(pRepository, &GwxRestApiRepository::gwxRestReplyError);
    pRepository->setRestClient(&client);
    pRepository->setIpAddress(m_pPeer->address());
    pRepository->startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    // Deleted while both reads are still pending in the client.
    delete pRepository;

    // The client gives up on both once the silent device's time is up.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 10000);
    QCOMPARE(errors.count(), 0);
}

void TestRestRepository::destroyingWhileRequestsAreInFlight()
{
    // A silent peer keeps both reads open when the repository is deleted.
    m_pPeer->setSilent(true);
    auto* pRepository = new GwxRestApiRepository;
    QSignalSpy errors(pRepository, &GwxRestApiRepository::gwxRestReplyError);
    pRepository->setIpAddress(m_pPeer->address());
    pRepository->startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    delete pRepository;
    // Whatever the two requests left behind has had its turn once a later
    // request is answered.
    m_pPeer->setSilent(false);
    // restRoundTrip sends one request of its own and waits for its answer.
    QVERIFY(restRoundTrip(m_pPeer->address()));
    QCOMPARE(errors.count(), 0);
}

void TestRestRepository::gainToPercent_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<int>("level");

    QTest::newRow("unity") << 1.0 << 100;
    QTest::newRow("half") << 0.5 << 90;
    QTest::newRow("2^-5") << 0.03125 << 50;
    QTest::newRow("2^-10") << 0.0009765625 << 0;
    QTest::newRow("between steps truncates") << 0.7 << 94;
    QTest::newRow("above unity stays at 100") << 2.0 << 100;
    QTest::newRow("far below the scale") << 1e-9 << 0;
    // Zero, negatives, infinity and NaN all expect 0; the largest finite double expects 100.
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -0.5 << 0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("largest") << std::numeric_limits<double>::max() << 100;
}

void TestRestRepository::gainToPercent()
{
    QFETCH(double, gain);
    QFETCH(int, level);
    // Static, so no repository instance is needed.
    QCOMPARE(GwxRestApiRepository::gainToPercent(gain), level);
}

void TestRestRepository::replyBodiesBecomeTheModel_data()
{
    // Each row feeds its bodies to handleReply in order. The lists give the expected model
    // afterwards, indexed by channel or input number from 0 and grown to the highest one seen.
    QTest::addColumn<Bodies>("bodies");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("broadcasts");
    QTest::addColumn<Gains>("gains");
    QTest::addColumn<Ints>("levels");
    QTest::addColumn<Bools>("outputMutes");
    QTest::addColumn<Ints>("inputMutes");

    const QStringList none;
    // Mutes for channels 1 to 4 give five entries, with channel 0 left false.
    QTest::newRow("mutes of channels 1 to 4 on a fresh model")
        << Bodies{replyBody({boolEntry(outputMute("1"), true), boolEntry(outputMute("2"), false),
                             boolEntry(outputMute("3"), true), boolEntry(outputMute("4"), true)})}
        << none << 1 << Gains() << Ints() << Bools{false, true, false, true, true} << Ints();
    // A gain of 0.5 on channel 2 plus gains of 2^-5 inside nine of its blocks. Only the channel
    // gain lands, so gains are {0, 0, 0.5} and levels {0, 0, 90}.
    QJsonArray blockGains{floatEntry(outputGain("2"), 0.5)};
    for (const char* block : {"DynamicEq", "IIR", "TruePowerLimiter", "CurrentLimiterRMS", "CurrentClamp",
                              "ClipLimiter", "PeakLimiter", "VoltageLimiterRMS", "ThermalLimiter"})
        blockGains.append(floatEntry(outputGain("2", QStringLiteral("/") + block + "/Band-1"), 0.03125));
    QTest::newRow("the channel gain, not those of its blocks")
        << Bodies{replyBody(blockGains)} << none << 1 << Gains{0, 0, 0.5} << Ints{0, 0, 90} << Bools() << Ints();
    // InMute-0 true and InMute-2 false give {1, 0, 0}; the Mute-0 id under InputMatrix/Channels is
    // not an input mute and changes nothing.
    QTest::newRow("input mutes in a list")
        << Bodies{replyBody({boolEntry(inputMute(0), true), boolEntry(inputMute(2), false),
                             boolEntry("/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-0/Mute-0/Value", true)})}
        << none << 1 << Gains() << Ints() << Bools() << Ints{1, 0, 0};
    // This row expects a lone input mute to be broadcast while inputMutes stays empty, unlike the
    // same id inside a list of several values.
    QTest::newRow("one input mute: broadcast, nothing changes")
        << Bodies{replyBody({boolEntry(inputMute(1), true)})} << none << 1 << Gains() << Ints() << Bools() << Ints();
    // Channel 2 alone grows the list to three entries.
    QTest::newRow("one output mute")
        << Bodies{replyBody({boolEntry(outputMute("2"), true)})} << none << 1 << Gains() << Ints()
        << Bools{false, false, true} << Ints();
    QTest::newRow("one gain") << Bodies{replyBody({floatEntry(outputGain("1"), 1.0)})} << none << 1
                              << Gains{0, 1.0} << Ints{0, 100} << Bools() << Ints();
    QTest::newRow("one gain of 0") << Bodies{replyBody({floatEntry(outputGain("0"), 0)})} << none << 1
                                   << Gains{0} << Ints{0} << Bools() << Ints();
    // A negative gain is stored as it is; its level is 0.
    QTest::newRow("one gain below 0") << Bodies{replyBody({floatEntry(outputGain("0"), -2)})} << none << 1
                                      << Gains{-2} << Ints{0} << Bools() << Ints();
    // An id the repository does not handle is still broadcast, with the model unchanged.
    QTest::newRow("one unhandled id")
        << Bodies{replyBody({boolEntry("/Device/Audio/Presets/Live/Generals/Standby/Value", true)})} << none << 1
        << Gains() << Ints() << Bools() << Ints();
    // Channel 64 gives 65 entries: 64 false, then true.
    QTest::newRow("channel 64 is the last taken")
        << Bodies{replyBody({boolEntry(outputMute("64"), true)})} << none << 1 << Gains() << Ints()
        << (Bools(64, false) << true) << Ints();

    // Refused: warned, nothing broadcast, the model as it was.
    QTest::newRow("array body") << Bodies{"[1,2]"} << QStringList{"Invalid JSON Response from GWX API: [1,2]"}
                                << 0 << Gains() << Ints() << Bools() << Ints();
    // Each warning quotes the raw body after its fixed text.
    QTest::newRow("not json") << Bodies{"busy"} << QStringList{"Invalid JSON Response from GWX API: busy"} << 0
                              << Gains() << Ints() << Bools() << Ints();
    // The envelope is checked in order: payload, then action, then values.
    QTest::newRow("no payload") << Bodies{R"({"clientId":"x8-panel"})"}
                                << QStringList{"Json object does not contain expected member: payload"} << 0
                                << Gains() << Ints() << Bools() << Ints();
    QTest::newRow("action not an object") << Bodies{payloadBody({{"action", "READ"}})}
                                          << QStringList{"Json member is not an object: action"} << 0 << Gains()
                                          << Ints() << Bools() << Ints();
    QTest::newRow("values not an array") << Bodies{payloadBody({{"action", QJsonObject{{"values", 3}}}})}
                                         << QStringList{"Json member is not an array: values"} << 0 << Gains()
                                         << Ints() << Bools() << Ints();
    // An empty values list is refused rather than broadcast as no change.
    QTest::newRow("values empty") << Bodies{replyBody({})} << QStringList{"Values list is empty."} << 0 << Gains()
                                  << Ints() << Bools() << Ints();
    // A non-object or id-less first entry rejects the whole body, even though a usable mute
    // follows it.
    QTest::newRow("first value not an object") << Bodies{replyBody({7, boolEntry(outputMute("1"), true)})}
                                               << QStringList{"Values list item is not an object."} << 0 << Gains()
                                               << Ints() << Bools() << Ints();
    QTest::newRow("first value without id") << Bodies{replyBody({QJsonObject{{"data", 1}}, boolEntry(outputMute("1"), true)})}
                                            << QStringList{"Value Object does not contain member: id"} << 0
                                            << Gains() << Ints() << Bools() << Ints();
    // As the only value, an id without a channel node, a non-numeric channel or channel 65 rejects
    // the body; inside a list, the same ids are only skipped.
    QTest::newRow("one mute without a channel")
        << Bodies{replyBody({boolEntry(kChannels + "Mute/Value", true)})}
        << QStringList{"Channel Index not found in Output result id: "} << 0 << Gains() << Ints() << Bools() << Ints();
    QTest::newRow("one gain of a channel that is no number")
        << Bodies{replyBody({floatEntry(outputGain("x"), 1.0)})}
        << QStringList{"Channel node in response's value id and a non-numeric id: Channel-x"} << 0 << Gains()
        << Ints() << Bools() << Ints();
    // 65 is the first channel past the last one taken, 64.
    QTest::newRow("one mute of channel 65")
        << Bodies{replyBody({boolEntry(outputMute("65"), true)})}
        << QStringList{"Channel number out of range in response id: "} << 0 << Gains() << Ints() << Bools() << Ints();

    // A value of the wrong kind is skipped: the last good one stays.
    QTest::newRow("one gain that is no number")
        << Bodies{replyBody({floatEntry(outputGain("0"), 0.5)}), replyBody({floatEntry(outputGain("0"), "loud")})}
        << QStringList{"Response JSON floatValue is NaN: "} << 2 << Gains{0.5} << Ints{90} << Bools() << Ints();
    // 0 is a number, not a bool, so channel 0 keeps true from the first body.
    QTest::newRow("one mute that is no bool")
        << Bodies{replyBody({boolEntry(outputMute("0"), true)}), replyBody({boolEntry(outputMute("0"), 0)})}
        << QStringList{"Response JSON boolValue is not a bool: "} << 2 << Gains() << Ints() << Bools{true} << Ints();
    // Each wrong-kind value in the second body is skipped with its own warning, while channel 1's
    // gain of 1.0 still lands: gains {0.5, 1.0}, levels {90, 100}.
    QTest::newRow("values of the wrong kind in a list")
        << Bodies{replyBody({floatEntry(outputGain("0"), 0.5), boolEntry(outputMute("0"), true), boolEntry(inputMute(0), true)}),
                  replyBody({floatEntry(outputGain("0"), QJsonValue()), boolEntry(outputMute("0"), "no"),
                             boolEntry(inputMute(0), 0), floatEntry(outputGain("1"), 1.0)})}
        << QStringList{"Response JSON floatValue is NaN: " + outputGain("0"),
                       "Response JSON boolValue is not a bool: " + outputMute("0"),
                       "Response JSON boolValue is not a bool: " + inputMute(0)}
        << 2 << Gains{0.5, 1.0} << Ints{90, 100} << Bools{true} << Ints{1};
    // Six bad entries each warn and are skipped: channel 2000000000 and input 65 are out of range,
    // y is no number, and an id of 4 is no string. Mutes of channels 1 and 0 still land, giving
    // {true, true}, with one broadcast.
    QTest::newRow("unusable entries of a list are skipped")
        << Bodies{replyBody({boolEntry(outputMute("1"), true), 7, QJsonObject{{"data", 1}}, QJsonObject{{"id", 4}},
                             boolEntry(outputMute("2000000000"), true), boolEntry(outputMute("y"), true),
                             boolEntry(inputMute(65), true), boolEntry(outputMute("0"), true)})}
        << QStringList{"Found non-object in GWX response value list.",
                       "Json object does not contain expected member: id",
                       "Json member is not a string: id",
                       "Channel number out of range in response id: ",
                       "Channel node in response's value id and a non-numeric id: ",
                       "Channel number out of range in response id: "}
        << 1 << Gains() << Ints() << Bools{true, true} << Ints();
}

void TestRestRepository::replyBodiesBecomeTheModel()
{
    QFETCH(Bodies, bodies);
    QFETCH(QStringList, warnings);
    QFETCH(int, broadcasts);
    QFETCH(Gains, gains);
    QFETCH(Ints, levels);
    QFETCH(Bools, outputMutes);
    QFETCH(Ints, inputMutes);

    GwxRestApiRepository repository;
    QSignalSpy broadcast(&repository, &GwxRestApiRepository::gwxRestPostSuccess);
    for (const QString& warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression('^' + QRegularExpression::escape(warning)));
    for (const QByteArray& body : bodies)
        repository.handleReply(body);

    QCOMPARE(broadcast.count(), broadcasts);
    const GwxRestModel& model = repository.model();
    QCOMPARE(model.outputGains, gains);
    QCOMPARE(model.outputGainLevels, levels);
    QCOMPARE(model.outputMutes, outputMutes);
    QCOMPARE(model.inputMutes, inputMutes);
    // The last broadcast must carry the same gains and mutes as the repository's model.
    if (broadcasts > 0) {
        const GwxRestModel sent = broadcast.last().at(0).value<GwxRestModel>();
        QCOMPARE(sent.outputGains, gains);
        QCOMPARE(sent.outputMutes, outputMutes);
        QCOMPARE(sent.inputMutes, inputMutes);
    }
}

// The device's answers to the poll reach the model through the REST client.
void TestRestRepository::pollRepliesUpdateTheModel()
{
    // Both reads of the start poll get this body, hence two broadcasts.
    m_pPeer->setResponseFor("x8-panel", 200,
                            replyBody({boolEntry(outputMute("1"), true), floatEntry(outputGain("1"), 0.5),
                                       boolEntry(inputMute(3), true)}));
    GwxRestApiRepository repository;
    QSignalSpy broadcast(&repository, &GwxRestApiRepository::gwxRestPostSuccess);
    repository.setIpAddress(m_pPeer->address());
    repository.startPolling();
    QTRY_COMPARE(broadcast.count(), 2);
    // Channel 1 and input 3 are counted from 0: mutes {false, true}, levels {0, 90}, inputs {0, 0,
    // 0, 1}.
    QCOMPARE(repository.model().outputMutes, Bools({false, true}));
    QCOMPARE(repository.model().outputGainLevels, Ints({0, 90}));
    QCOMPARE(repository.model().inputMutes, Ints({0, 0, 0, 1}));
}

void TestRestRepository::troubleIsToldWhenItBeginsAndEnds_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("firstWarning");
    // firstWarning is a regular expression that the first logged warning must contain.
    QTest::newRow("nobody at the port") << "refused" << "failed: .*\\(unreachable\\)$";
    QTest::newRow("accepts and never answers") << "silent" << "failed: .*\\(unreachable\\)$";
    QTest::newRow("server error") << "500" << "failed: .*Internal Server Error";
    // A megabyte of x: the warning shows the first 200 characters, an ellipsis and the total size.
    QTest::newRow("a megabyte that is no JSON") << "garbage"
                                                << "^sra.gwx: Invalid JSON Response from GWX API: x{200}\\.\\.\\. \\(1048576 bytes\\)$";
}

// A device in trouble at every poll is told of once when the trouble
// begins and once when it answers again, each line short; the failures
// still reach the repository every time.
void TestRestRepository::troubleIsToldWhenItBeginsAndEnds()
{
    QFETCH(QString, trouble);
    QFETCH(QString, firstWarning);
    // A loopback port with nothing bound to it; in the refused row it stays unbound until the
    // device comes back.
    const quint16 port = sra::test::closedLoopbackPort();
    FakeHttpPeer peer;
    // Every row but refused listens on that port from the start.
    if (trouble != "refused")
        QVERIFY(peer.listen(port));
    peer.setSilent(trouble == "silent");
    if (trouble == "500")
        peer.setResponse(500, "{}");
    if (trouble == "garbage")
        peer.setResponse(200, QByteArray(1024 * 1024, 'x'));

    // Collects the warnings logged during the test so their number and length can be checked.
    sra::test::WarningLog log;
    IRestAPIClient client;
    // Short only where the silence is the trouble: a megabyte on a loaded
    // machine may stall for longer between its pieces, and its time-out
    // would be a trouble of another kind.
    client.setTransferTimeout(trouble == "silent" ? 300 : 10000);
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    QSignalSpy succeeded(&client, &IRestAPIClient::apiCallSuccess);
    GwxRestApiRepository repository;
    QSignalSpy broadcast(&repository, &GwxRestApiRepository::gwxRestPostSuccess);
    repository.setRestClient(&client);
    repository.setIpAddress(QStringLiteral("127.0.0.1:%1").arg(port));
    // 50 ms polls give several failing polls quickly.
    repository.pollTimer().setInterval(50);
    QSignalSpy polls(&repository.pollTimer(), &QTimer::timeout);
    // Stops and waits until every read sent has had its outcome: two at
    // each start, two a poll. (A read that times out just as the device
    // comes back is a trouble of its own.)
    int starts = 0;
    const auto settle = [&] {
        repository.stopPolling();
        // Every read sent must settle: one start and three polls give 2 + 6 = 8 outcomes.
        const int reads = 2 * starts + 2 * int(polls.count());
        return QTest::qWaitFor([&] { return failed.count() + succeeded.count() == reads; }, 10000);
    };
    ++starts;
    repository.startPolling();
    // Six failures, at least three polls' worth, happen while the trouble lasts.
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() >= 6, 10000);
    QVERIFY(settle());

    // The device comes back with a usable poll reply; the refused row only now starts listening on
    // the same port.
    peer.setResponse(200, sra::test::GwxAmplifierLink::pollReply());
    if (trouble == "refused")
        QVERIFY(peer.listen(port));
    peer.setSilent(false);
    ++starts;
    repository.startPolling();
    // Two broadcasts show the reads succeed again; starts is now 2 for settle's count.
    QTRY_VERIFY_WITH_TIMEOUT(broadcast.count() >= 2, 10000);
    QVERIFY(settle());

    const QStringList warnings = log.warnings();
    // Two warnings over all those failures and recoveries: one as the trouble begins, one as the
    // API answers again.
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings.at(0).contains(QRegularExpression(firstWarning)), qPrintable(warnings.at(0)));
    QCOMPARE(warnings.at(1), QStringLiteral("sra.gwx: GWX API at http://127.0.0.1:%1/am answers again.").arg(port));
    // Even with the megabyte body, every logged line stays under 1000 characters.
    QVERIFY(log.longestMessage() < 1000);
}

SRA_TEST_MAIN(TestRestRepository)
#include "tst_restrepository.moc"
