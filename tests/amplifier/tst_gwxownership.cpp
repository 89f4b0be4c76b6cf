#include "DestructionLog.h"
#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "GwxAmplifierServices.h"
#include "GwxModelRepository.h"
#include "GwxRestApiRepository.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"
#include "Sentinels.h"
#include "TestEnvironment.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

using sra::test::DestructionLog;
using sra::test::FakeHttpPeer;
using sra::test::FakeWebSocketPeer;
using sra::test::pollStaysStopped;
using sra::test::restRoundTrip;

// The amplifier services of one GWX device, as its device node holds them:
// the socket goes to one fake and the REST poll to another.
class TestGwxOwnership : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buildingSendsNothing();
    void onlineOpensAndPollsOfflineClosesAndStops();
    void destroyingFreesEverythingOnce_data();
    void destroyingFreesEverythingOnce();

private:
    // Services set up for the two fakes, as a design read leaves them.
    void setUp(GwxAmplifierServices& services);

    FakeWebSocketPeer* m_pSocketPeer = nullptr;
    FakeHttpPeer* m_pHttpPeer = nullptr;
};

void TestGwxOwnership::init()
{
    m_pSocketPeer = new FakeWebSocketPeer;
    m_pHttpPeer = new FakeHttpPeer;
    QVERIFY(m_pSocketPeer->listen());
    QVERIFY(m_pHttpPeer->listen());
}

void TestGwxOwnership::cleanup()
{
    delete m_pSocketPeer;
    delete m_pHttpPeer;
    m_pSocketPeer = nullptr;
    m_pHttpPeer = nullptr;
}

void TestGwxOwnership::setUp(GwxAmplifierServices& services)
{
    services.setAddress(m_pSocketPeer->address());
    services.setUp();
    services.restRepository()->setIpAddress(m_pHttpPeer->address());
}

void TestGwxOwnership::buildingSendsNothing()
{
    GwxAmplifierServices services;
    setUp(services);
    PGWXProtocol* pProtocol = services.gwxProtocol();
    QVERIFY(pProtocol);
    QCOMPARE(pProtocol->webSocketClient(), services.webSocketClient());
    QCOMPARE(services.modelRepository()->webSocketClient(), services.webSocketClient());
    QVERIFY(!services.restRepository()->isPolling());
    QVERIFY(!services.modelRepository()->isWebSocketConnected());
    QVERIFY(services.webSocketClient()->url().isEmpty());

    // A request of the test's own through the device's REST client comes
    // alone, and by then nothing reached the socket either.
    QVERIFY(restRoundTrip(m_pHttpPeer->address(), pProtocol->restClient()));
    QCOMPARE(m_pHttpPeer->requestCount(), 1);
    QCOMPARE(m_pHttpPeer->connectionCount(), 1);
    QCOMPARE(m_pSocketPeer->connectionCount(), 0);
}

void TestGwxOwnership::onlineOpensAndPollsOfflineClosesAndStops()
{
    GwxAmplifierServices services;
    setUp(services);
    GwxRestApiRepository& rest = *services.restRepository();
    rest.pollTimer().setInterval(20);
    QSignalSpy ticks(&rest.pollTimer(), &QTimer::timeout);
    // The poll goes through the device's one REST client.
    QSignalSpy answered(services.gwxProtocol()->restClient(), &IRestAPIClient::apiCallSuccess);

    services.start();
    QVERIFY(rest.isPolling());
    QVERIFY(m_pSocketPeer->waitForOpenConnection(1));
    QCOMPARE(m_pSocketPeer->requestPaths(), QStringList{QStringLiteral("/socket.io")});
    QVERIFY(ticks.wait());
    QVERIFY(m_pHttpPeer->waitForRequests(4)); // the first pair and one time-out
    QTRY_VERIFY(answered.count() >= 4);

    // Due at every turn of the event loop from now on, unless stopped.
    rest.pollTimer().setInterval(0);
    services.stop();
    QVERIFY(!services.modelRepository()->isWebSocketConnected());
    QVERIFY(m_pSocketPeer->waitForClosed(1));
    QCOMPARE(m_pSocketPeer->closeCodes(), QList<int>{1000});
    const int readsSent = 2 * (1 + ticks.count());
    QVERIFY(pollStaysStopped(rest, *m_pHttpPeer, readsSent));

    // Online again: the same objects open and poll once more.
    rest.pollTimer().setInterval(GwxRestApiRepository::kPollIntervalMs);
    services.start();
    QVERIFY(m_pSocketPeer->waitForOpenConnection(2));
    QVERIFY(m_pHttpPeer->waitForRequests(readsSent + 3));
    QCOMPARE(m_pSocketPeer->connectionCount(), 2);
}

void TestGwxOwnership::destroyingFreesEverythingOnce_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("silentDevice");
    QTest::addColumn<bool>("framesUnderWay");
    QTest::addColumn<bool>("insideEventLoop");

    QTest::newRow("never online") << false << false << false << false;
    QTest::newRow("online, replies coming") << true << false << false << false;
    QTest::newRow("online, requests unanswered") << true << true << false << false;
    QTest::newRow("online, frames under way") << true << false << true << false;
    QTest::newRow("inside the event loop") << false << false << false << true;
    QTest::newRow("online, inside the event loop") << true << true << true << true;
}

void TestGwxOwnership::destroyingFreesEverythingOnce()
{
    QFETCH(bool, online);
    QFETCH(bool, silentDevice);
    QFETCH(bool, framesUnderWay);
    QFETCH(bool, insideEventLoop);

    m_pHttpPeer->setSilent(silentDevice);
    auto* pServices = new GwxAmplifierServices;
    setUp(*pServices);
    DestructionLog log;
    log.watch(pServices->gwxProtocol(), "protocol");
    log.watch(pServices->gwxProtocol()->restClient(), "rest client");
    log.watch(pServices->webSocketClient(), "websocket client");
    log.watch(pServices->modelRepository(), "model repository");
    log.watch(pServices->restRepository(), "rest repository");
    if (online) {
        pServices->start();
        QVERIFY(m_pHttpPeer->waitForRequests(2));
        QVERIFY(m_pSocketPeer->waitForOpenConnection(1));
    }
    if (framesUnderWay) {
        for (int i = 0; i < 20; ++i)
            QVERIFY(m_pSocketPeer->sendText(QStringLiteral(R"(42["r",{"payload":{"readings":{"meters":{}}}}])")));
    }

    if (insideEventLoop) {
        // The device may be ended from a handler of the protocol's own
        // report: the protocol goes once control is back in the loop, and
        // nothing reaches it or what went before it meanwhile.
        QEventLoop loop;
        bool protocolAliveAfterDelete = false;
        QTimer::singleShot(0, &loop, [&] {
            delete pServices;
            protocolAliveAfterDelete = log.count("protocol") == 0 && log.count("rest repository") == 1;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        loop.exec();
        QVERIFY(protocolAliveAfterDelete);
    } else {
        delete pServices;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(log.allOnce());
    if (online)
        QVERIFY(m_pSocketPeer->waitForClosed(1));
    // Whatever was still under way has had its turn once a later request
    // is answered.
    m_pHttpPeer->setSilent(false);
    QVERIFY(restRoundTrip(m_pHttpPeer->address()));
    QVERIFY(log.allOnce());
}

SRA_TEST_MAIN(TestGwxOwnership)
#include "tst_gwxownership.moc"
