/*
 * Tests IUDPClient, which queues requests for its dispatcher, an IUDPClientThread, and writes each
 * request as a datagram to a FakeLoudspeakerArray on the local host. The client matches replies
 * against the request's expected prefix and writes the request again after silence or a busy
 * reply. It hands each resulting line, with a reply text, to a RecordingProtocol. Link wires these
 * three together. Its sentinelAnswered sends a GCP request and waits for that answer, which proves
 * that an earlier case produced nothing further. The cases cover how replies are classified, the
 * order of the queue, direct writes, stray senders, closing and reopening, the connection report
 * judged against a silence bound, and ending the dispatcher thread.
 */
#include "FakeLoudspeakerArray.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "RecordingProtocol.h"
#include "TestEnvironment.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUdpSocket>

#include <atomic>

using sra::test::FakeLoudspeakerArray;
using sra::test::RecordingProtocol;
using Behaviour = FakeLoudspeakerArray::Behaviour;

namespace {

// Each request ends in CR. The matching prefix is the same text without the CR, and is what a
// reply line must start with.
const QByteArray Status = "STATUS 1 1\r";
const QByteArray StatusPrefix = "STATUS 1 1";
const QByteArray Faults = "DRIVERFAULTS 1\r";
const QByteArray FaultsPrefix = "DRIVERFAULTS 1";
// A request the array always answers, sent after a case to show that the
// case's request produced nothing more.
const QByteArray Sentinel = "GCP\r";
const QByteArray SentinelPrefix = "GCP";

// A UDP client with a recording protocol, pointed at a fake array.
struct Link
{
    // Members are built in declaration order, so the array exists before the client is pointed at
    // its port. They are destroyed in reverse order, the client first.
    FakeLoudspeakerArray array;
    RecordingProtocol protocol;
    IUDPClient client;

    Link()
    {
        // The array must be listening before its port is read on the next lines.
        array.listen();
        client.setAddress(FakeLoudspeakerArray::address());
        client.setPort(array.port());
        client.setProtocol(&protocol);
    }

    // Returns the client's result: 0 when a request is queued, or the number of bytes for a direct
    // write. The expected prefix goes over as a terminated C string.
    int send(const QByteArray& payload, int kind, const QByteArray& expected,
             int replyTimeMs = IUDPClientThread::DefaultReplyTimeMs)
    {
        return client.send(payload.constData(), static_cast<int>(payload.size()), kind, expected.constData(),
                           replyTimeMs);
    }

    // Sends the sentinel and waits until the protocol has its answer.
    bool sentinelAnswered()
    {
        // The count from before the send means only a line added afterwards counts as the
        // sentinel's answer.
        const qsizetype before = protocol.lines().size();
        send(Sentinel, IInterface::PrefixReply, SentinelPrefix);
        return QTest::qWaitFor([&] { return protocol.lines().size() > before; }, 10000)
            && protocol.lines().constLast().startsWith(SentinelPrefix);
    }
};

// Builds the list of datagrams expected when the same request is written count times.
QList<QByteArray> repeated(const QByteArray& datagram, int count)
{
    QList<QByteArray> list;
    for (int i = 0; i < count; ++i)
        list.append(datagram);
    return list;
}

// The reply text given when a request got no answer at all: this fixed text followed by the
// expected prefix.
QString networkError(const QByteArray& expected)
{
    return QStringLiteral("IDS_NETWORK_ERROR") + QString::fromUtf8(expected);
}

} // namespace

class TestUdpClient : public QObject
{
    Q_OBJECT

private slots:
    void replyClassification_data();
    void replyClassification();
    void nextRequestWaitsForTheCurrentOne();
    void busyAfterTheLastWriteIsAskedAgain();
    void dispatcherStopsWhenIdleAndStartsOnSend();
    void nothingQueuedWithoutSocket();
    void directWriteBypassesTheQueue();
    void datagramsFromOtherSendersAreDropped();
    void unaskedReplyDoesNotFailTheNextRequest();
    void closingDropsWhatIsQueued();
    void connectionReport_data();
    void connectionReport();
    void unaskedLinkStaysUnjudged();
    void openingAnOpenLinkKeepsItsSocketAndRequests();
    void destructionEndsTheDispatcherThread();
};

void TestUdpClient::replyClassification_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QList<Behaviour>>("steps");     // how the array takes each datagram, then it answers
    QTest::addColumn<QByteArray>("rawReply");
    QTest::addColumn<int>("delayMs");                // of every reply
    QTest::addColumn<QList<QByteArray>>("lines");    // handed to the protocol
    QTest::addColumn<QStringList>("replyTexts");     // with each line
    QTest::addColumn<QList<QByteArray>>("datagrams"); // of the request; not checked when empty
    QTest::addColumn<bool>("zeroSize");              // every reply is dropped as empty

    using Steps = QList<Behaviour>;
    using Lines = QList<QByteArray>;
    // PrefixReply awaits one line. MultiLineReply sends several requests in one datagram and
    // awaits one line for each.
    const int single = IInterface::PrefixReply;
    const int combined = IInterface::MultiLineReply;
    const QByteArray both = Status + Faults;
    // The expected prefixes of a combined request, each followed by CR: "STATUS 1 1\rDRIVERFAULTS
    // 1\r".
    const QByteArray bothExpected = StatusPrefix + '\r' + FaultsPrefix + '\r';
    const QString nack = QStringLiteral("IDS_NACK_RECEIVED");
    const QString unknown = QStringLiteral("IDS_UNKNOWN_RECEIVED");
    const QStringList timedOut { networkError(StatusPrefix) };
    // The line handed to the protocol when every write went unanswered.
    const Lines timeoutLine { "Timeout occoured" };
    const Lines busyLine { "NACK BUSY" };
    // Talking without answering: given up once the bound has passed.
    const QStringList unanswered { unknown + "STATUS 1 1" };
    // Four raw replies, one for each write, none of which fits. The request is written four times
    // and then given up.
    const Steps raw4(4, Behaviour::Raw);

    // "ACK " and the closing CR are stripped, leaving "STATUS 1 1 ok". The reply text is the
    // expected prefix.
    QTest::newRow("acknowledged") << single << Status << StatusPrefix << Steps { Behaviour::Raw }
                                  << QByteArray("ACK STATUS 1 1 ok\r") << 0 << Lines { "STATUS 1 1 ok" }
                                  << QStringList { "STATUS 1 1" } << repeated(Status, 1) << false;
    // A reply without ACK is accepted too, and the closing ";" is stripped along with the CR.
    QTest::newRow("without ACK, ending in ;") << single << Status << StatusPrefix << Steps { Behaviour::Raw }
                                              << QByteArray("STATUS 1 1 ok;\r") << 0 << Lines { "STATUS 1 1 ok" }
                                              << QStringList { "STATUS 1 1" } << repeated(Status, 1) << false;
    // A refusal ends the request after one write. The line handed on is the request text itself,
    // and the reply text is the NACK text plus the prefix.
    QTest::newRow("refused") << single << Status << StatusPrefix << Steps { Behaviour::Refuse } << QByteArray() << 0
                             << Lines { "STATUS 1 1" } << QStringList { nack + "STATUS 1 1" } << repeated(Status, 1)
                             << false;
    // Three busy replies make three more writes, four in all. The fourth is answered with the
    // array's own answer, "STATUS 1 1 1".
    QTest::newRow("busy three times, then answered")
        << single << Status << StatusPrefix << Steps(3, Behaviour::Busy) << QByteArray() << 0
        << Lines { "STATUS 1 1 1" } << QStringList { "STATUS 1 1" } << repeated(Status, 4) << false;
    // After five busy replies the request is given up. The line handed on is "NACK BUSY" and the
    // reply text is the NACK text.
    QTest::newRow("busy throughout: refused after five writes")
        << single << Status << StatusPrefix << Steps(5, Behaviour::Busy) << QByteArray() << 0 << busyLine
        << QStringList { nack + "STATUS 1 1" } << repeated(Status, 5) << false;
    // Four silent writes end in the timeout line and the network-error text.
    QTest::newRow("silent") << single << Status << StatusPrefix << Steps(4, Behaviour::Silent) << QByteArray() << 0
                            << timeoutLine << timedOut << repeated(Status, 4) << false;
    // An empty datagram list leaves the writes unchecked, since a delay may or may not cause
    // retries. The count check at the end still allows only one line for the request.
    QTest::newRow("answered 700 ms late") << single << Status << StatusPrefix << Steps() << QByteArray() << 700
                                          << Lines { "STATUS 1 1 1" } << QStringList { "STATUS 1 1" } << Lines()
                                          << false;
    QTest::newRow("answered 1.5 s late") << single << Status << StatusPrefix << Steps() << QByteArray() << 1500
                                         << Lines { "STATUS 1 1 1" } << QStringList { "STATUS 1 1" } << Lines()
                                         << false;
    // A bare "NACK" is not taken as this request's refusal. Like any reply that does not fit, it
    // ends in the timeout line with the unknown-reply text.
    QTest::newRow("NACK alone") << single << Status << StatusPrefix << raw4 << QByteArray("NACK\r") << 0
                                << timeoutLine << unanswered << repeated(Status, 4) << false;
    // "STATUS 1 0" does not start with the expected "STATUS 1 1", so this reply fits nothing
    // either.
    QTest::newRow("another command's reply") << single << Status << StatusPrefix << raw4
                                             << QByteArray("ACK STATUS 1 0 ok\r") << 0 << timeoutLine << unanswered
                                             << repeated(Status, 4) << false;
    // A reply that is empty once its ending is stripped is logged as zero size for each of the
    // four writes, and is otherwise treated as no fitting reply.
    QTest::newRow("carriage return only") << single << Status << StatusPrefix << raw4 << QByteArray("\r") << 0
                                          << timeoutLine << unanswered << repeated(Status, 4) << true;
    QTest::newRow("semicolon only") << single << Status << StatusPrefix << raw4 << QByteArray(";") << 0
                                    << timeoutLine << unanswered << repeated(Status, 4) << true;
    // With NoReply the request is written once and nothing is handed on, so the sentinel's answer
    // is the only line.
    QTest::newRow("no reply awaited") << int(IInterface::NoReply) << Status << QByteArray()
                                      << Steps { Behaviour::Silent } << QByteArray() << 0 << Lines() << QStringList()
                                      << repeated(Status, 1) << false;

    QTest::newRow("combined, in order")
        << combined << both << bothExpected << Steps { Behaviour::Answer } << QByteArray() << 0
        << Lines { "STATUS 1 1 1", "DRIVERFAULTS 1 1" } << QStringList { "STATUS 1 1", "DRIVERFAULTS 1" }
        << repeated(both, 1) << false;
    // Lines are matched by prefix, not by position, so they are handed on in the order they
    // arrived, each with its own prefix.
    QTest::newRow("combined, lines swapped: each answers its own")
        << combined << both << bothExpected << Steps { Behaviour::AnswerLinesReversed } << QByteArray() << 0
        << Lines { "DRIVERFAULTS 1 1", "STATUS 1 1 1" } << QStringList { "DRIVERFAULTS 1", "STATUS 1 1" }
        << repeated(both, 1) << false;
    // "GCP 1" fits neither prefix. It is still handed on in the slot of the prefix left
    // unanswered, with the unknown-reply text for "DRIVERFAULTS 1".
    QTest::newRow("combined, a line that fits none: told in its place")
        << combined << both << bothExpected << Steps { Behaviour::Raw } << QByteArray("ACK STATUS 1 1 7\rACK GCP 1\r")
        << 0 << Lines { "STATUS 1 1 7", "GCP 1" } << QStringList { "STATUS 1 1", unknown + "DRIVERFAULTS 1" }
        << repeated(both, 1) << false;
    // A refused line is handed on as its own request text, with the NACK text. The other line is
    // used as it came.
    QTest::newRow("combined, one line refused")
        << combined << both << bothExpected << Steps { Behaviour::Raw }
        << QByteArray("ACK STATUS 1 1 7\rNACK DRIVERFAULTS 1\r") << 0 << Lines { "STATUS 1 1 7", "DRIVERFAULTS 1" }
        << QStringList { "STATUS 1 1", nack + "DRIVERFAULTS 1" } << repeated(both, 1) << false;
    // Only the busy request is written again, as a datagram of its own, and its answer
    // "DRIVERFAULTS 1 1" fills the second line.
    QTest::newRow("combined, one line busy: that line alone asked again")
        << combined << both << bothExpected << Steps { Behaviour::Raw } << QByteArray("ACK STATUS 1 1 7\rNACK BUSY\r")
        << 0 << Lines { "STATUS 1 1 7", "DRIVERFAULTS 1 1" } << QStringList { "STATUS 1 1", "DRIVERFAULTS 1" }
        << Lines { both, Faults } << false;
    // A surplus line that fits no waiting prefix is dropped. Both expected lines are used.
    QTest::newRow("combined, a line too many: the others used")
        << combined << both << bothExpected << Steps { Behaviour::Raw }
        << QByteArray("ACK STATUS 1 1 7\rACK DRIVERFAULTS 1 0\rACK GCP 1\r") << 0
        << Lines { "STATUS 1 1 7", "DRIVERFAULTS 1 0" } << QStringList { "STATUS 1 1", "DRIVERFAULTS 1" }
        << repeated(both, 1) << false;
    // The missing STATUS request alone is written again. Its answer therefore arrives after the
    // DRIVERFAULTS line.
    QTest::newRow("combined, a line left out: that line alone asked again")
        << combined << both << bothExpected << Steps { Behaviour::Raw } << QByteArray("ACK DRIVERFAULTS 1 3\r") << 0
        << Lines { "DRIVERFAULTS 1 3", "STATUS 1 1 1" } << QStringList { "DRIVERFAULTS 1", "STATUS 1 1" }
        << Lines { both, Status } << false;
    // The fitting "GCP 2" is handed on at once. The two other requests, one left out and one busy,
    // are written again together in a single datagram, in their original order.
    QTest::newRow("combined, a line left out and one busy: both asked again")
        << combined << Status + Faults + Sentinel << bothExpected + SentinelPrefix + '\r' << Steps { Behaviour::Raw }
        << QByteArray("NACK BUSY\rACK GCP 2\r") << 0 << Lines { "GCP 2", "STATUS 1 1 1", "DRIVERFAULTS 1 1" }
        << QStringList { SentinelPrefix, StatusPrefix, FaultsPrefix } << Lines { Status + Faults + Sentinel, both }
        << false;
    // When every write of a combined request is busy, one "NACK BUSY" line stands for the whole
    // set. Its reply text is the NACK text plus all of the expected prefixes.
    QTest::newRow("combined, busy") << combined << both << bothExpected << Steps(5, Behaviour::Busy) << QByteArray()
                                    << 0 << busyLine << QStringList { nack + bothExpected } << repeated(both, 5)
                                    << false;
}

void TestUdpClient::replyClassification()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    QFETCH(QList<Behaviour>, steps);
    QFETCH(QByteArray, rawReply);
    QFETCH(int, delayMs);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QStringList, replyTexts);
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(bool, zeroSize);

    Link link;
    // Short, but far beyond the latest reply of the table.
    link.client.setSilenceBoundMs(delayMs > 0 ? 5000 : 1000);
    QVERIFY(link.client.open());
    link.array.setRawReply(rawReply);
    link.array.setReplyDelayMs(delayMs);
    // The array takes each datagram as the listed steps say. After the steps run out it answers.
    link.array.script(steps);
    if (zeroSize) {
        // Each datagram of such a row draws one zero-size debug message, so one is expected per
        // datagram.
        for (qsizetype i = 0; i < datagrams.size(); ++i)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^UDPClient::   Response had zero size: "));
    }

    // A queued request returns 0 at once. The outcome appears only in the protocol.
    QCOMPARE(link.send(payload, kind, expected), 0);
    QVERIFY(QTest::qWaitFor([&] { return link.protocol.lines().size() >= lines.size(); }, 10000));
    // For rows whose datagram list is empty this waits for nothing.
    QVERIFY(link.array.waitForDatagrams(static_cast<int>(datagrams.size())));
    QVERIFY(link.sentinelAnswered());

    if (!datagrams.isEmpty())
        QCOMPARE(link.array.datagrams(), datagrams << Sentinel);
    // Only the first lines are compared here. The sentinel's line comes after them.
    QCOMPARE(link.protocol.lines().mid(0, lines.size()), lines);
    QCOMPARE(link.protocol.replyTexts().mid(0, replyTexts.size()), replyTexts);
    // Nothing more: late copies of the answer were not taken for the
    // sentinel's, nor handed on again.
    QCOMPARE(link.protocol.lines().size(), lines.size() + 1);
}

void TestUdpClient::nextRequestWaitsForTheCurrentOne()
{
    Link link;
    QVERIFY(link.client.open());
    // The first write of Status is answered busy and the retry is answered. Faults, queued behind,
    // must not go out in between.
    link.array.script({ Behaviour::Busy, Behaviour::Answer });
    // What the protocol had been told when each datagram reached the array.
    QList<qsizetype> linesSeen;
    connect(&link.array, &FakeLoudspeakerArray::datagramReceived, this,
            [&] { linesSeen.append(link.protocol.lines().size()); });

    link.send(Status, IInterface::PrefixReply, StatusPrefix);
    link.send(Faults, IInterface::PrefixReply, FaultsPrefix);
    QVERIFY(QTest::qWaitFor([&] { return link.protocol.lines().size() == 2; }, 5000));

    QCOMPARE(link.array.datagrams(), (QList<QByteArray> { Status, Status, Faults }));
    // The two Status datagrams reached the array before any line was handed on. Faults went out
    // only after Status's line, when the count was 1.
    QCOMPARE(linesSeen, (QList<qsizetype> { 0, 0, 1 }));
    QCOMPARE(link.protocol.lines(), (QList<QByteArray> { "STATUS 1 1 1", "DRIVERFAULTS 1 1" }));
}

// Written as often as it may be, a request still waiting is asked again
// when the array says it is busy.
void TestUdpClient::busyAfterTheLastWriteIsAskedAgain()
{
    // Four silent writes use up the request, and the error count reaches 4, one for each. A busy
    // reply that arrives after that still makes the client write the request once more.
    Link link;
    QVERIFY(link.client.open());
    link.array.script(QList<Behaviour>(4, Behaviour::Silent));
    link.send(Status, IInterface::PrefixReply, StatusPrefix);
    QTRY_COMPARE_WITH_TIMEOUT(link.client.sendErrorCount(), 4, 10000);

    link.array.sendTo(link.client.localPort(), "NACK BUSY\r");
    QVERIFY(QTest::qWaitFor([&] { return !link.protocol.lines().isEmpty(); }, 10000));

    QCOMPARE(link.protocol.lines(), QList<QByteArray> { "STATUS 1 1 1" });
    // The fifth datagram is the write caused by the late busy reply, and it is answered.
    QCOMPARE(link.array.datagrams(), repeated(Status, 5));
}

void TestUdpClient::dispatcherStopsWhenIdleAndStartsOnSend()
{
    Link link;
    // A short bound so the silent round below ends quickly.
    link.client.setSilenceBoundMs(1000);
    QVERIFY(link.client.open());
    IUDPClientThread* dispatcher = link.client.dispatcher();
    // Opened with nothing queued, the dispatcher is not dispatching.
    QVERIFY(!dispatcher->isDispatching());

    for (int round = 1; round <= 2; ++round) {
        link.send(Status, IInterface::PrefixReply, StatusPrefix);
        // Dispatching has already started by the time send returns.
        QVERIFY(dispatcher->isDispatching());
        QVERIFY(QTest::qWaitFor([&] { return link.protocol.lines().size() == round; }, 5000));
        QVERIFY(!dispatcher->isDispatching());
        // Once the line is handed on the dispatcher stops and returns to Idle.
        QCOMPARE(dispatcher->dispatchState(), IUDPClientThread::Idle);
    }

    // After a request that used up its writes, too.
    link.array.setBehaviour(Behaviour::Silent);
    link.send(Status, IInterface::PrefixReply, StatusPrefix);
    QVERIFY(QTest::qWaitFor([&] { return link.protocol.lines().size() == 3; }, 5000));
    QVERIFY(!dispatcher->isDispatching());
    link.array.setBehaviour(Behaviour::Answer);
    QVERIFY(link.sentinelAnswered());
    QVERIFY(!dispatcher->isDispatching());
}

void TestUdpClient::nothingQueuedWithoutSocket()
{
    Link link;
    // Before open, neither a queued request nor a direct write is accepted. Both return 0 and
    // nothing waits in the queue.
    QCOMPARE(link.send(Status, IInterface::PrefixReply, StatusPrefix), 0);
    QCOMPARE(link.send(Status, IInterface::DirectWrite, QByteArray()), 0);
    QVERIFY(!link.client.dispatcher()->isDispatching());
    QCOMPARE(link.client.dispatcher()->queuedCount(), 0);

    // Opened afterwards, the client sends only what it is given then.
    QVERIFY(link.client.open());
    QVERIFY(link.sentinelAnswered());
    // Only the sentinel reaches the array, so nothing from before open was kept.
    QCOMPARE(link.array.datagrams(), QList<QByteArray> { Sentinel });
}

void TestUdpClient::directWriteBypassesTheQueue()
{
    Link link;
    QVERIFY(link.client.open());
    link.array.setBehaviour(Behaviour::Silent);
    // A request that waits long for its reply, with another queued behind it.
    const QByteArray status = Status;
    // A 60000 ms reply time keeps Status waiting for the whole test, and Faults is queued behind
    // it.
    link.client.send(status.constData(), int(status.size()), IInterface::PrefixReply, StatusPrefix.constData(), 60000);
    link.send(Faults, IInterface::PrefixReply, FaultsPrefix);
    QVERIFY(link.array.waitForDatagrams(1));

    // A direct write goes out at once, while Status still waits, and returns its 7 bytes.
    QCOMPARE(link.send("REBOOT\r", IInterface::DirectWrite, QByteArray()), 7);
    QVERIFY(link.array.waitForDatagrams(2));

    QCOMPARE(link.array.datagrams(), (QList<QByteArray> { Status, "REBOOT\r" }));
    // Faults is still in the queue. The direct write neither took its place nor released it.
    QCOMPARE(link.client.dispatcher()->queuedCount(), 1);
}

void TestUdpClient::datagramsFromOtherSendersAreDropped()
{
    Link link;
    QVERIFY(link.client.open());
    QUdpSocket stranger;
    QVERIFY(stranger.bind(QHostAddress::LocalHost, 0));
    // The array's answer to StatusPrefix carries "real", telling it apart from the reply sent by
    // the other socket.
    link.array.setValue(StatusPrefix, "real");
    link.array.script({ Behaviour::Silent });
    // While the first write waits, another program sends what would be a
    // fitting reply.
    connect(&link.array, &FakeLoudspeakerArray::datagramReceived, this, [&] {
        // The reply comes from another port while the first, silent write is waiting. The client
        // must drop it and write again.
        if (link.array.datagramCount() == 1)
            stranger.writeDatagram("ACK STATUS 1 1 forged\r", QHostAddress::LocalHost, link.client.localPort());
    });

    link.send(Status, IInterface::PrefixReply, StatusPrefix);
    QVERIFY(QTest::qWaitFor([&] { return !link.protocol.lines().isEmpty(); }, 5000));

    QCOMPARE(link.protocol.lines(), QList<QByteArray> { "STATUS 1 1 real" });
    // Two datagrams: the silent first write and the retry that the array answered.
    QCOMPARE(link.array.datagramCount(), 2);
}

void TestUdpClient::unaskedReplyDoesNotFailTheNextRequest()
{
    Link link;
    QVERIFY(link.client.open());
    // A reply that comes while nothing waits (one that came too late, say)
    // belongs to no request.
    QSignalSpy replies(&link.client, &IUDPClient::replyReady);
    // The array sends a reply that no request asked for. replyReady still fires, so the wait shows
    // that the reply was read.
    link.array.sendTo(link.client.localPort(), "ACK STATUS 1 1 late\r");
    QVERIFY(replies.wait(5000));

    link.send(Faults, IInterface::PrefixReply, FaultsPrefix);
    QVERIFY(QTest::qWaitFor([&] { return !link.protocol.lines().isEmpty(); }, 5000));

    QCOMPARE(link.protocol.lines(), QList<QByteArray> { "DRIVERFAULTS 1 1" });
    QCOMPARE(link.array.datagrams(), QList<QByteArray> { Faults });
    // The stray reply neither answered Faults nor counted as an error.
    QCOMPARE(link.client.sendErrorCount(), 0);
}

void TestUdpClient::closingDropsWhatIsQueued()
{
    Link link;
    QVERIFY(link.client.open());
    link.array.setBehaviour(Behaviour::Silent);
    link.send(Status, IInterface::PrefixReply, StatusPrefix);
    link.send(Faults, IInterface::PrefixReply, FaultsPrefix);
    QVERIFY(link.array.waitForDatagrams(1));

    // Closing empties the queue and stops the dispatcher, while Status is still waiting and Faults
    // is queued behind it.
    QVERIFY(link.client.close());
    QVERIFY(!link.client.dispatcher()->isDispatching());
    QCOMPARE(link.client.dispatcher()->queuedCount(), 0);

    link.array.setBehaviour(Behaviour::Answer);
    QVERIFY(link.client.open());
    QVERIFY(link.sentinelAnswered());
    // Neither the dropped request's retries nor its network error came.
    QCOMPARE(link.protocol.lines(), QList<QByteArray> { "GCP 1" });
    // After reopening only the sentinel is written, and its "GCP 1" is the only line.
    QCOMPARE(link.array.datagrams(), (QList<QByteArray> { Status, Sentinel }));
}

// How the array takes one request of the connection report's table.
enum class Step {
    Answer,
    Refuse,
    Busy,
    Silent,
    Late // silent until the request was given up, then the answer
};
// Registers Step with the meta-type system so a QList<Step> column can hold it.
Q_DECLARE_METATYPE(Step)

void TestUdpClient::connectionReport_data()
{
    // Each row lists one step per request, the connection state expected after it, and the silence
    // bound to use.
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QList<bool>>("announced"); // the state after each step, announced on each change
    QTest::addColumn<int>("silenceBoundMs");

    using Steps = QList<Step>;
    using States = QList<bool>;
    // Rows that never fall silent keep the long bound: a slow machine must
    // not make an answering array look silent.
    constexpr int longBound = IUDPClient::SilenceBoundMs;
    // Rows that go silent use a short bound so the wait stays short.
    constexpr int shortBound = 1000;
    QTest::newRow("answered") << Steps { Step::Answer } << States { true } << longBound;
    // A refusal is a reply too, so it counts as a sign of life.
    QTest::newRow("refused: an answer too") << Steps { Step::Refuse } << States { true } << longBound;
    QTest::newRow("busy throughout: alive") << Steps { Step::Busy } << States { true } << longBound;
    QTest::newRow("silent, then a late answer: alive again")
        << Steps { Step::Silent, Step::Late } << States { false, true } << shortBound;
    // The second true is no change, so only one announcement is expected.
    QTest::newRow("answered twice") << Steps { Step::Answer, Step::Answer } << States { true, true } << longBound;
    QTest::newRow("silent: never connected") << Steps { Step::Silent } << States { false } << shortBound;
    QTest::newRow("answered, then silent")
        << Steps { Step::Answer, Step::Silent } << States { true, false } << shortBound;
    QTest::newRow("silent, then answered again")
        << Steps { Step::Silent, Step::Answer } << States { false, true } << shortBound;
    QTest::newRow("busy, then silent") << Steps { Step::Busy, Step::Silent } << States { true, false } << shortBound;
}

// An open link cannot tell whether its array is there until the array sent
// something, or sent nothing for the silence bound while asked; anything it
// sends counts as life, and each change is announced.
void TestUdpClient::connectionReport()
{
    // Each step sends one request, waits for its line, and then waits for the state to match.
    QFETCH(QList<Step>, steps);
    QFETCH(QList<bool>, announced);
    QFETCH(int, silenceBoundMs);
    // A 40 ms reply time lets a silent request use up its writes quickly.
    constexpr int shortReplyTimeMs = 40;
    Link link;
    link.client.setSilenceBoundMs(silenceBoundMs);
    QSignalSpy changes(&link.client, &IInterface::interfaceStateChanged);
    QVERIFY(link.client.open());
    // Just opened, the link does not yet report a connection state.
    QVERIFY(!link.client.reportsConnection());

    QList<bool> expected;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step step = steps.at(i);
        // Late maps to Silent here. Its answer is sent separately once the request has been given
        // up.
        const Behaviour behaviour = step == Step::Answer ? Behaviour::Answer
            : step == Step::Refuse                       ? Behaviour::Refuse
            : step == Step::Busy                         ? Behaviour::Busy
                                                         : Behaviour::Silent;
        link.array.setBehaviour(behaviour);
        const qsizetype before = link.protocol.lines().size();
        link.send(Status, IInterface::PrefixReply, StatusPrefix, shortReplyTimeMs);
        QVERIFY(QTest::qWaitFor([&] { return link.protocol.lines().size() > before; }, silenceBoundMs + 5000));
        // Sent after the request was given up, so it belongs to no request. It still counts as
        // life.
        if (step == Step::Late)
            link.array.sendTo(link.client.localPort(), "ACK " + StatusPrefix + " 1");
        const bool connected = announced.at(i);
        QVERIFY(QTest::qWaitFor(
            [&] { return link.client.reportsConnection() && link.client.isConnected() == connected; },
            silenceBoundMs + 5000));
        // The expected announcements skip repeats: { true, true } gives { true }, and { true,
        // false } gives both.
        if (expected.isEmpty() || expected.constLast() != connected)
            expected.append(connected);
    }

    QList<bool> states;
    for (const QList<QVariant>& change : std::as_const(changes))
        states.append(change.at(0).toBool());
    QCOMPARE(states, expected);

    // Closed, it leaves the count again.
    QVERIFY(link.client.close());
    QVERIFY(!link.client.reportsConnection());
    QVERIFY(!link.client.isConnected());
    // Closing adds exactly one announcement in every row.
    QCOMPARE(changes.size(), expected.size() + 1);
    QVERIFY(link.client.open());
    // Reopened, the link is unjudged again until its array is heard from or stays silent.
    QVERIFY(!link.client.reportsConnection());
}

// Asked nothing, an open link stays out of the count however long the array
// is quiet.
void TestUdpClient::unaskedLinkStaysUnjudged()
{
    // Nothing is sent on this link, so its short bound of 50 ms never starts to run.
    Link link;
    link.client.setSilenceBoundMs(50);
    QVERIFY(link.client.open());
    QSignalSpy changes(&link.client, &IInterface::interfaceStateChanged);
    // A sentinel on another link, answered only after this link's bound.
    Link other;
    other.client.setSilenceBoundMs(50);
    QVERIFY(other.client.open());
    other.array.setBehaviour(Behaviour::Silent);
    other.send(Status, IInterface::PrefixReply, StatusPrefix, 40);
    // The other link has judged its own silence, so more than 50 ms have passed here as well.
    // Elapsed time alone still does not judge this link.
    QVERIFY(QTest::qWaitFor([&] { return other.client.reportsConnection(); }, 5000));
    QVERIFY(changes.isEmpty());
    QVERIFY(!link.client.reportsConnection());
}

// The device and its protocol both open the link when they go online: the
// second open keeps the socket and the request in flight.
void TestUdpClient::openingAnOpenLinkKeepsItsSocketAndRequests()
{
    // The first write of Status is silent, so the request is still in flight when open is called
    // again.
    Link link;
    QVERIFY(link.client.open());
    const quint16 port = link.client.localPort();
    link.array.script({ Behaviour::Silent });
    link.send(Status, IInterface::PrefixReply, StatusPrefix);
    link.send(Faults, IInterface::PrefixReply, FaultsPrefix);
    QVERIFY(link.array.waitForDatagrams(1));

    QVERIFY(link.client.open());

    // The second open keeps the same socket, so the local port is unchanged.
    QCOMPARE(link.client.localPort(), port);
    QVERIFY(QTest::qWaitFor([&] { return link.protocol.lines().size() == 2; }, 5000));
    QCOMPARE(link.protocol.lines(), (QList<QByteArray> { "STATUS 1 1 1", "DRIVERFAULTS 1 1" }));
    // Status is written a second time after the silent write, and then Faults. Neither request was
    // lost when the link was reopened.
    QCOMPARE(link.array.datagrams(), (QList<QByteArray> { Status, Status, Faults }));
}

void TestUdpClient::destructionEndsTheDispatcherThread()
{
    // The dispatcher thread is running as soon as the client exists, before open.
    auto* pClient = new IUDPClient;
    // The QPointer turns null once the thread object is deleted along with the client.
    QPointer<IUDPClientThread> dispatcher = pClient->dispatcher();
    QVERIFY(dispatcher->isRunning());
    std::atomic<bool> finished { false };
    // A direct connection runs the lambda in the finishing thread. An atomic flag is used because
    // it is written there and read here.
    connect(dispatcher, &QThread::finished, dispatcher, [&finished] { finished = true; }, Qt::DirectConnection);
    QVERIFY(pClient->open());

    delete pClient;

    // The thread had already finished by the time delete returned, so destroying the client waits
    // for it to end.
    QVERIFY(finished);
    QVERIFY(!dispatcher);
}

SRA_TEST_MAIN(TestUdpClient)
#include "tst_udpclient.moc"
