#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "GwxModelRepository.h"
#include "GwxRestApiRepository.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QTimer>

using sra::test::FakeHttpPeer;
using sra::test::FakeWebSocketPeer;

namespace {

// Holds the amplifier objects the way a GWX device node does: the meter and
// REST repositories and the WebSocket client by value, in that order, and
// the protocol made with new when the design is read and handed to
// deleteLater when the node goes. Building it sends nothing; going online
// opens the socket and starts the poll.
class GwxDeviceHolder
{
public:
    GwxDeviceHolder(const QString& socketAddress, const QString& restAddress)
        : m_socketAddress(socketAddress)
    {
        protocol = new PGWXProtocol;
        protocol->setAddressText(restAddress);
        protocol->setWebSocketClient(&webSocket);
        meters.setWebSocketClient(&webSocket);
        rest.setIpAddress(restAddress);
    }

    ~GwxDeviceHolder()
    {
        if (protocol)
            protocol->deleteLater();
    }

    void goOnline()
    {
        webSocket.open(m_socketAddress);
        if (!rest.isPolling())
            rest.startPolling();
    }

    void goOffline()
    {
        rest.stopPolling();
        meters.closeWebSocket();
    }

    GwxModelRepository meters;
    GwxRestApiRepository rest;
    QPointer<PGWXProtocol> protocol;
    IWebSocketClient webSocket;

private:
    QString m_socketAddress;
};

} // namespace

class TestGwxOwnership : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buildingSendsNothing();
    void onlineOpensAndPollsOfflineClosesAndStops();
    void destroyingTheHolderFreesEverythingOnce_data();
    void destroyingTheHolderFreesEverythingOnce();

private:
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

void TestGwxOwnership::buildingSendsNothing()
{
    GwxDeviceHolder device(m_pSocketPeer->address(), m_pHttpPeer->address());
    QTest::qWait(300);
    QCOMPARE(m_pSocketPeer->connectionCount(), 0);
    QCOMPARE(m_pHttpPeer->connectionCount(), 0);
    QVERIFY(!device.rest.isPolling());
    QVERIFY(!device.meters.isWebSocketConnected());
}

void TestGwxOwnership::onlineOpensAndPollsOfflineClosesAndStops()
{
    GwxDeviceHolder device(m_pSocketPeer->address(), m_pHttpPeer->address());
    device.rest.pollTimer().setInterval(50);

    device.goOnline();
    QVERIFY(m_pSocketPeer->waitForConnections(1));
    QVERIFY(m_pHttpPeer->waitForRequests(4)); // the first pair and one time-out
    QTRY_COMPARE(m_pSocketPeer->openConnectionCount(), 1);

    device.goOffline();
    QVERIFY(!device.rest.isPolling());
    QVERIFY(!device.meters.isWebSocketConnected());
    QVERIFY(m_pSocketPeer->waitForClosed(1));
    QCOMPARE(m_pSocketPeer->closeCodes(), QList<int>{1000});
    QTest::qWait(100);
    const int settled = m_pHttpPeer->requestCount();
    QVERIFY(!m_pHttpPeer->waitForRequests(settled + 1, 200));

    // Online again: the same objects open and poll once more.
    device.meters.openWebSocket();
    device.rest.startPolling();
    QVERIFY(m_pSocketPeer->waitForConnections(2));
    QVERIFY(m_pHttpPeer->waitForRequests(settled + 2));
}

void TestGwxOwnership::destroyingTheHolderFreesEverythingOnce_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("silentDevice");
    QTest::addColumn<bool>("framesUnderWay");

    QTest::newRow("never online") << false << false << false;
    QTest::newRow("online, replies coming") << true << false << false;
    QTest::newRow("online, requests unanswered") << true << true << false;
    QTest::newRow("online, frames under way") << true << false << true;
}

void TestGwxOwnership::destroyingTheHolderFreesEverythingOnce()
{
    QFETCH(bool, online);
    QFETCH(bool, silentDevice);
    QFETCH(bool, framesUnderWay);

    m_pHttpPeer->setSilent(silentDevice);
    auto* pDevice = new GwxDeviceHolder(m_pSocketPeer->address(), m_pHttpPeer->address());
    const QPointer<PGWXProtocol> pProtocol = pDevice->protocol;
    if (online) {
        pDevice->goOnline();
        QVERIFY(m_pHttpPeer->waitForRequests(2));
        QTRY_COMPARE(m_pSocketPeer->openConnectionCount(), 1);
    }
    if (framesUnderWay) {
        for (int i = 0; i < 20; ++i)
            m_pSocketPeer->sendText(QStringLiteral(R"(42["r",{"payload":{"readings":{"meters":{}}}}])"));
    }

    delete pDevice;
    // The protocol goes later, on its own; nothing it held may be touched.
    QVERIFY(pProtocol);
    QTRY_VERIFY(pProtocol.isNull());
    if (online)
        QVERIFY(m_pSocketPeer->waitForClosed(1));
    QTest::qWait(50);
}

SRA_TEST_MAIN(TestGwxOwnership)
#include "tst_gwxownership.moc"
