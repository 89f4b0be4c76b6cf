/*
 * Tests IWebSocketClient against a FakeWebSocketPeer on loopback. The areas covered are opening to
 * /socket.io, normal closure, reopening, and passing received text to the protocol and then the
 * model handler. Other tests cover reconnecting with growing pauses after drops, noticing silence
 * from Engine.IO ping timing, and refusing oversized messages. init gives each test a fresh peer
 * and cleanup deletes it. Tests watch the client through its flags, its retry timer and its
 * signals, and watch the peer through its counts of connections, paths, close codes and frames.
 */
#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "IWebSocketClient.h"
#include "LoopbackPorts.h"
#include "TestEnvironment.h"
#include "WarningLog.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QWebSocket>

using sra::test::closedLoopbackPort;
using sra::test::FakeWebSocketPeer;
using sra::test::WarningLog;

namespace {

// What loopback sockets may hold between the peer and the client.
const qint64 kSocketBufferSlack = 8 * 1024 * 1024;
const qint64 kKiB = 1024;
const qint64 kMiB = 1024 * kKiB;

// Counts only the logged warnings that contain the oversize text, ignoring any others.
int oversizeWarnings(const WarningLog& log)
{
    return int(log.warnings().filter(QStringLiteral("sent a message over")).size());
}

} // namespace

class TestWebSocketClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionOpensNothing();
    void openConnectsToTheSocketIoPath();
    void closeSendsNormalClosureAndSignalsOnce();
    void closeBeforeAnyOpenIsHarmless();
    void serverSideCloseClearsFlagAndSignalsOnce();
    void reopenMakesAFreshConnection();
    void failedOpeningLeavesFlagClear_data();
    void failedOpeningLeavesFlagClear();
    void reopenWithoutAddressDoesNothing();
    void framesGoToProtocolThenModel_data();
    void framesGoToProtocolThenModel();
    void clientSendsNoFrames();
    void destroyingAnOpenClientCallsNoHandler();
    void droppedConnectionIsReopened_data();
    void droppedConnectionIsReopened();
    void retriesBackOffToTheLimit();
    void closeStopsTheRetries();
    void pingsAreAnsweredAndTheConnectionStays();
    void silentConnectionIsReopened_data();
    void silentConnectionIsReopened();
    void openPacketTimingIsBounded_data();
    void openPacketTimingIsBounded();
    void openingNeverAnsweredIsTriedAgain();
    void messageAtTheBoundIsRead_data();
    void messageAtTheBoundIsRead();
    void oversizedMessageIsDroppedUnread_data();
    void oversizedMessageIsDroppedUnread();
    void oversizedMessagesOnEveryConnectionWarnOnce();

private:
    // A notification still to come about a connection that ended would come
    // before the client's next connection is open: opens one and checks
    // that the count of disconnections stayed as it was.
    void expectNoMoreDisconnections(IWebSocketClient& client, const QSignalSpy& disconnected);

    // Replaced by init for every test and deleted by cleanup.
    FakeWebSocketPeer* m_pPeer = nullptr;
};

void TestWebSocketClient::expectNoMoreDisconnections(IWebSocketClient& client,
                                                     const QSignalSpy& disconnected)
{
    const int before = disconnected.count();
    // Counting connections first lets the wait target the next one, whatever came before.
    const int connections = m_pPeer->connectionCount();
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(connections + 1));
    QCOMPARE(disconnected.count(), before);
}

void TestWebSocketClient::init()
{
    m_pPeer = new FakeWebSocketPeer;
    QVERIFY(m_pPeer->listen());
}

void TestWebSocketClient::cleanup()
{
    delete m_pPeer;
    m_pPeer = nullptr;
}

void TestWebSocketClient::constructionOpensNothing()
{
    IWebSocketClient client;
    QVERIFY(!client.isConnected());
    // No address is known until open is called.
    QVERIFY(client.url().isEmpty());
    // The connection of a later open is the first the amplifier sees.
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    // One connection in all shows that construction opened none.
    QCOMPARE(m_pPeer->connectionCount(), 1);
}

void TestWebSocketClient::openConnectsToTheSocketIoPath()
{
    IWebSocketClient client;
    client.open(m_pPeer->address());
    // The flag reads true while the connection is still being made.
    QVERIFY(client.isConnected());
    QCOMPARE(client.url(), QUrl(QStringLiteral("ws://") + m_pPeer->address() + "/socket.io"));
    QVERIFY(m_pPeer->waitForConnections(1));
    QCOMPARE(m_pPeer->requestPaths(), QStringList{QStringLiteral("/socket.io")});
    QTRY_COMPARE(m_pPeer->openConnectionCount(), 1);
    QVERIFY(client.isConnected());
}

void TestWebSocketClient::closeSendsNormalClosureAndSignalsOnce()
{
    IWebSocketClient client;
    QSignalSpy disconnected(&client, &IWebSocketClient::websocketDisconnected);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    client.close();
    // The flag clears at once, before the peer has seen the close.
    QVERIFY(!client.isConnected());
    QVERIFY(m_pPeer->waitForClosed(1));
    // 1000 is the WebSocket normal-closure code.
    QCOMPARE(m_pPeer->closeCodes(), QList<int>{1000});
    QTRY_COMPARE(disconnected.count(), 1);
    QVERIFY(!client.isConnected());
    expectNoMoreDisconnections(client, disconnected);
}

void TestWebSocketClient::closeBeforeAnyOpenIsHarmless()
{
    // Going offline closes the socket whether or not it was ever opened.
    IWebSocketClient client;
    QSignalSpy disconnected(&client, &IWebSocketClient::websocketDisconnected);
    client.close();
    client.close();
    QVERIFY(!client.isConnected());
    expectNoMoreDisconnections(client, disconnected);
    // The only connection is the one the helper opened, so neither close sent anything.
    QCOMPARE(m_pPeer->connectionCount(), 1);
}

void TestWebSocketClient::serverSideCloseClearsFlagAndSignalsOnce()
{
    IWebSocketClient client;
    QSignalSpy disconnected(&client, &IWebSocketClient::websocketDisconnected);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QTRY_VERIFY(client.isConnected());
    // A close begun by the peer must clear the flag and signal just as a local close does.
    m_pPeer->closeFromServer();
    QVERIFY(disconnected.wait());
    QVERIFY(!client.isConnected());
    expectNoMoreDisconnections(client, disconnected);
}

void TestWebSocketClient::reopenMakesAFreshConnection()
{
    IWebSocketClient client;
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    // reopen drops the current connection and dials the same address again.
    client.reopen();
    QVERIFY(client.isConnected());
    QVERIFY(m_pPeer->waitForConnections(2));
    QCOMPARE(m_pPeer->requestPaths(),
             (QStringList{QStringLiteral("/socket.io"), QStringLiteral("/socket.io")}));
    // Two made but one open shows the old connection was closed.
    QTRY_COMPARE(m_pPeer->openConnectionCount(), 1);
    QVERIFY(client.isConnected());
}

void TestWebSocketClient::failedOpeningLeavesFlagClear_data()
{
    QTest::addColumn<QString>("address");
    // Nothing listens on this port.
    QTest::newRow("refused port") << QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort());
    // An empty address and an unparsable one must also leave the flag clear.
    QTest::newRow("empty address") << QString();
    QTest::newRow("not an address") << QStringLiteral("no such host:port");
}

void TestWebSocketClient::failedOpeningLeavesFlagClear()
{
    QFETCH(QString, address);
    IWebSocketClient client;
    client.open(address);
    // Stuck at true, the flag would keep every later open from retrying.
    QTRY_VERIFY_WITH_TIMEOUT(!client.isConnected(), 5000);
}

void TestWebSocketClient::reopenWithoutAddressDoesNothing()
{
    IWebSocketClient client;
    // Never opened, so there is no address to reopen.
    client.reopen();
    QVERIFY(!client.isConnected());
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    // The later open makes the peer's first connection, so reopen made none.
    QCOMPARE(m_pPeer->connectionCount(), 1);
}

void TestWebSocketClient::framesGoToProtocolThenModel_data()
{
    QTest::addColumn<bool>("protocolHandler");
    QTest::addColumn<bool>("modelHandler");
    QTest::addColumn<QStringList>("expected");

    // For each frame the protocol handler runs before the model handler; the rows leave out either
    // handler or both.
    const QStringList both{"protocol:42[\"a\",{}]", "model:42[\"a\",{}]", "protocol:[1]", "model:[1]"};
    QTest::newRow("both") << true << true << both;
    QTest::newRow("protocol only") << true << false
                                   << QStringList{"protocol:42[\"a\",{}]", "protocol:[1]"};
    QTest::newRow("model only") << false << true << QStringList{"model:42[\"a\",{}]", "model:[1]"};
    QTest::newRow("none") << false << false << QStringList();
}

void TestWebSocketClient::framesGoToProtocolThenModel()
{
    QFETCH(bool, protocolHandler);
    QFETCH(bool, modelHandler);
    QFETCH(QStringList, expected);

    IWebSocketClient client;
    QStringList calls;
    if (protocolHandler)
        client.setProtocolMessageHandler([&](const QString& text) { calls << "protocol:" + text; });
    if (modelHandler)
        client.setModelMessageHandler([&](const QString& text) { calls << "model:" + text; });
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QTRY_VERIFY(client.isConnected());
    // Counts every frame the socket delivers, whichever handlers are set.
    QSignalSpy received(client.findChild<QWebSocket*>(), &QWebSocket::textMessageReceived);
    QVERIFY(m_pPeer->sendText(QStringLiteral("42[\"a\",{}]")));
    QVERIFY(m_pPeer->sendText(QStringLiteral("[1]")));
    // Waiting on the socket's own count lets the none row show that both frames arrived even
    // though nothing was called.
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(calls, expected);
}

void TestWebSocketClient::clientSendsNoFrames()
{
    IWebSocketClient client;
    QStringList seen;
    client.setModelMessageHandler([&](const QString& text) { seen << text; });
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QVERIFY(m_pPeer->sendText(QStringLiteral("42[\"readings\",{}]")));
    QTRY_COMPARE(seen.size(), 1);
    client.close();
    QVERIFY(m_pPeer->waitForClosed(1));
    // The client only listens: the peer counted no frame received from it.
    QCOMPARE(m_pPeer->receivedFrameCount(), 0);
}

void TestWebSocketClient::destroyingAnOpenClientCallsNoHandler()
{
    int calls = 0;
    {
        IWebSocketClient client;
        client.setProtocolMessageHandler([&](const QString&) { ++calls; });
        // Disconnections are counted too, so a signal during destruction would show.
        connect(&client, &IWebSocketClient::websocketDisconnected, [&] { ++calls; });
        client.open(m_pPeer->address());
        QVERIFY(m_pPeer->waitForOpenConnection(1));
        QTRY_VERIFY(client.isConnected());
    }
    // Leaving the scope destroyed the open client, and the peer sees its connection close.
    QVERIFY(m_pPeer->waitForClosed(1));
    QCOMPARE(calls, 0);
}

void TestWebSocketClient::droppedConnectionIsReopened_data()
{
    QTest::addColumn<bool>("abrupt");
    QTest::newRow("closed cleanly by the server") << false;
    QTest::newRow("dropped without a close frame") << true;
}

void TestWebSocketClient::droppedConnectionIsReopened()
{
    QFETCH(bool, abrupt);
    IWebSocketClient client;
    // Pauses start at 50 ms and double up to 400 ms.
    client.setRetryDelaysMs(50, 400);
    QStringList frames;
    client.setModelMessageHandler([&](const QString& text) { frames << text; });
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QTRY_VERIFY(client.isConnected());
    if (abrupt)
        m_pPeer->abortNewest();
    else
        m_pPeer->closeFromServer();
    // Nobody asks: the client opens the connection again after its first
    // pause, and the readings flow again.
    QVERIFY(m_pPeer->waitForOpenConnection(2));
    // The first pause after a drop is the shortest one.
    QCOMPARE(client.retryTimer()->interval(), 50);
    QTRY_VERIFY(client.isConnected());
    QVERIFY(m_pPeer->sendText(QStringLiteral("42[\"readings\",{}]")));
    QTRY_COMPARE(frames, QStringList{QStringLiteral("42[\"readings\",{}]")});
    // Both connections used the same path.
    QCOMPARE(m_pPeer->requestPaths(), (QStringList{QStringLiteral("/socket.io"), QStringLiteral("/socket.io")}));
}

void TestWebSocketClient::retriesBackOffToTheLimit()
{
    IWebSocketClient client;
    // 40 ms doubling up to 100: 40, 80, 100, 100, 100.
    client.setRetryDelaysMs(40, 100);
    // Each pause as it ends (the next try is not under way yet).
    QList<int> pauses;
    connect(client.retryTimer(), &QTimer::timeout, this, [&] { pauses << client.retryTimer()->interval(); });
    // Nothing listens there, so every try fails and starts another pause.
    client.open(QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()));
    QTRY_VERIFY(pauses.size() >= 5);
    QCOMPARE(pauses.mid(0, 5), (QList<int>{40, 80, 100, 100, 100}));
    // The client still means to stay open after repeated failures.
    QVERIFY(client.isKeptOpen());
}

void TestWebSocketClient::closeStopsTheRetries()
{
    IWebSocketClient client;
    // Long enough to be seen planned.
    client.setRetryDelaysMs(60000, 60000);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    m_pPeer->abortNewest();
    // A pause of a minute is planned after the abort.
    QTRY_VERIFY(client.retryTimer()->isActive());
    // Going offline closes the client: the reopening it had planned is off,
    // and nothing else ever reopens it.
    client.close();
    QVERIFY(!client.retryTimer()->isActive());
    QVERIFY(!client.isKeptOpen());
    expectNoMoreDisconnections(client, QSignalSpy(&client, &IWebSocketClient::websocketDisconnected));
    // Two connections: the aborted one and the helper's, none from the cancelled retry.
    QCOMPARE(m_pPeer->connectionCount(), 2);
}

void TestWebSocketClient::pingsAreAnsweredAndTheConnectionStays()
{
    IWebSocketClient client;
    QStringList handed;
    client.setProtocolMessageHandler([&](const QString& text) { handed << text; });
    client.setModelMessageHandler([&](const QString& text) { handed << text; });
    // A ping every 200 ms; a connection that has not answered within 900 ms
    // is closed by the server. The client notices a silence of 1,100 ms:
    // twelve pings last more than twice as long.
    m_pPeer->setEngineIo(200, 900);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    // 1100 ms is pingInterval 200 plus pingTimeout 900, both from the open packet.
    QTRY_COMPARE(client.silenceLimitMs(), 1100);
    QTRY_VERIFY_WITH_TIMEOUT(m_pPeer->pingsSent() >= 12, 30000);
    // Eleven pongs for twelve pings allows the latest ping to be still unanswered.
    QVERIFY(m_pPeer->pongsReceived() >= 11);
    QCOMPARE(m_pPeer->connectionsClosedForNoPong(), 0);
    // One connection: no silence limit was reached while the pings kept coming.
    QCOMPARE(m_pPeer->connectionCount(), 1);
    QVERIFY(client.isConnected());
    // The open packet, the namespace's and the pings are no data.
    QCOMPARE(handed, QStringList());
}

void TestWebSocketClient::silentConnectionIsReopened_data()
{
    QTest::addColumn<bool>("openPacket");
    QTest::addColumn<int>("silenceLimit");
    // Interval 700 plus timeout 400 gives 1100 ms.
    QTest::newRow("limit from the open packet") << true << 1100;
    // Without an open packet the limit stays at the default set by setDefaultSilenceLimitMs.
    QTest::newRow("no open packet: the default limit") << false << 200;
}

void TestWebSocketClient::silentConnectionIsReopened()
{
    QFETCH(bool, openPacket);
    QFETCH(int, silenceLimit);
    IWebSocketClient client;
    client.setRetryDelaysMs(50, 400);
    client.setDefaultSilenceLimitMs(200);
    if (openPacket)
        m_pPeer->setEngineIo(700, 400);
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QTRY_COMPARE(client.silenceLimitMs(), silenceLimit);
    // From here on the peer sends nothing.
    m_pPeer->goSilent();
    // The warning names the limit that applied.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Amplifier WebSocket .* silent for "
                                                          + QString::number(silenceLimit) + " ms"));
    // The silent connection is replaced with no call from the test.
    QVERIFY(m_pPeer->waitForOpenConnection(2));
    QTRY_VERIFY(client.isConnected());
}

void TestWebSocketClient::openPacketTimingIsBounded_data()
{
    QTest::addColumn<QString>("openPacket");
    QTest::addColumn<int>("silenceLimit");
    // Timings the client cannot use keep the 200 ms default: text that is not JSON, a zero
    // interval, or an interval beyond an int.
    QTest::newRow("not JSON") << QStringLiteral("0{pingInterval:") << 200;
    QTest::newRow("zero interval") << QStringLiteral(R"(0{"pingInterval":0,"pingTimeout":20000})") << 200;
    QTest::newRow("beyond an int") << QStringLiteral(R"(0{"pingInterval":1e12,"pingTimeout":20000})") << 200;
    // 2,000,000,000 twice sums past an int, and the limit is held at kMaxSilenceLimitMs.
    QTest::newRow("sum beyond an int")
        << QStringLiteral(R"(0{"pingInterval":2000000000,"pingTimeout":2000000000})")
        << int(IWebSocketClient::kMaxSilenceLimitMs);
    // 1 + 1 = 2 ms is raised to kMinSilenceLimitMs.
    QTest::newRow("a millisecond's ping") << QStringLiteral(R"(0{"pingInterval":1,"pingTimeout":1})")
                                          << int(IWebSocketClient::kMinSilenceLimitMs);
}

// A server's absurd timing neither overflows the limit, nor keeps a silent
// connection open for ever, nor has it dropped every few milliseconds.
void TestWebSocketClient::openPacketTimingIsBounded()
{
    QFETCH(QString, openPacket);
    QFETCH(int, silenceLimit);
    IWebSocketClient client;
    client.setDefaultSilenceLimitMs(200);
    QStringList handed;
    client.setProtocolMessageHandler([&](const QString& text) { handed << text; });
    // Only the sentinel reaches the protocol handler; its arrival shows that the open packet
    // before it has been dealt with.
    m_pPeer->setGreeting({openPacket, QStringLiteral("42[\"sentinel\"]")});
    client.open(m_pPeer->address());
    QTRY_COMPARE(handed.size(), 1);
    QCOMPARE(client.silenceLimitMs(), silenceLimit);
    client.close();
}

// A device that takes the connection and never answers the opening
// handshake: after the silence limit the client gives up and tries again.
void TestWebSocketClient::openingNeverAnsweredIsTriedAgain()
{
    sra::test::FakeHttpPeer peer;
    QVERIFY(peer.listen());
    // An HTTP peer that accepts and never answers, so the WebSocket handshake never completes.
    peer.setSilent(true);
    IWebSocketClient client;
    client.setRetryDelaysMs(50, 100);
    client.setDefaultSilenceLimitMs(200);
    client.open(peer.address());
    // Three requests mean two give-ups, each followed by a retry; the third still asks for
    // /socket.io.
    QVERIFY(peer.waitForRequests(3));
    QCOMPARE(peer.requests().at(2).path, QByteArray("/socket.io"));
    QVERIFY(client.isKeptOpen());
}

void TestWebSocketClient::messageAtTheBoundIsRead_data()
{
    QTest::addColumn<qint64>("frameBytes");
    // A frameBytes of 0 sends the whole message as one frame.
    QTest::newRow("in one frame") << qint64(0);
    QTest::newRow("in frames of 64 KiB") << 64 * kKiB;
}

// The socket's read buffer leaves room for the largest frame the client
// takes: one that needed more would never be read.
void TestWebSocketClient::messageAtTheBoundIsRead()
{
    QFETCH(qint64, frameBytes);
    IWebSocketClient client;
    QList<qint64> sizes;
    client.setModelMessageHandler([&](const QString& text) { sizes << text.size(); });
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));

    // A message of exactly kMaxMessageBytes must still be read whole.
    QVERIFY(m_pPeer->streamText(IWebSocketClient::kMaxMessageBytes, frameBytes));
    QTRY_COMPARE(sizes, QList<qint64>{IWebSocketClient::kMaxMessageBytes});
    // No reconnection: a message at the bound is not treated as oversized.
    QCOMPARE(m_pPeer->connectionCount(), 1);
}

void TestWebSocketClient::oversizedMessageIsDroppedUnread_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<qint64>("frameBytes");
    QTest::newRow("one frame of 128 MiB") << 128 * kMiB << qint64(0);
    QTest::newRow("a message of 128 MiB in frames of 64 KiB") << 128 * kMiB << 64 * kKiB;
    // A single byte past the bound is enough for it to be refused.
    QTest::newRow("one frame a byte over the bound") << IWebSocketClient::kMaxMessageBytes + 1 << qint64(0);
}

// The client neither takes in nor hands on the whole message: the socket
// refuses it with code 1009 once it passes the bound, the client warns once,
// and the readings that follow on the new connection are read.
void TestWebSocketClient::oversizedMessageIsDroppedUnread()
{
    QFETCH(qint64, length);
    QFETCH(qint64, frameBytes);
    WarningLog log;
    IWebSocketClient client;
    client.setRetryDelaysMs(50, 400);
    QStringList frames;
    client.setModelMessageHandler([&](const QString& text) { frames << text.left(100); });
    // Every connection greets with one readings frame, so each one adds one entry to frames.
    m_pPeer->setGreeting({QStringLiteral("42[\"readings\",{}]")});
    client.open(m_pPeer->address());
    QVERIFY(m_pPeer->waitForOpenConnection(1));
    QTRY_COMPARE(frames.size(), 1);

    QVERIFY(m_pPeer->streamText(length, frameBytes));
    // Allows 20 s for the refusal and the retry after a large stream.
    QVERIFY(m_pPeer->waitForOpenConnection(2, 20000));
    // Two greetings, the first connection's and the new one's; the oversized text never reaches
    // the handler.
    QTRY_COMPARE(frames, QStringList(2, QStringLiteral("42[\"readings\",{}]")));
    QTRY_VERIFY(m_pPeer->streamStopped());
    // The peer stopped well short of 128 MiB: at most the bound plus what the socket buffers hold.
    QVERIFY2(m_pPeer->streamedBytes() < IWebSocketClient::kMaxMessageBytes + kSocketBufferSlack,
             qPrintable(QString::number(m_pPeer->streamedBytes())));
    // 1009 is the WebSocket code for a message too big.
    QCOMPARE(m_pPeer->closeCodes().value(0), 1009);
    QCOMPARE(oversizeWarnings(log), 1);
    QVERIFY(log.longestMessage() < 1000);
}

// A device that sends such a message on every connection is told of once,
// and asked ever less often; after a good frame, a new one is told again.
void TestWebSocketClient::oversizedMessagesOnEveryConnectionWarnOnce()
{
    WarningLog log;
    IWebSocketClient client;
    client.setRetryDelaysMs(50, 400);
    QList<int> pauses;
    connect(client.retryTimer(), &QTimer::timeout, this, [&] { pauses << client.retryTimer()->interval(); });
    QStringList frames;
    client.setModelMessageHandler([&](const QString& text) { frames << text.left(100); });
    const qint64 oversized = IWebSocketClient::kMaxMessageBytes + 1;
    client.open(m_pPeer->address());
    // Each of three connections gets an oversized message and is dropped.
    for (int connection = 1; connection <= 3; ++connection) {
        QVERIFY(m_pPeer->waitForOpenConnection(connection));
        QVERIFY(m_pPeer->streamText(oversized));
    }
    QVERIFY(m_pPeer->waitForOpenConnection(4));
    // Pauses double to 50, 100 and 200 while every connection ends the same way.
    QCOMPARE(pauses, (QList<int>{50, 100, 200}));
    // One warning covers all three.
    QCOMPARE(oversizeWarnings(log), 1);

    QVERIFY(m_pPeer->sendText(QStringLiteral("42[\"readings\",{}]")));
    QTRY_COMPARE(frames.size(), 1);
    QVERIFY(m_pPeer->streamText(oversized));
    QVERIFY(m_pPeer->waitForOpenConnection(5));
    // A good frame in between resets the pause to the shortest and lets a later oversized message
    // warn again.
    QCOMPARE(pauses.last(), 50);
    QCOMPARE(oversizeWarnings(log), 2);
    // Four closes, each with code 1009.
    QCOMPARE(m_pPeer->closeCodes(), QList<int>(4, 1009));
}

SRA_TEST_MAIN(TestWebSocketClient)
#include "tst_websocketclient.moc"
