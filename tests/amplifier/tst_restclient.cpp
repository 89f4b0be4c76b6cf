#include "FakeHttpPeer.h"
#include "IRestAPIClient.h"
#include "LoopbackPorts.h"
#include "Sentinels.h"
#include "TestEnvironment.h"
#include "WarningLog.h"
#include "coreString.h"

#include <QJsonObject>
#include <QSignalSpy>

using sra::test::closedLoopbackPort;
using sra::test::FakeHttpPeer;
using sra::test::restRoundTrip;
using sra::test::WarningLog;

namespace {

QJsonDocument sampleRequest()
{
    return IRestAPIClient::buildEnvelope(
        QStringLiteral("SRA-BackupStategyMode"), QStringLiteral("READ"),
        QJsonArray{QJsonObject{{"id", "/Device/Audio/Presets/Live/Generals/Standby/Value"}}});
}

// What came back through one post: each callback's calls, in order.
struct Outcome
{
    QList<QJsonDocument> successes;
    QStringList failures;

    IRestAPIClient::SuccessCallback onSuccess()
    {
        return [this](const QJsonDocument& reply) { successes << reply; };
    }
    IRestAPIClient::FailureCallback onFailure()
    {
        return [this](const QString& text) { failures << text; };
    }
    int calls() const { return successes.size() + failures.size(); }
};

} // namespace

class TestRestClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endpointUrl_data();
    void endpointUrl();
    void postSendsTheAmplifierRequestForm();
    void replyOutcome_data();
    void replyOutcome();
    void refusedConnectionIsReportedOnce();
    void concurrentFailuresAreEachReported();
    void silentDeviceFailsAfterTheTransferTimeout();
    void destroyingTheClientDropsRequestsInFlight();
    void oversizedReplyIsDroppedAsItArrives_data();
    void oversizedReplyIsDroppedAsItArrives();

private:
    FakeHttpPeer* m_pPeer = nullptr;
};

void TestRestClient::init()
{
    m_pPeer = new FakeHttpPeer;
    QVERIFY(m_pPeer->listen());
}

void TestRestClient::cleanup()
{
    delete m_pPeer;
    m_pPeer = nullptr;
}

void TestRestClient::endpointUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::newRow("device address") << "192.168.0.1" << "http://192.168.0.1:80/am";
    QTest::newRow("address with port") << "127.0.0.1:54321" << "http://127.0.0.1:54321/am";
}

void TestRestClient::endpointUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    QCOMPARE(IRestAPIClient::endpointUrl(address).toString(), url);
}

void TestRestClient::postSendsTheAmplifierRequestForm()
{
    IRestAPIClient client;
    Outcome outcome;
    client.post(m_pPeer->address(), sampleRequest(), outcome.onSuccess(), outcome.onFailure());
    QVERIFY(m_pPeer->waitForRequests(1));

    const FakeHttpPeer::Request request = m_pPeer->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/am"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(request.headers.value("authorization"), QByteArray("Basic cXVpbGxmZXJuOnF1aWxsZmVybg=="));
    QCOMPARE(request.body, sampleRequest().toJson(QJsonDocument::Indented));

    const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(envelope.value("clientId").toString(), QStringLiteral("SRA-BackupStategyMode"));
    QCOMPARE(envelope.value("payload")["type"].toString(), QStringLiteral("ACTION"));
    QCOMPARE(envelope.value("payload")["action"]["type"].toString(), QStringLiteral("READ"));
    QCOMPARE(envelope.value("payload")["action"]["values"].toArray().size(), 1);

    QTRY_COMPARE(outcome.calls(), 1);
}

void TestRestClient::replyOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("failurePrefix");

    const QString network = IDS_NETWORK_ERROR;
    const QString parsing = IDS_JSON_PARSING_ERROR_RECEIVED;
    QTest::newRow("reply object") << 200 << QByteArray(R"({"clientId":"SRA-X","payload":{}})") << true << QString();
    QTest::newRow("empty object") << 200 << QByteArray("{}") << true << QString();
    QTest::newRow("array") << 200 << QByteArray("[]") << false << parsing;
    QTest::newRow("not json") << 200 << QByteArray("<html>busy</html>") << false << parsing;
    QTest::newRow("empty body") << 200 << QByteArray() << false << parsing;
    QTest::newRow("server error") << 500 << QByteArray("{}") << false << network;
    QTest::newRow("refused login") << 401 << QByteArray("{}") << false << network;
}

void TestRestClient::replyOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, succeeds);
    QFETCH(QString, failurePrefix);

    m_pPeer->setResponse(status, body);
    IRestAPIClient client;
    QSignalSpy succeeded(&client, &IRestAPIClient::apiCallSuccess);
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    Outcome outcome;
    client.post(m_pPeer->address(), sampleRequest(), outcome.onSuccess(), outcome.onFailure());
    QTRY_COMPARE(outcome.calls(), 1);
    const int signalsOfTheRequest = succeeded.count() + failed.count();
    // A second report of the same reply would come before a later reply.
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));

    QCOMPARE(outcome.calls(), 1);
    QCOMPARE(signalsOfTheRequest, 1);
    if (succeeds) {
        QCOMPARE(outcome.successes.at(0), QJsonDocument::fromJson(body));
        QCOMPARE(succeeded.count(), 2);
        QCOMPARE(failed.count(), 0);
    } else {
        QVERIFY2(outcome.failures.at(0).startsWith(failurePrefix), qPrintable(outcome.failures.at(0)));
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.at(0).at(0).toString(), outcome.failures.at(0));
        QCOMPARE(succeeded.count(), 0);
    }
}

void TestRestClient::refusedConnectionIsReportedOnce()
{
    IRestAPIClient client;
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    Outcome outcome;
    client.post(QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()), sampleRequest(),
                outcome.onSuccess(), outcome.onFailure());
    QTRY_COMPARE(outcome.failures.size(), 1);
    QCOMPARE(failed.count(), 1);
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    QCOMPARE(outcome.calls(), 1);
    QCOMPARE(failed.count(), 1);
    QVERIFY(outcome.failures.at(0).startsWith(IDS_NETWORK_ERROR));
}

void TestRestClient::concurrentFailuresAreEachReported()
{
    // One caller's failure must not silence another's: a lost report leaves
    // whoever waits on it waiting for ever.
    IRestAPIClient client;
    Outcome first;
    Outcome second;
    const QString unreachable = QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort());
    client.post(unreachable, sampleRequest(), first.onSuccess(), first.onFailure());
    client.post(unreachable, sampleRequest(), second.onSuccess(), second.onFailure());
    QTRY_COMPARE(first.failures.size(), 1);
    QTRY_COMPARE(second.failures.size(), 1);
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    QCOMPARE(first.calls() + second.calls(), 2);
}

void TestRestClient::silentDeviceFailsAfterTheTransferTimeout()
{
    m_pPeer->setSilent(true);
    IRestAPIClient client;
    client.setTransferTimeout(200);
    Outcome outcome;
    client.post(m_pPeer->address(), sampleRequest(), outcome.onSuccess(), outcome.onFailure());
    QVERIFY(m_pPeer->waitForRequests(1));
    QTRY_COMPARE_WITH_TIMEOUT(outcome.failures.size(), 1, 5000);
    QVERIFY(outcome.failures.at(0).startsWith(IDS_NETWORK_ERROR));
}

void TestRestClient::destroyingTheClientDropsRequestsInFlight()
{
    m_pPeer->setSilent(true);
    Outcome outcome;
    auto* pClient = new IRestAPIClient;
    pClient->post(m_pPeer->address(), sampleRequest(), outcome.onSuccess(), outcome.onFailure());
    QVERIFY(m_pPeer->waitForRequests(1));
    delete pClient;
    // Whatever the request left behind has had its turn once a later
    // request is answered.
    m_pPeer->setSilent(false);
    QVERIFY(restRoundTrip(m_pPeer->address()));
    QCOMPARE(outcome.calls(), 0);
}

void TestRestClient::oversizedReplyIsDroppedAsItArrives_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("announced");
    const qint64 mebibyte = 1024 * 1024;
    QTest::newRow("128 MiB, its length announced") << 128 * mebibyte << true;
    QTest::newRow("128 MiB, ended by closing") << 128 * mebibyte << false;
    QTest::newRow("a byte over the bound") << IRestAPIClient::kMaxReplyBytes + 1 << false;
}

// The client stops taking the body once it passes the bound: one failure
// and one warning for the request, and the next request is answered.
void TestRestClient::oversizedReplyIsDroppedAsItArrives()
{
    QFETCH(qint64, length);
    QFETCH(bool, announced);
    WarningLog log;
    m_pPeer->setStreamedResponse(length, announced);
    IRestAPIClient client;
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    Outcome outcome;
    client.post(m_pPeer->address(), sampleRequest(), outcome.onSuccess(), outcome.onFailure());
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls(), 1, 20000);
    QCOMPARE(outcome.failures, QStringList{IDS_UNKNOWN_RECEIVED});
    QTRY_VERIFY(m_pPeer->streamStopped());
    // The reply's buffer and what the sockets hold between the two.
    const qint64 slack = 8 * 1024 * 1024;
    QVERIFY2(m_pPeer->streamedBytes() < 2 * IRestAPIClient::kMaxReplyBytes + slack,
             qPrintable(QString::number(m_pPeer->streamedBytes())));

    m_pPeer->setStreamedResponse(0, false);
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    QCOMPARE(outcome.calls(), 1);
    QCOMPARE(failed.count(), 1);
    const QStringList warnings = log.warnings();
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings.at(0).endsWith(QStringLiteral("/am over 4194304 bytes dropped.")), qPrintable(warnings.at(0)));
    QVERIFY2(warnings.at(1).endsWith(QStringLiteral("/am answers again.")), qPrintable(warnings.at(1)));
}

SRA_TEST_MAIN(TestRestClient)
#include "tst_restclient.moc"
