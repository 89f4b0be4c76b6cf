#include "FakeHttpPeer.h"
#include "GwxRestApiRepository.h"
#include "IRestAPIClient.h"
#include "Sentinels.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTimer>

using sra::test::FakeHttpPeer;
using sra::test::pollStaysStopped;
using sra::test::restRoundTrip;

namespace {

const QString kOutputChannels = QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/");
const QString kInputMatrix = QStringLiteral("/Device/Audio/Presets/Live/InputMatrix");

// The id each request read, in arrival order. Every request must be the
// repository's single-value READ; anything else fails the test.
QStringList readIds(const QList<FakeHttpPeer::Request>& requests)
{
    QStringList ids;
    for (const FakeHttpPeer::Request& request : requests) {
        const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
        const QJsonObject action = envelope.value("payload")["action"].toObject();
        const QJsonArray values = action.value("values").toArray();
        if (request.method != "POST" || request.path != "/am"
            || envelope.value("clientId").toString() != QLatin1String("x8-panel")
            || envelope.value("payload")["type"].toString() != QLatin1String("ACTION")
            || action.value("type").toString() != QLatin1String("READ") || values.size() != 1
            || values.at(0).toObject().keys() != QStringList{QStringLiteral("id")}) {
            ids << QStringLiteral("unexpected request: ") + QString::fromUtf8(request.body);
            continue;
        }
        ids << values.at(0)["id"].toString();
    }
    return ids;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestRestRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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

private:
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
    QCOMPARE(repository.pollTimer().interval(), 5000);
    QVERIFY(!repository.pollTimer().isSingleShot());
    QVERIFY(!repository.isPolling());
    // A read asked for now comes first and alone.
    repository.readInputMatrix();
    QVERIFY(m_pPeer->waitForRequests(1));
    QCOMPARE(readIds(m_pPeer->requests()), QStringList{kInputMatrix});
    QCOMPARE(m_pPeer->connectionCount(), 1);
}

void TestRestRepository::startPollingReadsBothSubtreesAtOnce()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    repository.startPolling();
    QVERIFY(repository.isPolling());
    QVERIFY(m_pPeer->waitForRequests(2));
    QVERIFY(ticks.isEmpty()); // before the first time-out

    const QList<FakeHttpPeer::Request> requests = m_pPeer->requests();
    QCOMPARE(sorted(readIds(requests)), sorted({kOutputChannels, kInputMatrix}));
    for (const FakeHttpPeer::Request& request : requests) {
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(request.headers.value("authorization"), QByteArray("Basic cXVpbGxmZXJuOnF1aWxsZmVybg=="));
        QCOMPARE(request.body, QJsonDocument::fromJson(request.body).toJson(QJsonDocument::Indented));
    }
}

void TestRestRepository::eachTimeOutReadsBothAgain()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    repository.pollTimer().setInterval(50);
    repository.startPolling();
    QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    QTRY_VERIFY(ticks.count() >= 2);
    repository.stopPolling();
    // Requests of one poll may overtake those of the one before on their
    // way; counted together, each poll read both subtrees.
    const int polls = 1 + ticks.count();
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
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1000);
    QSignalSpy ticks(&poll, &QTimer::timeout);
    repository.startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    QTRY_VERIFY(poll.remainingTime() <= poll.interval() / 2);

    // A sentinel of three quarters of a period, started as polling starts
    // again: a poll that kept its old period is due within half a period
    // and fires first; a restarted one is due a quarter after the sentinel.
    QTimer sentinel;
    sentinel.setTimerType(Qt::PreciseTimer);
    sentinel.setSingleShot(true);
    QSignalSpy sentinelFired(&sentinel, &QTimer::timeout);
    sentinel.start(poll.interval() * 3 / 4);
    const int ticksBefore = ticks.count();
    repository.startPolling();
    QVERIFY(sentinelFired.wait());
    QCOMPARE(ticks.count(), ticksBefore);
    QVERIFY(repository.isPolling());
    // The start read both subtrees at once.
    QVERIFY(m_pPeer->waitForRequests(2 * (2 + ticksBefore)));
}

void TestRestRepository::stopPollingStopsTheReads()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    repository.pollTimer().setInterval(20);
    QSignalSpy ticks(&repository.pollTimer(), &QTimer::timeout);
    repository.startPolling();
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
    QTest::ignoreMessage(QtWarningMsg, "Trying to POST while GWX IP is not set.");
    QTest::ignoreMessage(QtWarningMsg, "Trying to POST while GWX IP is not set.");
    repository.startPolling();
    QCOMPARE(m_pPeer->connectionCount(), 0);

    repository.setIpAddress(m_pPeer->address());
    QVERIFY(m_pPeer->waitForRequests(2));
    QCOMPARE(sorted(readIds(m_pPeer->requests().mid(0, 2))), sorted({kOutputChannels, kInputMatrix}));
}

void TestRestRepository::failedReplyIsReportedAndLeavesTheModel()
{
    m_pPeer->setResponse(500, "{}");
    GwxRestApiRepository repository;
    QSignalSpy errors(&repository, &GwxRestApiRepository::gwxRestReplyError);
    QSignalSpy successes(&repository, &GwxRestApiRepository::gwxRestPostSuccess);
    repository.setIpAddress(m_pPeer->address());
    repository.readInputMatrix();
    QVERIFY(errors.wait());
    QCOMPARE(errors.at(0).at(1).value<QNetworkReply::NetworkError>(),
             QNetworkReply::InternalServerError);
    QVERIFY(!errors.at(0).at(0).toString().isEmpty());
    QCOMPARE(successes.count(), 0);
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
    QTRY_COMPARE(answered.count(), 2);
    QCOMPARE(sorted(readIds(m_pPeer->requests())), sorted({kOutputChannels, kInputMatrix}));
    QVERIFY(repository.findChildren<QNetworkAccessManager*>().isEmpty());
    QVERIFY(repository.findChildren<IRestAPIClient*>().isEmpty());
}

void TestRestRepository::failureThroughAGivenClientIsReported_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("code");

    QTest::newRow("server error") << 500 << QByteArray("{}") << true
                                  << int(QNetworkReply::InternalServerError);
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
    m_pPeer->setSilent(true);
    IRestAPIClient client;
    client.setTransferTimeout(1000);
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    auto* pRepository = new GwxRestApiRepository;
    QSignalSpy errors(pRepository, &GwxRestApiRepository::gwxRestReplyError);
    pRepository->setRestClient(&client);
    pRepository->setIpAddress(m_pPeer->address());
    pRepository->startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    delete pRepository;

    // The client gives up on both once the silent device's time is up.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 10000);
    QCOMPARE(errors.count(), 0);
}

void TestRestRepository::destroyingWhileRequestsAreInFlight()
{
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
    QVERIFY(restRoundTrip(m_pPeer->address()));
    QCOMPARE(errors.count(), 0);
}

SRA_TEST_MAIN(TestRestRepository)
#include "tst_restrepository.moc"
