/*
 * Tests ITcpServer against a FakeTcpPeer client, with a RecordingProtocol collecting whatever the
 * server hands on. init gives each test a fresh server that is already listening, and cleanup
 * deletes the server and then the protocol. The tests check several behaviours: bytes reach the
 * protocol whole and in order, and all of them before connectionClose; only one peer is served at
 * a time; the listener stops once that peer leaves and listens again only after another open. They
 * also check what send and close do with and without a peer. connectPeer uses a one-byte send as
 * its probe, because send returns 0 while the server holds no peer.
 */
#include "FakeTcpPeer.h"
#include "ITcpServer.h"
#include "RecordingProtocol.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>

using sra::test::FakeTcpPeer;
using sra::test::RecordingProtocol;

class TestTcpServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handsPeerBytesToProtocolInOrder_data();
    void handsPeerBytesToProtocolInOrder();
    void bytesWrittenJustBeforeLeavingArriveBeforeTheClose();
    void refusesSecondPeerWhileFirstIsConnected();
    void listensNoMoreAfterPeerLeft();
    void openedAgainAfterPeerLeftTakesTheNextPeer();
    void openFailsOnPortAlreadyTaken();
    void sendWritesToThePeer();
    void closeDropsPeerWithoutSignallingClose();
    void closingFromConnectionCloseIsSafe();
    void bytesAfterProtocolIsGoneAreDropped();

private:
    // Connects a peer and waits until the server has taken it.
    bool connectPeer(FakeTcpPeer& peer);

    // Created in init and deleted in cleanup, or by a test that resets it to null itself.
    ITcpServer* m_pServer = nullptr;
    RecordingProtocol* m_pProtocol = nullptr;
};

void TestTcpServer::init()
{
    m_pServer = new ITcpServer;
    m_pProtocol = new RecordingProtocol;
    // The protocol is set before open, so bytes from a peer that connects at once already have
    // somewhere to go.
    m_pServer->setProtocol(m_pProtocol);
    // Port 0 lets the system choose a free port. serverPort then reports the port actually bound,
    // which is why the next check expects it to be non-zero.
    m_pServer->setPort(0);
    QVERIFY(m_pServer->open());
    QVERIFY(m_pServer->serverPort() != 0);
}

void TestTcpServer::cleanup()
{
    // The server goes first, while the protocol it was given still exists. A test that deleted
    // either one early has set its pointer to null, and deleting null does nothing.
    delete m_pServer;
    m_pServer = nullptr;
    delete m_pProtocol;
    m_pProtocol = nullptr;
}

bool TestTcpServer::connectPeer(FakeTcpPeer& peer)
{
    // A finished TCP connect alone does not show that the server has taken the peer. The one-byte
    // send returns 1 only once it has, and the byte must then also reach the peer.
    if (!peer.connectTo(m_pServer->serverPort()))
        return false;
    // The server has taken the peer once it can write to it.
    const bool taken = QTest::qWaitFor([this] { return m_pServer->send("!", 1, 3, "", 0) == 1; })
        && peer.waitForReceived(1);
    // The probe byte is cleared even when the wait failed, so a test's own checks see only what it
    // sent itself.
    peer.clearReceived();
    return taken;
}

void TestTcpServer::handsPeerBytesToProtocolInOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");

    QTest::newRow("one write") << QList<QByteArray>{ "package bytes" };
    QTest::newRow("several writes") << QList<QByteArray>{ "first ", "second ", "third" };
    QByteArray binary;
    // 512 bytes run through every byte value from 0 to 255 twice, NUL and CR included.
    for (int i = 0; i < 512; ++i)
        binary.append(static_cast<char>(i % 256));
    // The explicit length keeps the embedded NUL. Without it the constructor would stop reading at
    // the first NUL and keep only one byte.
    QTest::newRow("binary with NUL and CR") << QList<QByteArray>{ binary, QByteArray("\r\0;\r", 4) };
    QByteArray large;
    // 1024 * 1024 = 1048576 letters. Letter i is 'a' + (7i mod 26): i = 0 gives 'a', i = 1 gives
    // 'h', and i = 4 gives 'c', since 28 mod 26 = 2.
    for (int i = 0; i < 1024 * 1024; ++i)
        large.append(static_cast<char>('a' + (i * 7) % 26));
    // The first 4096 bytes and the other 1044480 are written separately. The server must join the
    // many reads this takes into one unbroken stream.
    QTest::newRow("one MiB") << QList<QByteArray>{ large.left(4096), large.mid(4096) };
}

void TestTcpServer::handsPeerBytesToProtocolInOrder()
{
    QFETCH(QList<QByteArray>, writes);

    FakeTcpPeer peer;
    // The peer is connected without connectPeer, so it may write before the server has taken it,
    // and none of those bytes may be lost.
    QVERIFY(peer.connectTo(m_pServer->serverPort()));
    QByteArray expected;
    for (const QByteArray& bytes : writes) {
        QVERIFY(peer.write(bytes));
        expected.append(bytes);
    }

    // The test waits on the size first, for up to 10 s. A wrong byte then shows up as a content
    // mismatch and not as a timeout.
    QTRY_COMPARE_WITH_TIMEOUT(m_pProtocol->receivedBytes().size(), expected.size(), 10000);
    QCOMPARE(m_pProtocol->receivedBytes(), expected);
    // Every chunk the server hands on comes with an empty reply text.
    for (const QString& replyText : m_pProtocol->replyTexts())
        QVERIFY(replyText.isEmpty());
}

void TestTcpServer::bytesWrittenJustBeforeLeavingArriveBeforeTheClose()
{
    // 256 * 1024 + 3 = 262147 bytes, large enough to still be in transit when the peer leaves.
    QByteArray package(256 * 1024, 'p');
    package.append("end");
    qsizetype receivedAtClose = -1;
    // The size is read inside the signal itself, so it shows what had arrived when connectionClose
    // was emitted, not later.
    connect(m_pServer, &IInterface::connectionClose, this,
            [&] { receivedAtClose = m_pProtocol->receivedBytes().size(); });
    QSignalSpy closed(m_pServer, &IInterface::connectionClose);

    FakeTcpPeer peer;
    QVERIFY(peer.connectTo(m_pServer->serverPort()));
    QVERIFY(peer.write(package));
    // The peer disconnects straight after the write, so the end of the data and the close arrive
    // close together.
    peer.disconnectPeer();

    QVERIFY(closed.wait(10000));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(receivedAtClose, package.size());
    QCOMPARE(m_pProtocol->receivedBytes(), package);
}

void TestTcpServer::refusesSecondPeerWhileFirstIsConnected()
{
    FakeTcpPeer first;
    QVERIFY(connectPeer(first));

    FakeTcpPeer second;
    // While the first peer is held, a second connect attempt must fail, and the next lines show
    // that the first peer still works.
    QVERIFY(!second.connectTo(m_pServer->serverPort()));

    QVERIFY(first.write("still here"));
    QTRY_COMPARE(m_pProtocol->receivedBytes(), QByteArray("still here"));
}

void TestTcpServer::listensNoMoreAfterPeerLeft()
{
    QSignalSpy closed(m_pServer, &IInterface::connectionClose);
    const quint16 port = m_pServer->serverPort();
    FakeTcpPeer first;
    QVERIFY(connectPeer(first));

    first.disconnectPeer();
    QVERIFY(closed.wait());

    FakeTcpPeer later;
    QVERIFY(!later.connectTo(port));
    // Once the peer has left the listener is gone, and serverPort reports 0.
    QCOMPARE(m_pServer->serverPort(), quint16(0));
}

void TestTcpServer::openedAgainAfterPeerLeftTakesTheNextPeer()
{
    QSignalSpy closed(m_pServer, &IInterface::connectionClose);
    FakeTcpPeer first;
    QVERIFY(connectPeer(first));
    QVERIFY(first.write("first "));
    first.disconnectPeer();
    QVERIFY(closed.wait());
    // After the peer has left, send has no peer to write to and returns 0.
    QCOMPARE(m_pServer->send("x", 1, 3, "", 0), 0);

    // Opened again without a close in between, as the owner may do.
    QVERIFY(m_pServer->open());
    FakeTcpPeer next;
    QVERIFY(connectPeer(next));
    QVERIFY(next.write("next"));
    // The protocol is kept across peers, so the two writes appear joined as "first next".
    QTRY_COMPARE(m_pProtocol->receivedBytes(), QByteArray("first next"));
    next.disconnectPeer();
    QVERIFY(closed.wait());
    // One connectionClose for each peer that left.
    QCOMPARE(closed.size(), 2);
}

void TestTcpServer::openFailsOnPortAlreadyTaken()
{
    ITcpServer second;
    second.setPort(m_pServer->serverPort());
    // A failed listen logs a warning that starts with this text. ignoreMessage expects that
    // warning and keeps it out of the output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Starting listener on port: "));

    QVERIFY(!second.open());
    QCOMPARE(second.serverPort(), quint16(0));
}

void TestTcpServer::sendWritesToThePeer()
{
    // Before any peer is taken, send returns 0. A length of -1 makes send take the text up to its
    // terminator.
    QCOMPARE(m_pServer->send("too early", -1, 3, "", 0), 0);

    FakeTcpPeer peer;
    QVERIFY(connectPeer(peer));

    // On this server only the byte count matters: "ACK\r" sends 4 bytes, and the last three
    // arguments do not change what is written.
    QCOMPARE(m_pServer->send("ACK\r", -1, 1, "ignored", 200), 4);
    // A length of 2 sends only "AB" out of "ABCD".
    QCOMPARE(m_pServer->send("ABCD", 2, 3, "", 0), 2);
    // 4 + 2 = 6 bytes in all, received in the order they were sent.
    QVERIFY(peer.waitForReceived(6));
    QCOMPARE(peer.received(), QByteArray("ACK\rAB"));
}

void TestTcpServer::closeDropsPeerWithoutSignallingClose()
{
    QSignalSpy closed(m_pServer, &IInterface::connectionClose);
    FakeTcpPeer peer;
    QVERIFY(connectPeer(peer));

    // A close by the owner drops the peer without emitting connectionClose, and afterwards send
    // returns 0.
    QVERIFY(m_pServer->close());

    QVERIFY(peer.waitForDisconnected());
    QCOMPARE(closed.size(), 0);
    QCOMPARE(m_pServer->send("x", 1, 3, "", 0), 0);
}

void TestTcpServer::closingFromConnectionCloseIsSafe()
{
    // The owner may end receive mode as soon as the sender has gone, from
    // inside the signal that says so.
    QPointer<ITcpServer> pServer = m_pServer;
    // The slot deletes the server inside the very signal it emits. The test expects no crash, and
    // cleanup then deletes null.
    connect(m_pServer, &IInterface::connectionClose, this, [this] {
        delete m_pServer;
        m_pServer = nullptr;
    });
    FakeTcpPeer peer;
    QVERIFY(connectPeer(peer));

    peer.disconnectPeer();

    QTRY_VERIFY(!pServer);
    QVERIFY(peer.waitForDisconnected());
}

void TestTcpServer::bytesAfterProtocolIsGoneAreDropped()
{
    FakeTcpPeer peer;
    QVERIFY(connectPeer(peer));
    // The protocol is deleted while the server still holds the peer. Bytes that arrive after this
    // must not reach it.
    delete m_pProtocol;
    m_pProtocol = nullptr;

    QSignalSpy closed(m_pServer, &IInterface::connectionClose);
    QVERIFY(peer.write("nobody listens"));
    peer.disconnectPeer();

    // Seeing the close shows that the server carried on after dropping those bytes.
    QVERIFY(closed.wait());
}

SRA_TEST_MAIN(TestTcpServer)
#include "tst_tcpserver.moc"
