#include "FakeHttpPeer.h"
#include "GwxRestApiRepository.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>

using sra::test::FakeHttpPeer;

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
    QVERIFY(!m_pPeer->waitForRequests(1, 200));
    QCOMPARE(m_pPeer->connectionCount(), 0);
}

void TestRestRepository::startPollingReadsBothSubtreesAtOnce()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    repository.startPolling();
    QVERIFY(repository.isPolling());
    QVERIFY(m_pPeer->waitForRequests(2, 2000)); // long before the first 5000 ms time-out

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
    QVERIFY(m_pPeer->waitForRequests(6));
    const QStringList ids = readIds(m_pPeer->requests()).mid(0, 6);
    for (int pair = 0; pair < 3; ++pair)
        QCOMPARE(sorted(ids.mid(pair * 2, 2)), sorted({kOutputChannels, kInputMatrix}));
}

void TestRestRepository::startPollingAgainRestartsThePeriod()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    repository.startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    repository.startPolling();
    QVERIFY(m_pPeer->waitForRequests(4, 2000));
    QVERIFY(repository.isPolling());
    QVERIFY(repository.pollTimer().remainingTime() > 3000);
}

void TestRestRepository::stopPollingStopsTheReads()
{
    GwxRestApiRepository repository;
    repository.setIpAddress(m_pPeer->address());
    repository.pollTimer().setInterval(20);
    repository.startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    repository.stopPolling();
    QVERIFY(!repository.isPolling());
    // Replies and requests already under way settle; nothing new follows.
    QTest::qWait(100);
    const int settled = m_pPeer->requestCount();
    QVERIFY(!m_pPeer->waitForRequests(settled + 1, 200));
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

void TestRestRepository::destroyingWhileRequestsAreInFlight()
{
    m_pPeer->setSilent(true);
    auto* pRepository = new GwxRestApiRepository;
    QSignalSpy errors(pRepository, &GwxRestApiRepository::gwxRestReplyError);
    pRepository->setIpAddress(m_pPeer->address());
    pRepository->startPolling();
    QVERIFY(m_pPeer->waitForRequests(2));
    delete pRepository;
    QTest::qWait(50);
    QCOMPARE(errors.count(), 0);
}

SRA_TEST_MAIN(TestRestRepository)
#include "tst_restrepository.moc"
