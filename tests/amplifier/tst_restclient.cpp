/*
 * Tests an HTTP JSON client against local fake devices. Each test posts an envelope built by
 * IRestAPIClient::buildEnvelope to a loopback FakeHttpPeer, a closed port or a StreamingHttpPeer.
 * It records the result through the success and failure callbacks in an Outcome, and through the
 * client's signals with QSignalSpy. init makes and starts a fresh peer before each test function
 * and cleanup deletes it, so no test sees another's requests. Many tests end with restRoundTrip,
 * so that counts taken afterwards show each request was reported exactly once.
 */
#include "FakeHttpPeer.h"
#include "IRestAPIClient.h"
#include "LoopbackPorts.h"
#include "Sentinels.h"
#include "StalledClient.h"
#include "StreamingHttpPeer.h"
#include "TestEnvironment.h"
#include "WarningLog.h"
#include "coreString.h"

#include <QJsonObject>
#include <QSignalSpy>

using sra::test::closedLoopbackPort;
using sra::test::FakeHttpPeer;
using sra::test::restRoundTrip;
using sra::test::StreamingHttpPeer;
using sra::test::takenByStalledClient;
using sra::test::WarningLog;

namespace {

// Builds a READ envelope with one value entry. The wire-form test compares the sent body against a
// second call of this function, so it must give the same document every time.
QJsonDocument sampleRequest()
{
    return IRestAPIClient::buildEnvelope(
        QStringLiteral("SRA-BackupStategyMode"), QStringLiteral("READ"),
        QJsonArray{QJsonObject{{"id", "/Device/Audio/Presets/Live/Generals/Standby/Value"}}});
}

// What came back through one post: each callback's calls, in order.
struct Outcome
{
    // Replies delivered to the success callback, in the order they came.
    QList<QJsonDocument> successes;
    // Texts delivered to the failure callback, in the order they came.
    QStringList failures;

    // The lambdas capture this, so the Outcome must outlive every callback the client may still
    // run; each test keeps its Outcome on the stack for the whole test.
    IRestAPIClient::SuccessCallback onSuccess()
    {
        return [this](const QJsonDocument& reply) { successes << reply; };
    }
    IRestAPIClient::FailureCallback onFailure()
    {
        return [this](const QString& text) { failures << text; };
    }
    // Tests expect this to be exactly 1 per post, or 0 when the client was destroyed before the
    // reply.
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
    void replyIsBoundedWhereItIsRead_data();
    void replyIsBoundedWhereItIsRead();

private:
    // Owned by the test object and replaced for each test function by init and cleanup.
    FakeHttpPeer* m_pPeer = nullptr;
};

void TestRestClient::init()
{
    m_pPeer = new FakeHttpPeer;
    // A peer that cannot listen fails the test here, before any post is made.
    QVERIFY(m_pPeer->listen());
}

void TestRestClient::cleanup()
{
    // Qt Test calls cleanup after every test function, including failed ones, so the peer never
    // leaks into the next test.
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
    // The body must match the indented serialisation byte for byte, not just be an equal JSON
    // value.
    QCOMPARE(request.body, sampleRequest().toJson(QJsonDocument::Indented));

    const QJsonObject envelope = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(envelope.value("clientId").toString(), QStringLiteral("SRA-BackupStategyMode"));
    // The payload type is ACTION; the READ passed to buildEnvelope appears one level down, as the
    // action type.
    QCOMPARE(envelope.value("payload")["type"].toString(), QStringLiteral("ACTION"));
    QCOMPARE(envelope.value("payload")["action"]["type"].toString(), QStringLiteral("READ"));
    QCOMPARE(envelope.value("payload")["action"]["values"].toArray().size(), 1);

    // Even with the peer's default response, exactly one callback must run, so no request is left
    // pending when the client goes out of scope.
    QTRY_COMPARE(outcome.calls(), 1);
}

void TestRestClient::replyOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("failurePrefix");

    // These are matched with startsWith, so failure texts may carry detail after the prefix.
    const QString network = IDS_NETWORK_ERROR;
    const QString parsing = IDS_JSON_PARSING_ERROR_RECEIVED;
    QTest::newRow("reply object") << 200 << QByteArray(R"({"clientId":"SRA-X","payload":{}})") << true << QString();
    QTest::newRow("empty object") << 200 << QByteArray("{}") << true << QString();
    // A top-level array is valid JSON but not an object, so it fails as a parsing error, while
    // "{}" succeeds.
    QTest::newRow("array") << 200 << QByteArray("[]") << false << parsing;
    QTest::newRow("not json") << 200 << QByteArray("<html>busy</html>") << false << parsing;
    QTest::newRow("empty body") << 200 << QByteArray() << false << parsing;
    // A non-2xx status fails as a network error even when the body is a valid object.
    QTest::newRow("server error") << 500 << QByteArray("{}") << false << network;
    QTest::newRow("refused login") << 401 << QByteArray("{}") << false << network;
    // Read whole, then judged for what it is.
    const qint64 bound = IRestAPIClient::kMaxReplyBytes;
    // bound - 2 spaces plus "[]" is exactly bound bytes, so it is read whole and fails on parsing.
    // The next row is bound + 1 bytes holding a valid object, yet fails as too large.
    QTest::newRow("body at the size bound") << 200 << QByteArray(bound - 2, ' ') + "[]" << false << parsing;
    QTest::newRow("body a byte over the size bound")
        << 200 << QByteArray(bound - 1, ' ') + "{}" << false << IRestAPIClient::tooLargeFailure();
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
    // The signal count is taken before the round trip, which adds signals of its own.
    QTRY_COMPARE(outcome.calls(), 1);
    const int signalsOfTheRequest = succeeded.count() + failed.count();
    // A second report of the same reply would come before a later reply.
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));

    QCOMPARE(outcome.calls(), 1);
    QCOMPARE(signalsOfTheRequest, 1);
    if (succeeds) {
        QCOMPARE(outcome.successes.at(0), QJsonDocument::fromJson(body));
        // The peer still answers with this row's status and body, so the round trip's own request
        // adds a second signal of the same kind.
        QCOMPARE(succeeded.count(), 2);
        QCOMPARE(failed.count(), 0);
    } else {
        QVERIFY2(outcome.failures.at(0).startsWith(failurePrefix), qPrintable(outcome.failures.at(0)));
        QCOMPARE(failed.count(), 2);
        // The signal must carry the same text the failure callback got.
        QCOMPARE(failed.at(0).at(0).toString(), outcome.failures.at(0));
        QCOMPARE(succeeded.count(), 0);
    }
}

void TestRestClient::refusedConnectionIsReportedOnce()
{
    IRestAPIClient client;
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    Outcome outcome;
    // closedLoopbackPort names a port with nothing listening, so the connection is refused.
    client.post(QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()), sampleRequest(),
                outcome.onSuccess(), outcome.onFailure());
    QTRY_COMPARE(outcome.failures.size(), 1);
    QCOMPARE(failed.count(), 1);
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    QCOMPARE(outcome.calls(), 1);
    // Still one after the round trip, so the refusal was not reported again later.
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
    // Both posts target the same unreachable address at once; each must get its own failure.
    client.post(unreachable, sampleRequest(), second.onSuccess(), second.onFailure());
    QTRY_COMPARE(first.failures.size(), 1);
    QTRY_COMPARE(second.failures.size(), 1);
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    // Exactly one call per Outcome, with no duplicates.
    QCOMPARE(first.calls() + second.calls(), 2);
}

void TestRestClient::silentDeviceFailsAfterTheTransferTimeout()
{
    // A silent peer takes the request but never answers.
    m_pPeer->setSilent(true);
    IRestAPIClient client;
    // The 5000 ms wait below is far above this 200 ms timeout, so the failure must come from the
    // client's timeout.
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
    // The client is deleted while its request is still unanswered.
    delete pClient;
    // Whatever the request left behind has had its turn once a later
    // request is answered.
    m_pPeer->setSilent(false);
    QVERIFY(restRoundTrip(m_pPeer->address()));
    // No callback ran after the client was gone, so its captured Outcome was never touched.
    QCOMPARE(outcome.calls(), 0);
}

void TestRestClient::replyIsBoundedWhereItIsRead_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<StreamingHttpPeer::BodyEnd>("end");
    QTest::addColumn<QString>("warning");

    using End = StreamingHttpPeer::BodyEnd;
    // Warning for bodies whose length is not known in advance, so the client can only say the
    // bound was passed.
    const QString cut = QStringLiteral("/am too large (over 4194304 bytes); dropped.");
    const struct
    {
        const char* name;
        qint64 length;
    } sizes[] = {{"128 MiB", qint64(128) << 20}, {"1 GiB", qint64(1) << 30}};
    for (const auto& size : sizes) {
        QTest::addRow("%s, its length announced", size.name)
            << size.length << End::Announced
            << QStringLiteral("/am too large (%1 bytes announced); dropped.").arg(size.length);
        QTest::addRow("%s, chunked", size.name) << size.length << End::Chunked << cut;
        QTest::addRow("%s, ended by closing", size.name) << size.length << End::ByClosing << cut;
    }
    // The smallest oversized body, one byte past the bound, for the chunked case.
    QTest::newRow("a byte over the bound, chunked") << IRestAPIClient::kMaxReplyBytes + 1 << End::Chunked << cut;
}

// Whatever the load, a device that answers more than the bound makes the
// program hold at most about twice the bound: while the client's thread is
// stalled its network thread takes at most the bound ahead of it, and the
// client takes the body up to the bound. The request gets one failure and
// one warning, and the next is answered.
void TestRestClient::replyIsBoundedWhereItIsRead()
{
    QFETCH(qint64, length);
    QFETCH(StreamingHttpPeer::BodyEnd, end);
    QFETCH(QString, warning);

    StreamingHttpPeer device(length, end);
    IRestAPIClient client;
    WarningLog log;
    QSignalSpy failed(&client, &IRestAPIClient::apiCallFailed);
    Outcome outcome;
    Outcome sentinel;
    client.post(device.address(), sampleRequest(), outcome.onSuccess(), outcome.onFailure());
    // The sentinel is queued behind the oversized request; its later success shows the client
    // still serves requests after dropping one.
    client.post(device.address(), QJsonDocument(QJsonObject{{"clientId", "sentinel"}}), sentinel.onSuccess(),
                sentinel.onFailure());
    // Both requests must reach the device before the stalled client is measured.
    QTRY_COMPARE(device.requestCount(), 2);

    const qint64 taken = takenByStalledClient(device, IRestAPIClient::kMaxReplyBytes);
    // A negative value or one above the bound fails, and the message shows the measured count.
    QVERIFY2(taken >= 0 && taken <= IRestAPIClient::kMaxReplyBytes,
             qPrintable(QStringLiteral("taken ahead of the client: %1 bytes").arg(taken)));

    device.endSentinel();
    // The long wait allows time to read an oversized body up to the bound before the failure is
    // reported.
    QTRY_COMPARE_WITH_TIMEOUT(outcome.calls(), 1, 30000);
    QCOMPARE(outcome.failures, QStringList{IRestAPIClient::tooLargeFailure()});
    QTRY_COMPARE(sentinel.successes.size(), 1);
    // A later round trip must bring no second report for the dropped request.
    QVERIFY(restRoundTrip(m_pPeer->address(), &client));
    QCOMPARE(outcome.calls(), 1);
    QCOMPARE(failed.count(), 1);
    const QStringList warnings = log.warnings();
    // Exactly two warnings: the drop of the oversized reply and the notice that /am answers again.
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings.at(0).endsWith(warning), qPrintable(warnings.at(0)));
    QVERIFY2(warnings.at(1).endsWith(QStringLiteral("/am answers again.")), qPrintable(warnings.at(1)));
}

SRA_TEST_MAIN(TestRestClient)
#include "tst_restclient.moc"
