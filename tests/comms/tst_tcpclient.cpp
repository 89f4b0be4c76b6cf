/*
 * Qt Test cases that drive ITcpClient against a FakeTcpPeer listening on loopback, with a
 * RecordingProtocol collecting every line and timeout the client hands over and a
 * ScriptedHostProbe whose reachability answer each test sets. Before every test function (and
 * every data row), init builds a fresh peer, client and protocol, and cleanup deletes them. Most
 * tests call connectClient, queue messages through request or send, and then call
 * exchangeSentinel. Because the sentinel answer arrives only after everything queued before it,
 * the later checks on peer messages, protocol lines, signal spies and counters see a settled
 * state. holdPeer puts a request in flight that the peer does not answer, so later requests stay
 * queued until the test writes the hold answer itself.
 */
#include "FakeTcpPeer.h"
#include "ITcpClient.h"
#include "LoopbackPorts.h"
#include "RecordingProtocol.h"
#include "ScriptedHostProbe.h"
#include "SlowHandshakeListener.h"
#include "TestEnvironment.h"
#include "WarningLog.h"

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>

using sra::test::FakeTcpPeer;
using sra::test::RecordingProtocol;
using sra::test::ScriptedHostProbe;
using sra::test::SlowHandshakeListener;
using Lines = QList<QByteArray>;

namespace {

// Single-byte acknowledge and refusal markers. The tests check that the client strips them before
// handing a line to the protocol.
const QByteArray Ack("\x06");
const QByteArray Nak("\x15");
// Level is used as a get request and its reply prefix. Mute is the replace key of a set, so queued
// sets carrying the same key replace one another.
const QByteArray Level("GA \"Level 1\">3");
const QByteArray Mute("SA \"Mute\">1");

} // namespace

// Needed so MessageKind can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(IInterface::MessageKind)

class TestTcpClient : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these around every test function and every data row, so no peer, client or
    // protocol state carries from one case to the next.
    void init();
    void cleanup();

    // Connection lifecycle: the link, the connected state and how open, refusal and slow
    // handshakes move between them.
    void connectedOnceTheDeviceSendsSomething();
    void refusedConnectionGoesReconnecting();
    void secondOpenClosesTheFirstConnection();
    void slowHandshake_data();
    void slowHandshake();

    // How replies are matched to the message in flight, and how many times a failed request is
    // written.
    void repliesHandedOverToProtocol_data();
    void repliesHandedOverToProtocol();
    void failedRequestIsWrittenThreeTimes_data();
    void failedRequestIsWrittenThreeTimes();
    void replyInPartsGivesOneRightValue_data();
    void replyInPartsGivesOneRightValue();

    // Outages, silence bounds and closing or deleting the client.
    void peerRestartingOnItsPortIsRunningAgain();
    void silentPeerIsNeverConnectedAndIsLetGo();
    void peerThatSendsAnythingKeepsItsConnection_data();
    void peerThatSendsAnythingKeepsItsConnection();
    void idleSubscribedLinkAsksTheDevice_data();
    void idleSubscribedLinkAsksTheDevice();
    void outageIsLoggedWhenItBeginsAndEnds_data();
    void outageIsLoggedWhenItBeginsAndEnds();
    void requestQueuedOnConnectingIsSent();
    void setsDuringAnOutageReachTheDeviceOnceBack_data();
    void setsDuringAnOutageReachTheDeviceOnceBack();
    void unansweredSetIsSentAgainOnceBack_data();
    void unansweredSetIsSentAgainOnceBack();
    void closeGoesOfflineOnce();
    void goingOfflineWithStalledPeer();
    void closingOrDeletingFromInsideAReply_data();
    void closingOrDeletingFromInsideAReply();
    void destructorStopsTheDispatcherThread();

    // Queue rules: coalescing, replacement by key, the size bound and dropping.
    void identicalPendingRequestsAreCoalesced();
    void waitingSetGivesWayToTheNewerOfItsParameter_data();
    void waitingSetGivesWayToTheNewerOfItsParameter();
    void queueIsBounded();
    void fullQueueGivesUpRequestsNotSets_data();
    void fullQueueGivesUpRequestsNotSets();
    void strayReplyLeavesTheMessageInFlight_data();
    void strayReplyLeavesTheMessageInFlight();
    void idleDispatcherSleeps_data();
    void idleDispatcherSleeps();
    void meterRequestsDroppedOnlyWhenAsked_data();
    void meterRequestsDroppedOnlyWhenAsked();
    void directWriteNeedsAConnection();

    // Behaviour while the client is in subscription mode.
    void subscriptionModeHandsOverPushedLines();
    void subscriptionModeWaitsTheReplyTime();
    void resetSubscriptionStateClearsItAsAWhole();

    // Host checks made while a connection is silent.
    void silentHostIsChecked_data();
    void silentHostIsChecked();
    void probeOfAnEarlierConnectionWritesNothing();

private:
    // Connects; true once the link is up (requests go out).
    bool connectClient();
    // Polls isLinkUp while spinning the event loop, for up to 10 s.
    bool waitForLinkUp();
    // The peer stops answering with what it would have answered.
    void holdPeer(const QByteArray& request);
    // Every queued send is expected to return 0. The reply time defaults to 200 ms.
    void request(IInterface::MessageKind kind, const QByteArray& payload, const QByteArray& prefix,
                 int replyTimeMs = 200, const QByteArray& replaceKey = QByteArray());
    // A request that is answered at once: once its answer is in, everything
    // written before it has been dealt with.
    bool exchangeSentinel();
    // Returns the client's QTcpSocket child, or null once the client has destroyed it;
    // goingOfflineWithStalledPeer relies on the null.
    QTcpSocket* clientSocket() const;

    // Owned by the test object, created in init and deleted in cleanup; a test that deletes
    // m_pClient itself sets it to null.
    FakeTcpPeer* m_pPeer = nullptr;
    ITcpClient* m_pClient = nullptr;
    RecordingProtocol* m_pProtocol = nullptr;
};

void TestTcpClient::init()
{
    m_pPeer = new FakeTcpPeer;
    // After its ACK is stripped, the reply reaches the protocol as "SENTINEL=1", the line
    // exchangeSentinel counts.
    m_pPeer->addReply("SENTINEL", "\x06SENTINEL=1\r");
    m_pClient = new ITcpClient;
    m_pProtocol = new RecordingProtocol;
    m_pClient->setProtocol(m_pProtocol);
    // By default the probe reports the host reachable, so host checks write nothing unless a test
    // installs another probe.
    m_pClient->setHostProbe(std::make_unique<ScriptedHostProbe>(true));
    // A 100 ms retry interval keeps reconnection well inside the test timeouts; some tests change
    // it.
    m_pClient->setRetryIntervalMs(100);
}

void TestTcpClient::cleanup()
{
    // The client goes first, before the protocol it was handed through setProtocol. A test that
    // already deleted the client has set the pointer to null, and deleting null does nothing.
    delete m_pClient;
    m_pClient = nullptr;
    delete m_pProtocol;
    m_pProtocol = nullptr;
    delete m_pPeer;
    m_pPeer = nullptr;
}

bool TestTcpClient::connectClient()
{
    // If the peer cannot listen, nothing is opened and the caller's QVERIFY fails.
    if (!m_pPeer->listen())
        return false;
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    m_pClient->setPort(m_pPeer->port());
    // Waiting for one more accepted connection than before lets a second call wait for a new
    // connection rather than one accepted earlier. Short-circuiting means the link-up wait runs
    // only after open succeeded and the peer accepted.
    return m_pClient->open() && m_pPeer->waitForAccepted(m_pPeer->acceptedCount() + 1) && waitForLinkUp();
}

bool TestTcpClient::waitForLinkUp()
{
    return QTest::qWaitFor([this] { return m_pClient->isLinkUp(); }, 10000);
}

void TestTcpClient::holdPeer(const QByteArray& request)
{
    // A PrefixReply request with prefix HOLD and a 60 s reply time. No test gives the peer a HOLD
    // reply, so the request stays in flight, and everything queued after it waits until the test
    // writes "HOLD=1\r" from the peer.
    m_pClient->send(request.constData(), int(request.size()), IInterface::PrefixReply, "HOLD", 60000);
}

void TestTcpClient::request(IInterface::MessageKind kind, const QByteArray& payload, const QByteArray& prefix,
                            int replyTimeMs, const QByteArray& replaceKey)
{
    // The replace key is passed through as given; the client does not parse it out of the payload.
    QCOMPARE(m_pClient->send(payload.constData(), int(payload.size()), kind, prefix.constData(), replyTimeMs,
                             replaceKey),
             0);
}

bool TestTcpClient::exchangeSentinel()
{
    // Counting earlier sentinel answers first means a sentinel exchanged before this call is not
    // mistaken for this one's answer.
    const qsizetype before = m_pProtocol->lines().count("SENTINEL=1");
    // A length of -1 sends the whole text: directWriteNeedsAConnection shows -1 writing all 4
    // bytes of "RAW\r".
    m_pClient->send("SENTINEL\r", -1, IInterface::PrefixReply, "SENTINEL", 2000);
    // qWaitFor spins the event loop, so the client can read the reply while the test waits, up to
    // 10 s.
    return QTest::qWaitFor([&] { return m_pProtocol->lines().count("SENTINEL=1") > before; }, 10000);
}

QTcpSocket* TestTcpClient::clientSocket() const
{
    // findChild searches recursively and returns the first QTcpSocket found.
    return m_pClient->findChild<QTcpSocket*>();
}

// The handshake makes the link, on which requests go out; the device counts
// as connected only once it has sent something.
void TestTcpClient::connectedOnceTheDeviceSendsSomething()
{
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    QSignalSpy active(m_pClient, &ITcpClient::connectionActive);

    // connectClient already waited for the link, yet the device has sent nothing so far.
    QVERIFY(connectClient());

    QCOMPARE(m_pClient->state(), int(IInterface::Connecting));
    QCOMPARE(m_pClient->stateText(), QString(" - Offline - Connecting"));
    QVERIFY(!m_pClient->isConnected());
    // The dispatcher is already sending over the link, although the client does not count as
    // connected.
    QVERIFY(m_pClient->dispatcher()->isDispatching());
    // LowDelayOption set to 1 means small requests are not held back by Nagle batching.
    QCOMPARE(clientSocket()->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    // Link up emits connectionActive once, while interfaceStateChanged still waits for the device
    // to speak.
    QCOMPARE(active.size(), 1);
    QCOMPARE(stateChanged.size(), 0);

    // The sentinel reply is the first data from the device. It moves the client to Running and
    // emits a single interfaceStateChanged(true); connectionActive stays at one.
    QVERIFY(exchangeSentinel());

    QCOMPARE(m_pClient->state(), int(IInterface::Running));
    QCOMPARE(m_pClient->stateText(), QString(" - Online - Running"));
    QVERIFY(m_pClient->isConnected());
    QCOMPARE(stateChanged.size(), 1);
    QCOMPARE(stateChanged.first().first().toBool(), true);
    QCOMPARE(active.size(), 1);
}

void TestTcpClient::refusedConnectionGoesReconnecting()
{
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    QSignalSpy failed(m_pClient, &ITcpClient::connectFailed);
    // With a 60 s retry interval only the first attempt falls inside the test, which is why
    // exactly one connectFailed is expected.
    m_pClient->setRetryIntervalMs(60000);
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    m_pClient->setPort(sra::test::closedLoopbackPort());
    // The warning must actually be printed: Qt Test fails if a message it was told to expect never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));

    m_pClient->open();

    QTRY_COMPARE(m_pClient->state(), int(IInterface::Reconnecting));
    QCOMPARE(m_pClient->stateText(), QString(" - Offline - Reconnecting"));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), QString("Connection refused"));
    // A client that never connected still reports going offline once, with false.
    QCOMPARE(stateChanged.size(), 1);
    QCOMPARE(stateChanged.first().first().toBool(), false);
    QVERIFY(!m_pClient->isConnected());

    // close succeeds from Reconnecting and reaches Idle without a second state signal, because it
    // was already offline.
    QVERIFY(m_pClient->close());
    QCOMPARE(m_pClient->state(), int(IInterface::Idle));
    QCOMPARE(stateChanged.size(), 1);
}

void TestTcpClient::secondOpenClosesTheFirstConnection()
{
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    QVERIFY(connectClient());
    QVERIFY(exchangeSentinel());
    // QPointer goes null when the first socket is destroyed, which shows the second open deleted
    // it.
    QPointer<QTcpSocket> pFirst = clientSocket();

    QVERIFY(m_pClient->open());

    QVERIFY(m_pPeer->waitForAccepted(2));
    QVERIFY(!pFirst);
    QVERIFY(waitForLinkUp());
    QVERIFY(exchangeSentinel());
    // Three changes: true for the first connection, false when it closed, true for the second.
    QCOMPARE(stateChanged.size(), 3);
    QCOMPARE(stateChanged.at(1).first().toBool(), false);
}

void TestTcpClient::slowHandshake_data()
{
    QTest::addColumn<int>("connectTimeoutMs");
    QTest::addColumn<int>("retryIntervalMs");
    QTest::addColumn<QStringList>("failures");

    // Retries fall due during the handshake and leave it alone.
    QTest::newRow("one-second handshake, first try") << int(ITcpClient::ConnectTimeoutMs) << 100 << QStringList();
    // The 300 ms connect timeout expires before the listener lets the handshake through at 800 ms.
    // The next attempt comes 1500 ms later, after the listener has opened, so exactly one
    // "Connection timed out" is reported.
    QTest::newRow("attempt timed out, the next connects") << 300 << 1500 << QStringList{ "Connection timed out" };
}

void TestTcpClient::slowHandshake()
{
    QFETCH(int, connectTimeoutMs);
    QFETCH(int, retryIntervalMs);
    QFETCH(QStringList, failures);
    SlowHandshakeListener listener;
    QVERIFY(listener.listen());
    m_pClient->setConnectTimeoutMs(connectTimeoutMs);
    m_pClient->setRetryIntervalMs(retryIntervalMs);
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    m_pClient->setPort(listener.port());
    QSignalSpy failed(m_pClient, &ITcpClient::connectFailed);
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);

    QVERIFY(m_pClient->open());
    QCOMPARE(m_pClient->state(), int(IInterface::Connecting));
    QVERIFY(!m_pClient->isConnected());
    // The first SYN was dropped; the system sends it again after a second.
    listener.letThroughAfter(800);

    QVERIFY(waitForLinkUp());
    QStringList reasons;
    // failed holds one argument list per connectFailed emission; the first argument is the reason
    // text.
    for (const QList<QVariant>& failure : std::as_const(failed))
        reasons << failure.first().toString();
    QCOMPARE(reasons, failures);
    // The listener never says anything: connected, it is not.
    QCOMPARE(m_pClient->state(), int(IInterface::Connecting));
    // One false per failed attempt. No true ever arrives, because the listener never sends
    // anything.
    QCOMPARE(stateChanged.size(), failures.size());
    QVERIFY(!stateChanged.contains(QList<QVariant>{ true }));
}

void TestTcpClient::repliesHandedOverToProtocol_data()
{
    QTest::addColumn<IInterface::MessageKind>("kind");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<Lines>("expected");

    QTest::newRow("ACK stripped") << IInterface::PrefixReply << Level << Ack + Level + "=-12.0\r"
                                  << Lines{ Level + "=-12.0" };
    QTest::newRow("NAK stripped") << IInterface::PrefixReply << Level << Nak + Level + "=-3.0\r"
                                  << Lines{ Level + "=-3.0" };
    QTest::newRow("replies split at ';'") << IInterface::PrefixReply << QByteArray("GS") << QByteArray("GS 1=a;GS 2=b;\r")
                                          << Lines{ "GS 1=a", "GS 2=b" };
    QTest::newRow("lines of one reply") << IInterface::PrefixReply << QByteArray("GS") << QByteArray("GS 1=a\rGS 2=b\r")
                                        << Lines{ "GS 1=a", "GS 2=b" };
    // An empty prefix accepts any line as the awaited reply.
    QTest::newRow("empty prefix matches") << IInterface::PrefixReply << QByteArray() << QByteArray("anything\r")
                                          << Lines{ "anything" };
    // An AckReply answered with a bare ACK completes the request but hands nothing to the
    // protocol.
    QTest::newRow("acknowledged") << IInterface::AckReply << QByteArray() << Ack << Lines{};
    // A NoReply request with no reply configured, so the peer stays silent.
    QTest::newRow("no reply awaited") << IInterface::NoReply << QByteArray() << QByteArray() << Lines{};
}

void TestTcpClient::repliesHandedOverToProtocol()
{
    QFETCH(IInterface::MessageKind, kind);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, reply);
    QFETCH(Lines, expected);
    // With no reply configured, the peer answers nothing for ASK.
    if (!reply.isEmpty())
        m_pPeer->addReply("ASK", reply);
    QVERIFY(connectClient());

    request(kind, "ASK 1\r", prefix);
    QVERIFY(exchangeSentinel());

    // The sentinel line comes last, which shows the request's lines were handed over before it and
    // in order.
    QCOMPARE(m_pProtocol->lines(), expected + Lines{ "SENTINEL=1" });
    // The peer records each received line without its terminating carriage return.
    QCOMPARE(m_pPeer->messages(), Lines({ "ASK 1", "SENTINEL" }));
    QCOMPARE(m_pClient->sendErrorCount(), 0);
    QVERIFY(m_pProtocol->timeouts().isEmpty());
}

void TestTcpClient::failedRequestIsWrittenThreeTimes_data()
{
    QTest::addColumn<IInterface::MessageKind>("kind");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("timeouts");

    // What answers nothing leaves the request waiting for its time.
    QTest::newRow("refused with NAK") << IInterface::AckReply << Nak << 0;
    QTest::newRow("no ACK, stray byte") << IInterface::AckReply << QByteArray("X") << 3;
    QTest::newRow("wrong prefix") << IInterface::PrefixReply << QByteArray("GB other=1\r") << 3;
    QTest::newRow("unanswered") << IInterface::PrefixReply << QByteArray() << 3;
}

void TestTcpClient::failedRequestIsWrittenThreeTimes()
{
    QFETCH(IInterface::MessageKind, kind);
    QFETCH(QByteArray, reply);
    QFETCH(int, timeouts);
    if (!reply.isEmpty())
        m_pPeer->addReply("GA", reply);
    QVERIFY(connectClient());

    request(kind, Level + "\r", Level);

    // Three errors means the request was written three times and then given up.
    QTRY_COMPARE_WITH_TIMEOUT(m_pClient->sendErrorCount(), 3, 10000);
    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pPeer->messages(), Lines({ Level, Level, Level, "SENTINEL" }));
    QCOMPARE(m_pClient->sendErrorCount(), 3);
    // Builds a list of `timeouts` copies of the Level text, one per timed-out write, for example
    // three in the "unanswered" row.
    QCOMPARE(m_pProtocol->timeouts(), QStringList(timeouts, QString::fromUtf8(Level)));
    QVERIFY(!m_pProtocol->lines().contains(Level + "=-12.0"));
    // Failed requests alone do not take the connection down.
    QCOMPARE(m_pClient->state(), int(IInterface::Running));
}

void TestTcpClient::replyInPartsGivesOneRightValue_data()
{
    QTest::addColumn<Lines>("parts");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("delayMs");

    QTest::newRow("split 20 ms apart") << Lines{ Ack + Level + "=-1", "2.0\r" } << 20 << 0;
    QTest::newRow("ACK alone, then the line") << Lines{ Ack, Level + "=-12.0\r" } << 20 << 0;
    // No ACK here; the prefix and value arrive in three parts 20 ms apart.
    QTest::newRow("split in three") << Lines{ Level, "=-1", "2.0\r" } << 20 << 0;
    // One reply sent 100 ms late, inside the 1000 ms reply time used below.
    QTest::newRow("late within the reply time") << Lines{ Level + "=-12.0\r" } << 0 << 100;
}

void TestTcpClient::replyInPartsGivesOneRightValue()
{
    QFETCH(Lines, parts);
    QFETCH(int, gapMs);
    QFETCH(int, delayMs);
    // Delayed rows use only the first part; the others split the reply with gapMs between parts.
    if (delayMs > 0)
        m_pPeer->addDelayedReply("GA", parts.constFirst(), delayMs);
    else
        m_pPeer->addSplitReply("GA", parts, gapMs);
    QVERIFY(connectClient());

    request(IInterface::PrefixReply, Level + "\r", Level, 1000);

    QTRY_VERIFY_WITH_TIMEOUT(!m_pProtocol->lines().isEmpty(), 10000);
    QVERIFY(exchangeSentinel());
    // Exactly one line: the parts are joined into one value, with no partial line and no second
    // copy.
    QCOMPARE(m_pProtocol->lines(), Lines({ Level + "=-12.0", "SENTINEL=1" }));
    // Written once, so no reply-time expiry caused a resend while the parts were coming in.
    QCOMPARE(m_pPeer->messages(), Lines({ Level, "SENTINEL" }));
    QCOMPARE(m_pClient->sendErrorCount(), 0);
}

void TestTcpClient::peerRestartingOnItsPortIsRunningAgain()
{
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    QSignalSpy active(m_pClient, &ITcpClient::connectionActive);
    QVERIFY(connectClient());
    QVERIFY(exchangeSentinel());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));

    // Stopping the listener before dropping the connection makes reconnect attempts refused until
    // listenAgain.
    m_pPeer->stopListening();
    m_pPeer->disconnectPeer();
    QTRY_COMPARE(m_pClient->state(), int(IInterface::Reconnecting));
    // Asked while the device is away: dropped, the next poll asks again.
    request(IInterface::PrefixReply, "LOST\r", "LOST");
    QVERIFY(m_pPeer->listenAgain());

    QTRY_VERIFY_WITH_TIMEOUT(m_pClient->isLinkUp(), 2000);
    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pClient->state(), int(IInterface::Running));
    // Three changes: true from the sentinel, false at the drop, true once the new connection has
    // answered.
    QCOMPARE(stateChanged.size(), 3);
    QCOMPARE(stateChanged.at(1).first().toBool(), false);
    QCOMPARE(stateChanged.at(2).first().toBool(), true);
    // Each connection is announced: what a new one must be asked is asked.
    QCOMPARE(active.size(), 2);
    QVERIFY(!m_pPeer->messages().contains("LOST"));
}

// A device that takes the connection and never says anything is never
// counted connected, however much it is asked, and is let go once it has
// been silent for the bound after it was asked.
void TestTcpClient::silentPeerIsNeverConnectedAndIsLetGo()
{
    // The connection is let go after 300 ms with nothing received following a request.
    m_pClient->setSilenceBoundMs(300);
    QVERIFY(connectClient());
    m_pPeer->setMuted(true);
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    bool everRunning = false;
    // Catches a Running state at any point between the checks, not only at the end.
    connect(m_pClient, &IInterface::interfaceStateChanged, this,
            [&] { everRunning = everRunning || m_pClient->state() == IInterface::Running; });
    // The warning names the host and the 300 ms bound.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer from 127.0.0.1: nothing received for 300 ms"));

    // Five requests with a 50 ms reply time, none of them answered by the muted peer.
    for (int i = 0; i < 5; ++i)
        request(IInterface::PrefixReply, "GA \"Block " + QByteArray::number(i) + "\">1\r", "GA", 50);

    // A second accepted connection shows the silent one was let go and the client reconnected.
    QVERIFY(m_pPeer->waitForAccepted(2, 10000));
    // Snapshot of all writes so far, for comparison once the peer answers again.
    const int writesBeforeLetGo = int(m_pPeer->messages().size());
    QVERIFY(waitForLinkUp());
    QCOMPARE(m_pClient->state(), int(IInterface::Connecting));
    QVERIFY(!m_pClient->isConnected());
    QVERIFY(!stateChanged.contains(QList<QVariant>{ true }));
    QVERIFY(!everRunning);
    m_pPeer->setMuted(false);
    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pClient->state(), int(IInterface::Running));
    // What was queued for the silent device is not written to the new
    // connection.
    QCOMPARE(m_pPeer->messages().size(), writesBeforeLetGo + 1);
}

// Refusals and late answers show the device alive: with a short silence
// bound, requests that take many bounds to be worked off leave the
// connection as it is.
void TestTcpClient::peerThatSendsAnythingKeepsItsConnection_data()
{
    QTest::addColumn<IInterface::MessageKind>("kind");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("replyDelayMs");

    // NAKs come 30 ms after each write, and late answers 80 ms after, which is past the 50 ms
    // reply time. The third row answers at once with a line that matches no prefix.
    QTest::newRow("refuses every request") << IInterface::AckReply << Nak << 30;
    QTest::newRow("answers each after its reply time") << IInterface::PrefixReply << QByteArray("GA late=1\r") << 80;
    QTest::newRow("answers with what no request asked") << IInterface::PrefixReply << QByteArray("GB other=1\r") << 0;
}

void TestTcpClient::peerThatSendsAnythingKeepsItsConnection()
{
    QFETCH(IInterface::MessageKind, kind);
    QFETCH(QByteArray, reply);
    QFETCH(int, replyDelayMs);
    m_pClient->setSilenceBoundMs(200);
    m_pPeer->addDelayedReply("GA", reply, replyDelayMs);
    QVERIFY(connectClient());
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);

    // Eight requests, each written MaxWrites times, with 200 ms silence bounds in between.
    const int requests = 8;
    for (int i = 0; i < requests; ++i)
        request(kind, "GA \"Block " + QByteArray::number(i) + "\">1\r", "GA \"Block " + QByteArray::number(i), 50);

    // Each request is written three times: the whole takes many bounds.
    QTRY_COMPARE_WITH_TIMEOUT(m_pClient->sendErrorCount(), requests * ITcpClientThread::MaxWrites, 20000);
    QVERIFY(exchangeSentinel());
    // Still the first connection: anything the device sends counts as being alive, even when no
    // request is satisfied.
    QCOMPARE(m_pPeer->acceptedCount(), 1);
    // Every write of every request, plus the sentinel.
    QCOMPARE(m_pPeer->messages().size(), requests * ITcpClientThread::MaxWrites + 1);
    QCOMPARE(m_pClient->state(), int(IInterface::Running));
    // Only the true from the first answer; the connection never went offline.
    QCOMPARE(stateChanged.size(), 1);
    QCOMPARE(stateChanged.first().first().toBool(), true);
}

// A device that pushes its changes is asked nothing by the polls: in
// subscription mode the link asks it for its subscription answer whenever
// it has asked nothing for half the silence bound. A device that answers
// keeps its connection; one that has hung is let go, and on the connection
// made again nothing of its old subscription state holds.
void TestTcpClient::idleSubscribedLinkAsksTheDevice_data()
{
    QTest::addColumn<bool>("hung");

    QTest::newRow("answering: kept") << false;
    QTest::newRow("hung: let go") << true;
}

void TestTcpClient::idleSubscribedLinkAsksTheDevice()
{
    QFETCH(bool, hung);
    // The answer to the subscription question the idle link asks.
    m_pPeer->addReply("SUB", "SUB,yes\r");
    m_pClient->setSilenceBoundMs(300);
    QVERIFY(connectClient());
    QVERIFY(exchangeSentinel());
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    // Enabled only after the sentinel, so the client is Running before subscription mode starts.
    m_pClient->setSubscriptionSupported(true);
    m_pPeer->setMuted(hung);

    if (hung) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer from 127.0.0.1"));
        // The muted peer takes the SUB question without answering. After the bound, the client
        // goes offline once, with false.
        QTRY_COMPARE_WITH_TIMEOUT(stateChanged.size(), 1, 10000);
        QCOMPARE(stateChanged.first().first().toBool(), false);
        // The last thing written to the hung device was the subscription question.
        QCOMPARE(m_pPeer->messages().last(), QByteArray("SUB"));
        m_pPeer->setMuted(false);
        QVERIFY(m_pPeer->waitForAccepted(2));
        QVERIFY(waitForLinkUp());
        // On the new connection, neither the subscription state nor subscription mode carries
        // over.
        QVERIFY(!m_pClient->isSubscriptionStateKnown());
        QVERIFY(!m_pClient->dispatcher()->isSubscriptionMode());
        return;
    }
    // Each answered: by the fourth, several bounds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(m_pPeer->messages().count("SUB") >= 4, 10000);
    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pPeer->acceptedCount(), 1);
    QVERIFY(stateChanged.isEmpty());
    QCOMPARE(m_pClient->state(), int(IInterface::Running));
}

// A device that stays away is logged when it goes and when it answers
// again, not at each attempt to reach it meanwhile.
void TestTcpClient::outageIsLoggedWhenItBeginsAndEnds_data()
{
    QTest::addColumn<bool>("reachedFirst");

    QTest::newRow("refusing from the start") << false;
    QTest::newRow("dropped, then refusing") << true;
}

void TestTcpClient::outageIsLoggedWhenItBeginsAndEnds()
{
    QFETCH(bool, reachedFirst);
    // Collects the warnings printed during the test, so they can be counted afterwards.
    sra::test::WarningLog log;
    QSignalSpy failed(m_pClient, &ITcpClient::connectFailed);
    if (reachedFirst) {
        QVERIFY(connectClient());
        QVERIFY(exchangeSentinel());
    } else {
        QVERIFY(m_pPeer->listen());
        m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
        m_pClient->setPort(m_pPeer->port());
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));

    // The listener stops first, so every reconnect attempt that follows is refused.
    m_pPeer->stopListening();
    m_pPeer->disconnectPeer();
    // In the first row the client opens only now, against a port that is no longer listening.
    if (!reachedFirst)
        QVERIFY(m_pClient->open());
    // At least four failed attempts, yet only two warnings are expected below.
    QTRY_VERIFY_WITH_TIMEOUT(failed.size() >= 4, 10000);
    QVERIFY(m_pPeer->listenAgain());
    QVERIFY(waitForLinkUp());
    QVERIFY(exchangeSentinel());

    const QStringList warnings = log.warnings();
    // One warning when the outage begins and one when the device answers again; none for the
    // attempts in between.
    QCOMPARE(warnings.size(), 2);
    QVERIFY2(warnings.first().contains("Socket error"), qPrintable(warnings.first()));
    // The recovery warning names the host and the peer's port.
    QVERIFY2(warnings.last().contains("127.0.0.1:" + QString::number(m_pPeer->port()) + " answers after an outage"),
             qPrintable(warnings.last()));
}

// What a listener queues when it hears of the connection goes out.
void TestTcpClient::requestQueuedOnConnectingIsSent()
{
    // The send is issued from inside the connectionActive handler, at the moment the link comes
    // up.
    connect(m_pClient, &ITcpClient::connectionActive, this, [this] {
        m_pClient->send("SENTINEL\r", -1, IInterface::PrefixReply, "SENTINEL", 2000);
    });
    QVERIFY(connectClient());
    QTRY_VERIFY(m_pProtocol->lines().contains("SENTINEL=1"));
}

void TestTcpClient::setsDuringAnOutageReachTheDeviceOnceBack_data()
{
    QTest::addColumn<IInterface::MessageKind>("kind");

    QTest::newRow("acknowledged sets") << IInterface::AckReply;
    QTest::newRow("sets awaiting no reply") << IInterface::NoReply;
}

void TestTcpClient::setsDuringAnOutageReachTheDeviceOnceBack()
{
    QFETCH(IInterface::MessageKind, kind);
    // Sets are answered with a bare ACK.
    m_pPeer->addReply("SA", Ack);
    QVERIFY(connectClient());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));
    m_pPeer->stopListening();
    m_pPeer->disconnectPeer();
    QTRY_COMPARE(m_pClient->state(), int(IInterface::Reconnecting));

    // Queued during the outage: two Mute sets, a Level get and a Level set.
    request(kind, Mute + "=1\r", QByteArray(), 200, Mute);
    request(IInterface::PrefixReply, Level + "\r", Level);
    request(kind, Mute + "=0\r", QByteArray(), 200, Mute);
    request(kind, "SA \"Level 1\">3=-6.0\r", QByteArray(), 200, "SA \"Level 1\">3");
    // Two held sets: Mute=0 replaced Mute=1 under the same key, and the Level get is not held.
    QCOMPARE(m_pClient->heldSetCount(), 2);
    QVERIFY(m_pPeer->listenAgain());

    QVERIFY(waitForLinkUp());
    QVERIFY(exchangeSentinel());
    // The held sets go out in order, each with its latest value, before the sentinel; the get was
    // dropped.
    QCOMPARE(m_pPeer->messages(), Lines({ Mute + "=0", "SA \"Level 1\">3=-6.0", "SENTINEL" }));
    QCOMPARE(m_pClient->heldSetCount(), 0);
}

// The user's set outlives a connection let go for silence, whether its
// writes were all given up by then or it was still awaiting its answer.
void TestTcpClient::unansweredSetIsSentAgainOnceBack_data()
{
    QTest::addColumn<int>("replyTimeMs");
    QTest::addColumn<int>("writes");
    // With a 50 ms reply time, all MaxWrites writes are given up before the 300 ms silence ends,
    // and the set is written once more on the new connection. With a 60 s reply time it was
    // written once and still awaited, giving two writes in all.
    QTest::newRow("given up before the silence ends") << 50 << ITcpClientThread::MaxWrites + 1;
    QTest::newRow("still awaited when the silence ends") << 60000 << 2;
}

void TestTcpClient::unansweredSetIsSentAgainOnceBack()
{
    QFETCH(int, replyTimeMs);
    QFETCH(int, writes);
    m_pPeer->addReply("SA", Ack);
    m_pClient->setSilenceBoundMs(300);
    QVERIFY(connectClient());
    // Set after connecting, so the reconnect after the silence waits until the interval is
    // shortened, once the peer is answering again.
    m_pClient->setRetryIntervalMs(60000);
    m_pPeer->setMuted(true);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer from 127.0.0.1"));

    request(IInterface::AckReply, Mute + "=1\r", QByteArray(), replyTimeMs, Mute);
    // A get with a 50 ms reply time, which does not outlive the connection.
    request(IInterface::PrefixReply, Level + "\r", Level, 50);
    QTRY_COMPARE_WITH_TIMEOUT(m_pClient->state(), int(IInterface::Reconnecting), 10000);
    // Only the set is held; the get is not.
    QCOMPARE(m_pClient->heldSetCount(), 1);
    m_pPeer->setMuted(false);
    // The shortened interval lets the pending reconnect happen quickly.
    m_pClient->setRetryIntervalMs(10);

    QVERIFY(m_pPeer->waitForAccepted(2));
    QVERIFY(waitForLinkUp());
    QVERIFY(exchangeSentinel());
    const Lines messages = m_pPeer->messages();
    QCOMPARE(messages.count(Mute + "=1"), writes);
    // The held set is the first thing written on the new connection, before the sentinel; the get
    // is not resent.
    QCOMPARE(messages.mid(messages.size() - 2), Lines({ Mute + "=1", "SENTINEL" }));
}

void TestTcpClient::closeGoesOfflineOnce()
{
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    QVERIFY(connectClient());
    QVERIFY(exchangeSentinel());
    request(IInterface::PrefixReply, "UNANSWERED\r", "UNANSWERED", 60000);
    // Two messages: the sentinel and the unanswered request now in flight.
    QVERIFY(m_pPeer->waitForMessages(2));

    QVERIFY(m_pClient->close());

    QCOMPARE(m_pClient->state(), int(IInterface::Idle));
    QCOMPARE(m_pClient->stateText(), QString(" - Offline - Idle"));
    QVERIFY(!m_pClient->dispatcher()->isDispatching());
    // close empties the queue, including the message still awaiting its answer.
    QCOMPARE(m_pClient->queuedMessageCount(), 0);
    QVERIFY(m_pPeer->waitForDisconnected());
    // One true at connect and one false at close.
    QCOMPARE(stateChanged.size(), 2);
    QCOMPARE(stateChanged.last().first().toBool(), false);
    // A second close reports false, because there is nothing to close.
    QVERIFY(!m_pClient->close());
    // After close, send returns 0 but queues nothing.
    QCOMPARE(m_pClient->send("X\r", -1, IInterface::PrefixReply, "X", 200), 0);
    QCOMPARE(m_pClient->queuedMessageCount(), 0);
}

void TestTcpClient::goingOfflineWithStalledPeer()
{
    QSignalSpy stateChanged(m_pClient, &IInterface::interfaceStateChanged);
    QVERIFY(connectClient());
    QVERIFY(exchangeSentinel());
    // The peer stops reading, so the client's unsent data piles up.
    m_pPeer->stopReading();
    const QByteArray block(1024 * 1024, 'x');
    // Direct writes bypass the queue and return the number of bytes accepted, here 1 MiB each, 16
    // MiB in all.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(m_pClient->send(block.constData(), int(block.size()), IInterface::DirectWrite, "", 0),
                 int(block.size()));

    // What the stalled peer never took is given up: no wait for it.
    QVERIFY(m_pClient->close());

    QCOMPARE(m_pClient->state(), int(IInterface::Idle));
    QCOMPARE(stateChanged.size(), 2);
    QVERIFY(!clientSocket());
}

void TestTcpClient::closingOrDeletingFromInsideAReply_data()
{
    QTest::addColumn<bool>("deleteClient");

    QTest::newRow("close") << false;
    QTest::newRow("delete") << true;
}

void TestTcpClient::closingOrDeletingFromInsideAReply()
{
    QFETCH(bool, deleteClient);
    m_pPeer->addReply("GA", Level + "=1\r");
    QVERIFY(connectClient());
    // Tracks whether the client object was destroyed inside the handler.
    QPointer<ITcpClient> pClient = m_pClient;
    // The handler runs while the client is still handing over the reply line, so the client is
    // closed or deleted from within its own read path.
    connect(m_pProtocol, &RecordingProtocol::dataReceived, this, [&] {
        if (deleteClient) {
            delete m_pClient;
            m_pClient = nullptr;
        } else {
            m_pClient->close();
        }
    });

    request(IInterface::PrefixReply, Level + "\r", Level);

    // Either path ends the TCP connection, as the peer sees.
    QVERIFY(m_pPeer->waitForDisconnected());
    QCOMPARE(m_pProtocol->lines(), Lines{ Level + "=1" });
    // The pointer is null only when the handler deleted the client.
    QCOMPARE(pClient.isNull(), deleteClient);
    if (!deleteClient)
        QCOMPARE(m_pClient->state(), int(IInterface::Idle));
}

void TestTcpClient::destructorStopsTheDispatcherThread()
{
    QVERIFY(connectClient());
    // A 60 s request in flight keeps the dispatcher busy when the destructor runs.
    request(IInterface::PrefixReply, "UNANSWERED\r", "UNANSWERED", 60000);
    QVERIFY(m_pPeer->waitForMessages(1));
    // QPointer to the dispatcher thread, to check below that it is gone.
    QPointer<ITcpClientThread> pDispatcher = m_pClient->dispatcher();
    QVERIFY(pDispatcher->isRunning());
    QSignalSpy finished(pDispatcher.data(), &QThread::finished);

    delete m_pClient;
    m_pClient = nullptr;

    // The dispatcher is already destroyed when delete returns, so the destructor finishes the
    // thread itself.
    QVERIFY(!pDispatcher);
    QVERIFY(m_pPeer->waitForDisconnected());
}

void TestTcpClient::identicalPendingRequestsAreCoalesced()
{
    // FIRST is answered after 100 ms with a 2 s reply time, so it holds the link while the next
    // requests queue up.
    m_pPeer->addDelayedReply("FIRST", "FIRST=1\r", 100);
    m_pPeer->addReply("GA", Level + "=1\r");
    m_pPeer->addReply("OTHER", "OTHER=1\r");
    QVERIFY(connectClient());
    request(IInterface::PrefixReply, "FIRST\r", "FIRST", 2000);
    QVERIFY(m_pPeer->waitForMessages(1));

    for (int i = 0; i < 5; ++i)
        request(IInterface::PrefixReply, Level + "\r", Level);
    request(IInterface::PrefixReply, "OTHER\r", "OTHER");
    // This matches the Level get already waiting, so it joins that entry rather than going behind
    // OTHER.
    request(IInterface::PrefixReply, Level + "\r", Level);

    // Left in the queue: one Level get and OTHER.
    QCOMPARE(m_pClient->queuedMessageCount(), 2);
    QVERIFY(exchangeSentinel());
    // Level goes out before OTHER, in the position of its first arrival.
    QCOMPARE(m_pPeer->messages(), Lines({ "FIRST", Level, "OTHER", "SENTINEL" }));
}

// A device slower than the user gets the last value of each parameter, never
// one the user has already moved past.
void TestTcpClient::waitingSetGivesWayToTheNewerOfItsParameter_data()
{
    // The same two rows: acknowledged sets and sets that await no reply.
    setsDuringAnOutageReachTheDeviceOnceBack_data();
}

void TestTcpClient::waitingSetGivesWayToTheNewerOfItsParameter()
{
    QFETCH(IInterface::MessageKind, kind);
    m_pPeer->addReply("SA", Ack);
    m_pPeer->addReply("GA", Level + "=1\r");
    QVERIFY(connectClient());
    // HOLD stays unanswered, so every request below waits in the queue.
    holdPeer("HOLD\r");
    QVERIFY(m_pPeer->waitForMessages(1));

    // Worked through: the queue goes [M1], [G, M1]… in arrival order. A newer set removes the
    // waiting one with the same key and goes to the back: after the Mute=0 at 776, the queue is
    // [Level get, Level set, Mute=0]; after the two Zone sets it is [Level get, Level set, Mute=0,
    // Zone=Hall].
    request(kind, Mute + "=1\r", QByteArray(), 200, Mute);
    request(IInterface::PrefixReply, Level + "\r", Level);
    request(kind, Mute + "=0\r", QByteArray(), 200, Mute);
    request(kind, Mute + "=1\r", QByteArray(), 200, Mute);
    request(kind, "SA \"Level 1\">3=-6.0\r", QByteArray(), 200, "SA \"Level 1\">3");
    request(kind, Mute + "=0\r", QByteArray(), 200, Mute);
    // A text value, and a name, that hold "=" themselves.
    request(kind, "SA \"Zone=A\">1=Lobby=Bar\r", QByteArray(), 200, "SA \"Zone=A\">1");
    request(kind, "SA \"Zone=A\">1=Hall\r", QByteArray(), 200, "SA \"Zone=A\">1");

    // Four entries, as traced above.
    QCOMPARE(m_pClient->queuedMessageCount(), 4);
    // The peer's answer to HOLD releases the queue.
    QVERIFY(m_pPeer->write("HOLD=1\r"));
    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pPeer->messages(),
             Lines({ "HOLD", Level, "SA \"Level 1\">3=-6.0", Mute + "=0", "SA \"Zone=A\">1=Hall", "SENTINEL" }));
}

void TestTcpClient::queueIsBounded()
{
    QVERIFY(connectClient());
    // The unanswered request holds the link, so every GET below stays queued.
    request(IInterface::PrefixReply, "UNANSWERED\r", "UNANSWERED", 60000);
    QVERIFY(m_pPeer->waitForMessages(1));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Message queue full"));

    // The loop runs MaxQueuedMessages + 1 times with distinct GETs, so exactly one is given up,
    // with a warning.
    for (int i = 0; i <= ITcpClient::MaxQueuedMessages; ++i)
        request(IInterface::PrefixReply, "GET " + QByteArray::number(i) + "\r", "GET");

    QCOMPARE(m_pClient->queuedMessageCount(), ITcpClient::MaxQueuedMessages);
}

void TestTcpClient::fullQueueGivesUpRequestsNotSets_data()
{
    QTest::addColumn<IInterface::MessageKind>("filledWith");
    QTest::addColumn<IInterface::MessageKind>("arriving");
    QTest::addColumn<int>("queued");
    QTest::addColumn<QByteArray>("dropped");

    // A full queue of requests gives way to an arriving set: the oldest request, GET 0, is
    // dropped. A full queue of sets drops an arriving request. A set arriving at a queue full of
    // sets is still queued, one over the bound, and nothing is dropped.
    QTest::newRow("requests in it, a set comes") << IInterface::PrefixReply << IInterface::AckReply
                                                 << int(ITcpClient::MaxQueuedMessages) << QByteArray("GET 0");
    QTest::newRow("sets in it, a request comes") << IInterface::AckReply << IInterface::PrefixReply
                                                 << int(ITcpClient::MaxQueuedMessages) << QByteArray("GET new");
    QTest::newRow("sets in it, a set comes") << IInterface::AckReply << IInterface::AckReply
                                             << int(ITcpClient::MaxQueuedMessages) + 1 << QByteArray();
}

void TestTcpClient::fullQueueGivesUpRequestsNotSets()
{
    QFETCH(IInterface::MessageKind, filledWith);
    QFETCH(IInterface::MessageKind, arriving);
    QFETCH(int, queued);
    QFETCH(QByteArray, dropped);
    m_pPeer->addReply("SET", Ack);
    m_pPeer->addReply("GET", "GET=1\r");
    QVERIFY(connectClient());
    holdPeer("HOLD\r");
    QVERIFY(m_pPeer->waitForMessages(1));
    if (!dropped.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Message queue full, dropped: \"" + dropped));
    const auto message = [](IInterface::MessageKind kind, const QByteArray& name) {
        // Requests are written as GET and sets as SET, followed by the name.
        return (kind == IInterface::PrefixReply ? "GET " : "SET ") + name;
    };

    for (int i = 0; i < ITcpClient::MaxQueuedMessages; ++i)
        request(filledWith, message(filledWith, QByteArray::number(i)) + "\r", "GET");
    request(arriving, message(arriving, "new") + "\r", "GET");

    QCOMPARE(m_pClient->queuedMessageCount(), queued);
    QVERIFY(m_pPeer->write("HOLD=1\r"));
    // After the peer answers HOLD, the whole queue drains to the peer.
    QTRY_COMPARE_WITH_TIMEOUT(m_pClient->queuedMessageCount(), 0, 20000);
    QVERIFY(exchangeSentinel());
    const Lines messages = m_pPeer->messages();
    // The queued messages plus HOLD and the sentinel.
    QCOMPARE(messages.size(), queued + 2);
    // The arriving message reaches the peer unless it was the one dropped.
    QCOMPARE(messages.contains(message(arriving, "new")), dropped != "GET new");
    if (!dropped.isEmpty())
        QVERIFY(!messages.contains(dropped));
}

void TestTcpClient::strayReplyLeavesTheMessageInFlight_data()
{
    QTest::addColumn<QByteArray>("unasked");
    QTest::addColumn<IInterface::MessageKind>("kind");
    QTest::addColumn<Lines>("parts");
    QTest::addColumn<Lines>("expected");

    // Lines that do not answer the message in flight are still handed to the protocol, in order.
    // They neither complete the message nor count as its failure: the real answer, or ACK, still
    // completes it without a send error or timeout.
    QTest::newRow("late reply of another request, then the answer")
        << QByteArray() << IInterface::PrefixReply << Lines{ "GB other=1\r", Level + "=-12.0\r" }
        << Lines{ "GB other=1", Level + "=-12.0" };
    QTest::newRow("pushed value, then the answer")
        << QByteArray() << IInterface::PrefixReply << Lines{ "NA \"Fader\">1=-6.0\r", Ack + Level + "=-12.0\r" }
        << Lines{ "NA \"Fader\">1=-6.0", Level + "=-12.0" };
    QTest::newRow("stray text, then the ACK") << QByteArray() << IInterface::AckReply << Lines{ "X\r", Ack }
                                              << Lines{ "X" };
    QTest::newRow("late reply and the answer in one read")
        << QByteArray() << IInterface::PrefixReply << Lines{ "GB other=1\rGB more=2\r" + Level + "=-12.0\r" }
        << Lines{ "GB other=1", "GB more=2", Level + "=-12.0" };
    QTest::newRow("late reply and the ACK in one read") << QByteArray() << IInterface::AckReply
                                                        << Lines{ "GB other=1\r" + Ack } << Lines{ "GB other=1" };
    QTest::newRow("stray line while idle, then the answer")
        << QByteArray("GB other=1\r") << IInterface::PrefixReply << Lines{ Level + "=-12.0\r" }
        << Lines{ "GB other=1", Level + "=-12.0" };
}

void TestTcpClient::strayReplyLeavesTheMessageInFlight()
{
    QFETCH(QByteArray, unasked);
    QFETCH(IInterface::MessageKind, kind);
    QFETCH(Lines, parts);
    QFETCH(Lines, expected);
    m_pPeer->addSplitReply("GA", parts, 20);
    QVERIFY(connectClient());
    // Written before any request, and handed over while the client waits for nothing.
    if (!unasked.isEmpty()) {
        QVERIFY(m_pPeer->write(unasked));
        QTRY_VERIFY(!m_pProtocol->lines().isEmpty());
    }

    // A 5 s reply time keeps expiry out of the way while the parts arrive 20 ms apart.
    request(kind, Level + "\r", Level, 5000);

    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pProtocol->lines(), expected + Lines{ "SENTINEL=1" });
    QCOMPARE(m_pPeer->messages(), Lines({ Level, "SENTINEL" }));
    QCOMPARE(m_pClient->sendErrorCount(), 0);
    QVERIFY(m_pProtocol->timeouts().isEmpty());
}

void TestTcpClient::idleDispatcherSleeps_data()
{
    QTest::addColumn<bool>("subscribed");

    QTest::newRow("polling") << false;
    QTest::newRow("subscription mode") << true;
}

void TestTcpClient::idleDispatcherSleeps()
{
    QFETCH(bool, subscribed);
    QVERIFY(connectClient());
    m_pClient->setSubscriptionSupported(subscribed);
    QVERIFY(exchangeSentinel());
    // With nothing queued or in flight, no dispatcher step is due.
    QTRY_VERIFY(!m_pClient->dispatcher()->isStepDue());

    holdPeer("HOLD\r");
    // Checked straight after send: queuing a message makes a step due at once.
    QVERIFY(m_pClient->dispatcher()->isStepDue());
    QVERIFY(m_pPeer->waitForMessages(2));
    QVERIFY(m_pPeer->write("HOLD=1\r"));
    QTRY_VERIFY(!m_pClient->dispatcher()->isStepDue());
    // The answer was handed over and the dispatcher then went back to having no step due.
    QCOMPARE(m_pProtocol->lines().last(), QByteArray("HOLD=1"));

    // Asleep, it still hears what the device sends unasked.
    QVERIFY(m_pPeer->write("NA \"Fader\">1=-6.0\r"));
    QTRY_COMPARE(m_pProtocol->lines().last(), QByteArray("NA \"Fader\">1=-6.0"));
    // Handling the pushed line did not make a step due.
    QVERIFY(!m_pClient->dispatcher()->isStepDue());
}

void TestTcpClient::meterRequestsDroppedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("dropMeters");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("queued");

    // A GL meter request is dropped only when dropping is on. A set that merely names an object
    // starting with GL is kept.
    QTest::newRow("meter, dropping") << true << QByteArray("GL 1F\r") << false;
    QTest::newRow("meter, not dropping") << false << QByteArray("GL 1F\r") << true;
    QTest::newRow("object named GL..., dropping") << true << QByteArray("SA \"GLOBAL\">1=2\r") << true;
}

void TestTcpClient::meterRequestsDroppedOnlyWhenAsked()
{
    QFETCH(bool, dropMeters);
    QFETCH(QByteArray, payload);
    QFETCH(bool, queued);
    QVERIFY(connectClient());
    // Holds the link so the next request stays countable in the queue.
    request(IInterface::PrefixReply, "UNANSWERED\r", "UNANSWERED", 60000);
    QVERIFY(m_pPeer->waitForMessages(1));
    m_pClient->setDropGLCommands(dropMeters);

    // The first two characters of the payload serve as the prefix.
    request(IInterface::PrefixReply, payload, payload.left(2));

    // The queue holds the request only when it was not dropped.
    QCOMPARE(m_pClient->queuedMessageCount(), queued ? 1 : 0);
}

void TestTcpClient::directWriteNeedsAConnection()
{
    // Without a connection, a direct write returns 0.
    QCOMPARE(m_pClient->send("SUB\r", 4, IInterface::DirectWrite, "SUB", 200), 0);
    QVERIFY(connectClient());

    // Only the given length is written, so "AB" goes out of "ABCD".
    QCOMPARE(m_pClient->send("ABCD", 2, IInterface::DirectWrite, "", 0), 2);
    QCOMPARE(m_pClient->send("RAW\r", -1, IInterface::DirectWrite, "", 0), 4);

    QVERIFY(m_pPeer->waitForReceived(6));
    // Direct writes arrive as raw bytes, one after the other, with no framing added.
    QCOMPARE(m_pPeer->received(), QByteArray("ABRAW\r"));
}

void TestTcpClient::subscriptionModeHandsOverPushedLines()
{
    QVERIFY(connectClient());
    // In subscription mode, lines the device pushes unasked are still handed over.
    m_pClient->setSubscriptionSupported(true);

    QVERIFY(m_pPeer->write("NA \"Level 1\">3=-6.0\r"));

    QTRY_COMPARE(m_pProtocol->lines(), Lines{ "NA \"Level 1\">3=-6.0" });
    QVERIFY(exchangeSentinel());
    QCOMPARE(m_pClient->sendErrorCount(), 0);
}

void TestTcpClient::subscriptionModeWaitsTheReplyTime()
{
    // A 100 ms late answer, inside the 1000 ms reply time given below.
    m_pPeer->addDelayedReply("SUB", "SUB \"Level 1\",yes\r", 100);
    QVERIFY(connectClient());
    m_pClient->setSubscriptionSupported(true);

    request(IInterface::PrefixReply, "SUB \"Level 1\"\r", "SUB \"Level 1\",yes", 1000);

    QTRY_COMPARE_WITH_TIMEOUT(m_pProtocol->lines(), Lines{ "SUB \"Level 1\",yes" }, 10000);
    QVERIFY(exchangeSentinel());
    // Written once: subscription mode still waits out the reply time rather than resending.
    QCOMPARE(m_pPeer->messages(), Lines({ "SUB \"Level 1\"", "SENTINEL" }));
    QVERIFY(m_pProtocol->timeouts().isEmpty());
    QCOMPARE(m_pClient->sendErrorCount(), 0);
}

void TestTcpClient::resetSubscriptionStateClearsItAsAWhole()
{
    // Any GA request is answered with a line matching another prefix.
    m_pPeer->addReply("GA", "GB other=1\r");
    QVERIFY(connectClient());
    m_pClient->setSubscriptionSupported(true);
    QVERIFY(m_pClient->isSubscriptionSupported());
    QVERIFY(m_pClient->dispatcher()->isSubscriptionMode());

    m_pClient->resetSubscriptionState();

    QVERIFY(!m_pClient->isSubscriptionStateKnown());
    QVERIFY(!m_pClient->isSubscriptionSupported());
    QVERIFY(!m_pClient->dispatcher()->isSubscriptionMode());
    // Polling again: a reply is checked against its prefix.
    request(IInterface::PrefixReply, Level + "\r", Level);
    // With polling restored, the wrong-prefix answer fails each of the three writes.
    QTRY_COMPARE_WITH_TIMEOUT(m_pClient->sendErrorCount(), 3, 10000);
    QCOMPARE(m_pProtocol->timeouts().size(), 3);
}

void TestTcpClient::silentHostIsChecked_data()
{
    QTest::addColumn<bool>("reachable");

    QTest::newRow("unreachable: probe written") << false;
    QTest::newRow("reachable: nothing written") << true;
}

void TestTcpClient::silentHostIsChecked()
{
    QFETCH(bool, reachable);
    // The raw pointer stays valid after the client takes ownership, so the test can read what was
    // probed.
    auto pProbe = std::make_unique<ScriptedHostProbe>(reachable);
    ScriptedHostProbe* pScripted = pProbe.get();
    m_pClient->setHostProbe(std::move(pProbe));
    // Host checks may come 50 ms into a silence.
    m_pClient->setHostCheckIntervalMs(50);
    QVERIFY(connectClient());

    // A NoReply request the peer does not answer, which leaves the connection silent.
    request(IInterface::NoReply, "QUIET\r", QByteArray());

    QTRY_VERIFY_WITH_TIMEOUT(!pScripted->probedHosts.isEmpty(), 10000);
    // The probe is asked about the client's address.
    QCOMPARE(pScripted->probedHosts.first(), QString("127.0.0.1"));
    QVERIFY(exchangeSentinel());
    const Lines messages = m_pPeer->messages();
    QCOMPARE(messages.first(), QByteArray("QUIET"));
    if (reachable)
        QVERIFY(!messages.contains("SUB"));
    else
        QCOMPARE(messages.at(1), QByteArray("SUB"));
}

// A host check can take seconds; when the connection it was asked for has
// dropped and a new one is up meanwhile, its answer is about a connection
// that no longer exists.
void TestTcpClient::probeOfAnEarlierConnectionWritesNothing()
{
    auto pProbe = std::make_unique<ScriptedHostProbe>(false);
    ScriptedHostProbe* pScripted = pProbe.get();
    // The probe's answer waits until answer() is called.
    pScripted->holdAnswers = true;
    m_pClient->setHostProbe(std::move(pProbe));
    m_pClient->setHostCheckIntervalMs(50);
    QVERIFY(connectClient());
    request(IInterface::NoReply, "QUIET\r", QByteArray());
    // The host check for the first connection has started.
    QTRY_VERIFY_WITH_TIMEOUT(pScripted->isRunning(), 10000);

    // While the check is still running, the connection is replaced by a new one.
    m_pPeer->disconnectPeer();
    QVERIFY(m_pPeer->waitForAccepted(2));
    QVERIFY(waitForLinkUp());
    // The answer, unreachable, comes only once the newer connection is up.
    pScripted->answer();

    QVERIFY(exchangeSentinel());
    QVERIFY(!m_pPeer->messages().contains("SUB"));
}

SRA_TEST_MAIN(TestTcpClient)
#include "tst_tcpclient.moc"
