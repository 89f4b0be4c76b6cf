/*
 * Qt Test cases for PZPDProtocol. Most cases drive it through a RecordingClient that records each
 * send: its bytes, reply kind, expected reply prefix and reply time. Others run a real ITcpClient
 * against a FakeProcessor listening on localhost. Binding builds the node, attributes and
 * RecordingTransform that a control would own. A test picks a struct type and indices, then calls
 * getParameterValue, setParameterValue or requestMeterStatus. It then feeds reply lines through
 * onDataReceived and checks what reached the transform's reply lists. Some cases drive
 * SMSubscriptionManager directly, checking key registration, notification parsing and which
 * transforms a reply is routed to.
 */
#include "../document/FakeModel.h"
#include "CAttributes.h"
#include "FakeProcessor.h"
#include "HNode.h"
#include "ITcpClient.h"
#include "ITcpClientThread.h"
#include "PZPDProtocol.h"
#include "RoutingInfo.h"
#include "ScriptedHostProbe.h"
#include "SMSubscriptionManager.h"
#include "TTransform.h"
#include "TestEnvironment.h"

#include <QHostAddress>
#include <QtTest>

#include <memory>

namespace {

// One recorded call to send. Kind keeps the int the protocol passed and stays -1 only if nothing
// filled it. The expected field holds the reply prefix the protocol said it waits for, which is
// empty for sets.
struct SentMessage
{
    QByteArray bytes;
    int kind = -1;
    QByteArray expected;
    int replyTimeMs = 0;
};

// A connected TCP client that keeps what it is asked to send.
class RecordingClient : public ITcpClient
{
public:
    // Starts with the link up, so gets are not refused by the protocol's link check;
    // onlySetsAreSentWhileNotConnected turns it off to see which sends still pass.
    RecordingClient() { m_isConnected = true; }
    void setConnectedForTest(bool connected) { m_isConnected = connected; }
    bool isLinkUp() const override { return m_isConnected; }
    // Records every call and reports the whole length as written, so the protocol always sees a
    // successful write; the trailing QByteArray argument is ignored.
    int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
             const QByteArray& = QByteArray()) override
    {
        sent.append({QByteArray(data, length), kind, QByteArray(expectedReply), replyTimeMs});
        return length;
    }
    // Reports runningState, which no case here changes from Idle.
    int state() const override { return runningState; }
    bool isSubscriptionStateKnown() const override { return stateKnown; }
    bool isSubscriptionSupported() const override { return supported; }
    // Setting support also marks the state known, as a client that has heard the probe's answer
    // would; the probe cases read both flags back to see what the protocol decided.
    void setSubscriptionSupported(bool value) override
    {
        supported = value;
        stateKnown = true;
    }
    // Counted so subscriptionModeSubscribesEachTransformOnce can check that each get in
    // subscription mode starts the timer instead of writing: three polls of two controls give 6.
    void startHostStatusTimer() override { ++hostTimerStarts; }
    // Bytes only, in send order, for comparisons that ignore kind, prefix and timing.
    QList<QByteArray> sentBytes() const
    {
        QList<QByteArray> bytes;
        for (const SentMessage& message : sent)
            bytes << message.bytes;
        return bytes;
    }

    QList<SentMessage> sent;
    // The protocol can read these back and tests set them directly; clearing stateKnown and
    // supported stands for a fresh connection whose subscription support is not yet known.
    int runningState = IInterface::Idle;
    bool stateKnown = true;
    bool supported = false;
    int hostTimerStarts = 0;
};

// A transform that shows exactly what the protocol stores into it.
class RecordingTransform : public TTransform
{
public:
    // dataText and dataInt are what the protocol reads as the value to set. nodeText is what
    // getNodeText returns; for struct type 9 the expected get bytes equal this text.
    QString dataText;
    int dataInt = 0;
    QString nodeText;
    QStringList replyValues;
    QStringList replyTexts;
    QString name;
    // Optional list shared by several transforms; setReplyValue appends this transform's name, so
    // a test can see which transform received a reply first.
    QStringList* pOrder = nullptr;

    void getDataText(QString& text) const override { text = dataText; }
    void getDataInt(int& value) const override { value = dataInt; }
    // Every delivered value is appended, so a test compares the full history and an empty list
    // means the reply was not delivered.
    void setReplyValue(const QString& text) override
    {
        replyValues << text;
        if (pOrder)
            *pOrder << name;
    }
    void setReplyText(const QString& text) override { replyTexts << text; }
    QString getNodeText() override { return nodeText; }
};

// Members are declared parent, node, attributes, transform, so they are destroyed in reverse: the
// transform first, the parent last. The attributes go under group "list" as struct, index1 and
// index2, which the protocol reads to build commands.
struct Binding
{
    HNode parent;
    HNode node;
    CAttributes attributes;
    RecordingTransform transform;

    // The label is the quoted object name in commands: struct 0 with index1 3 yields GA"Level 1">3
    // for a get and SA "Level 1">3=value for a set.
    Binding(int structType, int index1, int index2, const QString& label = QStringLiteral("Level 1"))
    {
        node.setLabel(label);
        node.setParentNode(&parent);
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("struct"), QString::number(structType));
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index1"), QString::number(index1));
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index2"), QString::number(index2));
        transform.setAttributes(&attributes);
        transform.setNode(&node);
    }
    // The destructor body runs before any member is destroyed, so the node is unhooked while both
    // it and its parent still exist.
    ~Binding() { node.setParentNode(nullptr); }
};

// Declaration order gives construction order model, client, protocol, so the client exists before
// setInterface is called and is destroyed after the protocol.
struct Fixture
{
    FakeModel model;
    RecordingClient client;
    PZPDProtocol protocol;

    // A new connection: the probe goes out and awaits its answer.
    Fixture()
    {
        // Must be cleared before setInterface, so the protocol sees support as unknown and treats
        // the connection as needing a probe.
        client.stateKnown = false;
        protocol.setInterface(&client);
        protocol.setModel(&model);
        // Anything written while wiring up is dropped, so each test counts only the sends it
        // causes.
        client.sent.clear();
    }
    void reply(const QByteArray& line) { protocol.onDataReceived(line, QString()); }
    // "SUB yes" with a blank instead of a comma is accepted as yes, as the "answered yes, blank"
    // probe row shows.
    void enterSubscriptionMode() { reply("SUB yes"); }
};

// The protocol on a real TCP client, connected to the fake processor.
struct Online
{
    FakeModel model;
    sra::test::FakeProcessor processor;
    ITcpClient client;
    PZPDProtocol protocol;

    // The processor is preloaded with -12.0 as the answer to GA"Level 1">3, so every poll and
    // every sentinel get of that key gets an answer.
    explicit Online(bool subscriptionsSupported)
    {
        processor.setSubscriptionsSupported(subscriptionsSupported);
        processor.setValue("GA\"Level 1\">3", "-12.0");
        client.setHostProbe(std::make_unique<sra::test::ScriptedHostProbe>(true));
        client.setProtocol(&protocol);
        protocol.setInterface(&client);
        protocol.setModel(&model);
    }
    // Returns false as soon as a step fails; the && chain skips later steps. The client opens to
    // the processor's port on localhost, then waits until the peer is accepted and until the link
    // reports up, giving up after 10000 ms.
    bool connect()
    {
        if (!processor.listen())
            return false;
        client.setAddress(QHostAddress(QHostAddress::LocalHost));
        client.setPort(processor.port());
        return client.open() && processor.peer().waitForAccepted(1)
            && QTest::qWaitFor([this] { return client.isLinkUp(); }, 10000);
    }
};

} // namespace

// Each private slot is one test; a slot named with _data supplies the rows its partner reads
// through QFETCH.
class TestZpdProtocol : public QObject
{
    Q_OBJECT

private slots:
    void commandsOfEveryStructType_data();
    void commandsOfEveryStructType();
    void structTypeAboveTenSendsNothing();
    void onlySetsAreSentWhileNotConnected();
    void macroReplyCarriesItsIndexPair_data();
    void macroReplyCarriesItsIndexPair();
    void channelLabelNamesTheObjectOfStructSeven();
    void probeAnswerCountsOnlyWhileAwaited_data();
    void probeAnswerCountsOnlyWhileAwaited();
    void refusedSubscriptionIsPolled_data();
    void refusedSubscriptionIsPolled();
    void passThroughSetSendsEachCommandAsASet_data();
    void passThroughSetSendsEachCommandAsASet();
    void defaultReplies_data();
    void defaultReplies();
    void groupStatusAndPassThroughReplies_data();
    void groupStatusAndPassThroughReplies();
    void meterRules_data();
    void meterRules();
    void meterRequestIsRegisteredAsMeterAndSkipsUnnumberedNodes();
    void parseNotificationFindsTheKey_data();
    void parseNotificationFindsTheKey();
    void addSubscriptionSequence();
    void pollingMergesTransformsOfOneKey();
    void subscriptionModeSubscribesEachTransformOnce();
    void offlineEmptiesTheRegistryAndResetUnsubscribes();
    void destroyedTransformIsSkippedAndPurged();
    void probeIsConnectedOnceHoweverOftenTheClientIsSet();
    void pollingAgainstProcessorSendsOneRequestPerKey();
    void subscriptionsAgainstProcessor();
    void roomCombiningSetIsAcknowledgedCommandByCommand();
    void answersFromBeforeASetAreNotShown_data();
    void answersFromBeforeASetAreNotShown();
    void setReachesEveryTransformOfItsParameter_data();
    void setReachesEveryTransformOfItsParameter();
    void setOfAnotherParameterOrACommandReachesNobody_data();
    void setOfAnotherParameterOrACommandReachesNobody();
};

// Each row gives one call's expected single send: bytes, kind, prefix and reply time. Gets expect
// kind 1 and a prefix ending where the value starts, such as GA"Level 1">3>4= for struct 2. Struct
// 0 sets use kind 0 in polling but kind 2 with subscriptions supported. Struct 4 sets write
// dataInt 31 in hex as 1f. Struct 8 sets use MA with a 1000 ms reply time. Struct 7 names
// channelLabel "Mic 2" instead of the node label.
void TestZpdProtocol::commandsOfEveryStructType_data()
{
    QTest::addColumn<int>("structType");
    QTest::addColumn<bool>("get");
    QTest::addColumn<bool>("subscriptionsSupported");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("replyTime");

    // Label "Level 1", index1 3, index2 4, value -10.5, partner none.
    QTest::newRow("0 set") << 0 << false << false << QByteArray("SA \"Level 1\">3=-10.5\r") << 0 << QByteArray() << 200;
    QTest::newRow("0 set, subscriptions") << 0 << false << true << QByteArray("SA \"Level 1\">3=-10.5\r") << 2
                                          << QByteArray() << 200;
    QTest::newRow("0 get") << 0 << true << false << QByteArray("GA\"Level 1\">3\r") << 1
                           << QByteArray("GA\"Level 1\">3=") << 200;
    QTest::newRow("1 get") << 1 << true << false << QByteArray("GA\"Level 1\">3\r") << 1
                           << QByteArray("GA\"Level 1\">3=") << 200;
    QTest::newRow("2 set") << 2 << false << false << QByteArray("SA \"Level 1\">3>4=-10.5\r") << 0 << QByteArray()
                           << 200;
    QTest::newRow("2 get") << 2 << true << false << QByteArray("GA\"Level 1\">3>4\r") << 1
                           << QByteArray("GA\"Level 1\">3>4=") << 200;
    QTest::newRow("3 set") << 3 << false << false << QByteArray("SA \"Level 1\">>4=-10.5\r") << 0 << QByteArray()
                           << 200;
    QTest::newRow("3 get") << 3 << true << false << QByteArray("GA \"Level 1\">>4\r") << 1
                           << QByteArray("GA \"Level 1\">>4=") << 200;
    QTest::newRow("4 set") << 4 << false << false << QByteArray("SS 1f \r") << 2 << QByteArray() << 200;
    QTest::newRow("4 get") << 4 << true << false << QByteArray("GS \r") << 1 << QByteArray("S ") << 200;
    QTest::newRow("5 set") << 5 << false << false << QByteArray("SG 3,-10.5\r") << 2 << QByteArray() << 200;
    QTest::newRow("5 get") << 5 << true << false << QByteArray("GG 3\r") << 1 << QByteArray("GG 3") << 200;
    QTest::newRow("6 set") << 6 << false << false << QByteArray("SN 3,-10.5\r") << 2 << QByteArray() << 200;
    QTest::newRow("6 get") << 6 << true << false << QByteArray("GN 3\r") << 1 << QByteArray("GN 3") << 200;
    QTest::newRow("7 set") << 7 << false << false << QByteArray("SA\"Mic 2\">4=-10.5\r") << 0 << QByteArray() << 200;
    QTest::newRow("7 get") << 7 << true << false << QByteArray("GA\"Mic 2\">4\r") << 1
                           << QByteArray("GA\"Mic 2\">4=") << 200;
    QTest::newRow("8 set") << 8 << false << false << QByteArray("MA \"Level 1\">3=-10.5\r") << 0 << QByteArray()
                           << 1000;
    QTest::newRow("8 get") << 8 << true << false << QByteArray("GA\"Level 1\">0>4\r") << 1
                           << QByteArray("GA\"Level 1\">0>4=") << 200;
    QTest::newRow("9 get") << 9 << true << false << QByteArray("GRC 3\r") << 1 << QByteArray("GRC 3,") << 200;
}

// Every row uses index1 3 and index2 4 on the same Binding; the alternate indices, channel label,
// text and int value are all set, whichever ones the struct type reads.
void TestZpdProtocol::commandsOfEveryStructType()
{
    QFETCH(int, structType);
    QFETCH(bool, get);
    QFETCH(bool, subscriptionsSupported);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QByteArray, prefix);
    QFETCH(int, replyTime);

    // Setting supported alone, without marking the state known, is all the "subscriptions" row
    // changes; no probe answer is given.
    Fixture fixture;
    fixture.client.supported = subscriptionsSupported;
    Binding binding(structType, 3, 4);
    binding.attributes.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"), QStringLiteral("Mic 2"));
    binding.transform.dataText = QStringLiteral("-10.5");
    binding.transform.dataInt = 31;
    binding.transform.nodeText = QStringLiteral("GRC 3\r");
    binding.transform.setAltIndex1(3);
    binding.transform.setAltIndex2(4);

    // Only the set's result is checked, since gets in these rows are judged by what they wrote.
    if (get)
        fixture.protocol.getParameterValue(&binding.transform);
    else
        QVERIFY(fixture.protocol.setParameterValue(&binding.transform));

    // Exactly one write: no struct type here may split a single value into several commands.
    QCOMPARE(fixture.client.sent.size(), 1);
    const SentMessage& message = fixture.client.sent.first();
    QCOMPARE(message.bytes, bytes);
    QCOMPARE(message.kind, kind);
    QCOMPARE(message.expected, prefix);
    QCOMPARE(message.replyTimeMs, replyTime);
}

// Struct type 11 gets no command in either direction: both calls return false and the client sees
// no write at all.
void TestZpdProtocol::structTypeAboveTenSendsNothing()
{
    Fixture fixture;
    Binding binding(11, 3, 4);
    QVERIFY(!fixture.protocol.setParameterValue(&binding.transform));
    QVERIFY(!fixture.protocol.getParameterValue(&binding.transform));
    QVERIFY(fixture.client.sent.isEmpty());
}

// A set goes to the transport, which keeps it for when the device is back;
// a request would only be dropped there.
void TestZpdProtocol::onlySetsAreSentWhileNotConnected()
{
    // With the link down, the get returns false and the meter request writes nothing. The set
    // still returns true and is the only thing written.
    Fixture fixture;
    Binding binding(0, 3, 0);
    binding.transform.dataText = QStringLiteral("1");
    fixture.client.setConnectedForTest(false);
    QVERIFY(!fixture.protocol.getParameterValue(&binding.transform));
    fixture.protocol.requestMeterStatus(&binding.transform);
    QVERIFY(fixture.protocol.setParameterValue(&binding.transform));
    QCOMPARE(fixture.client.sentBytes(), QList<QByteArray>{ "SA \"Level 1\">3=1\r" });
}

// Rows feed a macro reply under struct 8. Numbers give the index pair 0 and 4. A letter in second
// place leaves index2 at -1, but the value still arrives. A letter in first place gives -1 for
// both, and its empty values list means delivery is not checked.
void TestZpdProtocol::macroReplyCarriesItsIndexPair_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("index1");
    QTest::addColumn<int>("index2");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("numbers") << QByteArray("GA\"Level 1\">0>4=x\r") << 0 << 4 << QStringList{"x"};
    QTest::newRow("letter second") << QByteArray("GA\"Level 1\">0>b=x\r") << 0 << -1 << QStringList{"x"};
    QTest::newRow("letter first") << QByteArray("GA\"Level 1\">a>4=x\r") << -1 << -1 << QStringList{};
}

// The get registers the transform's request; the extra registration under the reply's own key lets
// a reply with a different index pair still find it.
void TestZpdProtocol::macroReplyCarriesItsIndexPair()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, index1);
    QFETCH(int, index2);
    QFETCH(QStringList, values);

    Fixture fixture;
    Binding binding(8, 0, 4);
    fixture.protocol.getParameterValue(&binding.transform);
    // Routed by its key straight to the transform, as a pushed update would be.
    const QString key = QString::fromUtf8(reply.left(reply.indexOf('=')));
    fixture.protocol.subscriptionManager().addSubscription(key, 8, &binding.transform, QString());
    fixture.reply(reply);
    QCOMPARE(binding.transform.replyIndex1(), index1);
    QCOMPARE(binding.transform.replyIndex2(), index2);
    if (!values.isEmpty())
        QCOMPARE(binding.transform.replyValues, values);
}

// The struct 7 request names channelLabel "Mic 2", so a reply under that object reaches the
// transform even though the node's label is "Level 1".
void TestZpdProtocol::channelLabelNamesTheObjectOfStructSeven()
{
    Fixture fixture;
    Binding binding(7, 0, 4);
    binding.attributes.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"), QStringLiteral("Mic 2"));
    fixture.protocol.getParameterValue(&binding.transform);
    fixture.reply("GA\"Mic 2\">4=on\r");
    QCOMPARE(binding.transform.replyValues, QStringList{"on"});
}

// The probe awaits its answer whatever its delay, until the device answers
// a request asked after it (a value nobody asked for, or the echo of a set
// that went out before the probe, answers none); only that answer decides,
// once per connection.
void TestZpdProtocol::probeAnswerCountsOnlyWhileAwaited_data()
{
    // Steps are replayed in order. "timeout" times out the probe's reply, "set" sets the Level 1
    // value, and "new connection" simulates a reconnect. Any other step is fed in as a received
    // line. The two flags give the expected subscription mode and whether support ended up known.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<bool>("known");

    QTest::newRow("answered yes") << QStringList{ "SUB,yes" } << true << true;
    QTest::newRow("answered yes, blank") << QStringList{ "SUB yes" } << true << true;
    QTest::newRow("answered no") << QStringList{ "SUB,no" } << false << true;
    QTest::newRow("unanswered") << QStringList() << false << false;
    QTest::newRow("yes after a time-out of its words") << QStringList{ "timeout", "SUB,yes" } << true << true;
    QTest::newRow("yes after the answer to a later get")
        << QStringList{ "GA\"Level 1\">3=-1.0", "SUB,yes" } << false << true;
    QTest::newRow("yes after no") << QStringList{ "SUB,no", "SUB,yes" } << false << true;
    QTest::newRow("yes after a line that answers nothing") << QStringList{ "HELLO", "SUB,yes" } << true << true;
    QTest::newRow("yes after a value nothing asked for")
        << QStringList{ "GA\"Level 2\">3=-1.0", "SUB,yes" } << true << true;
    QTest::newRow("yes after the echo of a set made before the probe")
        << QStringList{ "set", "new connection", "GA\"Level 1\">3=-1.0", "SUB,yes" } << true << true;
    QTest::newRow("yes after the echo of a set made after the probe")
        << QStringList{ "set", "GA\"Level 1\">3=-1.0", "SUB,yes" } << false << true;
    QTest::newRow("yes, then the probe of a new connection unanswered")
        << QStringList{ "SUB,yes", "new connection" } << false << false;
    QTest::newRow("a new connection answers yes")
        << QStringList{ "SUB,no", "new connection", "SUB,yes" } << true << true;
}

// Compares the final mode with the client's flags, then checks which probes and subscriptions were
// written.
void TestZpdProtocol::probeAnswerCountsOnlyWhileAwaited()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, subscribed);
    QFETCH(bool, known);
    Fixture fixture;
    RecordingClient& client = fixture.client;
    PZPDProtocol& protocol = fixture.protocol;
    Binding level(0, 3, 0);
    // The first connection's probe went out with the fixture.
    int laterConnections = 0;
    for (const QString& step : std::as_const(steps)) {
        // A get before every step, so each step follows at least one request asked after the
        // probe; this is what lets the answer to a later get pass the probe over.
        protocol.getParameterValue(&level.transform);
        if (step == QLatin1String("timeout")) {
            protocol.onReplyTimeout(QStringLiteral("SUB"));
        } else if (step == QLatin1String("set")) {
            level.transform.dataText = QStringLiteral("-1.0");
            protocol.setParameterValue(&level.transform);
        } else if (step == QLatin1String("new connection")) {
            // What the client forgets of the connection before.
            client.stateKnown = false;
            client.supported = false;
            // Emitted on the recording client as the transport would on reconnect; the protocol
            // answers by writing a new SUB probe.
            emit client.connectionActive();
            ++laterConnections;
        } else {
            protocol.onDataReceived(step.toUtf8(), QString());
        }
    }
    // A final get: if subscription mode is on, it goes out as a subscription for the key rather
    // than a poll.
    protocol.getParameterValue(&level.transform);

    QCOMPARE(protocol.isSubscriptionMode(), subscribed);
    QCOMPARE(client.supported, subscribed);
    QCOMPARE(client.stateKnown, known);
    const QList<QByteArray> sent = client.sentBytes();
    // One SUB probe per simulated reconnect, no more: answers, timeouts and gets never cause an
    // extra probe.
    QCOMPARE(sent.count("SUB\r"), laterConnections);
    // Only writes from the last probe on are searched, so a subscription made on an earlier
    // connection does not count for the current one.
    QCOMPARE(sent.mid(sent.lastIndexOf("SUB\r")).contains("SUB \"GA\"Level 1\">3\"\r"), subscribed);
}

// A key whose subscription the device refuses, leaves unanswered until the
// link gives it up, or passes over (it answers one asked later) hears
// nothing pushed: it is polled, one request a poll as in polling mode, while
// the other keys subscribe. A late yes to any write of it subscribes it.
void TestZpdProtocol::refusedSubscriptionIsPolled_data()
{
    // Rows give the answers the subscription for GA"Level 1">3 hears and whether that key then
    // ends up polled. givenUp is three reply timeouts followed by the dispatcher giving the queued
    // subscription up.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("polled");

    const QString yes = QStringLiteral("SUB \"GA\"Level 1\">3\",yes");
    const QStringList givenUp = { "timeout", "timeout", "timeout", "given up" };
    QTest::newRow("accepted") << QStringList{ yes } << false;
    QTest::newRow("refused") << QStringList{ "SUB \"GA\"Level 1\">3\",no" } << true;
    QTest::newRow("written again, then accepted") << QStringList{ "timeout", yes } << false;
    QTest::newRow("given up unanswered") << givenUp << true;
    QTest::newRow("given up, then accepted") << givenUp + QStringList{ yes } << false;
    QTest::newRow("passed over") << QStringList{ "SUB \"GA\"Level 2\">3\",yes" } << true;
}

// Bindings a and b share the Level 1 key; other has its own key on Level 2, used both to pass a
// over and to show other keys keep their subscriptions.
void TestZpdProtocol::refusedSubscriptionIsPolled()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, polled);
    Fixture fixture;
    Binding a(0, 3, 0);
    Binding b(0, 3, 0);
    Binding other(0, 3, 0, QStringLiteral("Level 2"));
    // The first get registers the probe so the "SUB yes" can be taken; the next two gets then
    // write the subscriptions for both keys.
    fixture.protocol.getParameterValue(&a.transform);
    fixture.enterSubscriptionMode();
    fixture.protocol.getParameterValue(&a.transform);
    fixture.protocol.getParameterValue(&other.transform);
    // Built to match the message a's subscription was queued as, so giving it up names the same
    // request the protocol wrote.
    ITcpClientThread::QueuedMessage subscription;
    subscription.kind = IInterface::PrefixReply;
    subscription.payload = "SUB \"GA\"Level 1\">3\"\r";
    subscription.expectedReply = "SUB \"GA\"Level 1\">3\",yes";
    for (const QString& answer : std::as_const(answers)) {
        if (answer == QLatin1String("timeout"))
            fixture.protocol.onReplyTimeout(QString::fromUtf8(subscription.expectedReply));
        else if (answer == QLatin1String("given up"))
            emit fixture.client.dispatcher()->requestGivenUp(subscription);
        else
            fixture.reply(answer.toUtf8());
    }
    // Clears the probe and subscription writes, so only what the two polls cause is compared.
    fixture.client.sent.clear();

    // Two poll rounds over all three controls. When polled, a and b share one request per round,
    // giving two GA lines. When accepted, b writes its own subscription once and no poll goes out.
    for (int poll = 0; poll < 2; ++poll) {
        fixture.protocol.getParameterValue(&a.transform);
        fixture.protocol.getParameterValue(&b.transform);
        fixture.protocol.getParameterValue(&other.transform);
    }

    // Accepted, the second control subscribes too.
    const QList<QByteArray> expected = polled ? QList<QByteArray>{ "GA\"Level 1\">3\r", "GA\"Level 1\">3\r" }
                                              : QList<QByteArray>{ "SUB \"GA\"Level 1\">3\"\r" };
    QCOMPARE(fixture.client.sentBytes(), expected);
    QVERIFY(fixture.protocol.isSubscriptionMode());
    // Whatever happens to Level 1, the Level 2 subscription stays registered.
    QVERIFY(fixture.protocol.subscriptionManager().hasKey("SUB \"GA\"Level 2\">3\""));
    // A value for the Level 1 key reaches both a and b, whether it answers a poll or is pushed.
    fixture.reply("GA\"Level 1\">3=-3.0");
    QCOMPARE(a.transform.replyValues, QStringList{ "-3.0" });
    QCOMPARE(b.transform.replyValues, QStringList{ "-3.0" });
}

void TestZpdProtocol::passThroughSetSendsEachCommandAsASet_data()
{
    // The value is split at ';' and each non-empty piece is written as-is, including its \r.
    // Pieces are acknowledged kind in polling and no-reply kind with subscriptions, and never have
    // an expected reply. An empty value writes nothing, yet the set still returns true.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("subscriptionsSupported");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addColumn<int>("kind");

    const QString joinTwo = QStringLiteral("SRC 2,2,3,J\r;SRC 2,4,3,J\r");
    const QList<QByteArray> two = {"SRC 2,2,3,J\r", "SRC 2,4,3,J\r"};
    QTest::newRow("two commands, polling") << joinTwo << false << two << int(IInterface::AckReply);
    QTest::newRow("two commands, subscriptions") << joinTwo << true << two << int(IInterface::NoReply);
    QTest::newRow("one command") << QStringLiteral("SRC 1,[1,2][3,4,5]\r") << false
                                 << QList<QByteArray>{"SRC 1,[1,2][3,4,5]\r"} << int(IInterface::AckReply);
    QTest::newRow("empty pieces hold no command") << QStringLiteral(";SRC 1,2\r;;") << false
                                                  << QList<QByteArray>{"SRC 1,2\r"} << int(IInterface::AckReply);
    QTest::newRow("empty value") << QString() << false << QList<QByteArray>() << int(IInterface::AckReply);
}

void TestZpdProtocol::passThroughSetSendsEachCommandAsASet()
{
    QFETCH(QString, value);
    QFETCH(bool, subscriptionsSupported);
    QFETCH(QList<QByteArray>, sent);
    QFETCH(int, kind);
    Fixture fixture;
    fixture.client.supported = subscriptionsSupported;
    Binding binding(9, 1, 0);
    binding.transform.dataText = value;

    // Taken before the set, so the later check shows the set added no registry record.
    const int records = fixture.protocol.subscriptionManager().recordCount();

    QVERIFY(fixture.protocol.setParameterValue(&binding.transform));

    QCOMPARE(fixture.client.sentBytes(), sent);
    for (const SentMessage& message : std::as_const(fixture.client.sent)) {
        QCOMPARE(message.kind, kind);
        QVERIFY(message.expected.isEmpty());
    }
    // A set registers nothing to wait for.
    QCOMPARE(fixture.protocol.subscriptionManager().recordCount(), records);
}

// Rows check delivery of default replies. The trailing \r is dropped and text after ';' is cut
// off. A reply for another object is ignored. Struct 0 ignores a reply with a second index level,
// while struct 2 expects one.
void TestZpdProtocol::defaultReplies_data()
{
    QTest::addColumn<int>("structType");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("values"); // empty: unchanged

    QTest::newRow("plain") << 0 << QByteArray("GA\"Level 1\">3=-12.0\r") << QStringList{"-12.0"};
    QTest::newRow("cut at semicolon") << 0 << QByteArray("GA\"Level 1\">3=-12.0;junk\r") << QStringList{"-12.0"};
    QTest::newRow("other object") << 0 << QByteArray("GA\"Level 2\">3=-12.0\r") << QStringList{};
    QTest::newRow("two levels for type 0") << 0 << QByteArray("GA\"Level 1\">3>1=5\r") << QStringList{};
    QTest::newRow("two levels for type 2") << 2 << QByteArray("GA\"Level 1\">3>4=5\r") << QStringList{"5"};
}

// Index1 3 and index2 4 for every row; struct 0 builds its key from index1 only, so its two-level
// reply matches nothing.
void TestZpdProtocol::defaultReplies()
{
    QFETCH(int, structType);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, values);

    Fixture fixture;
    Binding binding(structType, 3, 4);
    fixture.protocol.getParameterValue(&binding.transform);
    fixture.reply(reply);
    QCOMPARE(binding.transform.replyValues, values);
}

// Index1 26 appears in hex as 1a in group keys such as GG 1a, so GG 1b is another group. A status
// reply "S 1F" is shown as "0x1F". A room-combining reply goes whole to setReplyText, and only
// when it matches the room in nodeText, GRC 3.
void TestZpdProtocol::groupStatusAndPassThroughReplies_data()
{
    QTest::addColumn<int>("structType");
    QTest::addColumn<int>("index1");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("group") << 5 << 26 << QByteArray("GG 1a,7;x\r") << QStringList{"7"} << QStringList{};
    QTest::newRow("group, other index") << 5 << 26 << QByteArray("GG 1b,7\r") << QStringList{} << QStringList{};
    QTest::newRow("name group") << 6 << 26 << QByteArray("GN 1a,on\r") << QStringList{"on"} << QStringList{};
    QTest::newRow("status") << 4 << 0 << QByteArray("S 1F\r") << QStringList{"0x1F"} << QStringList{};
    QTest::newRow("room combining") << 9 << 0 << QByteArray("GRC 3,1\r") << QStringList{} << QStringList{"GRC 3,1"};
    QTest::newRow("other room") << 9 << 0 << QByteArray("GRC 4,1\r") << QStringList{} << QStringList{};
}

void TestZpdProtocol::groupStatusAndPassThroughReplies()
{
    QFETCH(int, structType);
    QFETCH(int, index1);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, values);
    QFETCH(QStringList, texts);

    // nodeText is set on every row, but only struct 9 rows read it as their room request.
    Fixture fixture;
    Binding binding(structType, index1, 0);
    binding.transform.nodeText = QStringLiteral("GRC 3\r");
    fixture.protocol.getParameterValue(&binding.transform);
    fixture.reply(reply);
    QCOMPARE(binding.transform.replyValues, values);
    QCOMPARE(binding.transform.replyTexts, texts);
}

// Each row gives node title, parent title, port and pin indices, the transform's offset and card
// pin, the items of a bracketed meter reply, and the value expected from it. An empty list means
// nothing may be delivered.
void TestZpdProtocol::meterRules_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("parentTitle");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<int>("pinIndex");
    QTest::addColumn<int>("indexOffset");
    QTest::addColumn<int>("cardPin");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("values"); // empty: unchanged

    // Some rows pick a single item, such as "2" from 1,2 for PSTN Out and "1" for PSTN In. The
    // rows "otherwise" and "four, port 20" instead receive the whole reply line.
    QTest::newRow("PSTN Out") << "PSTN Out" << "" << -1 << -1 << 0 << -1 << "1,2" << QStringList{"2"};
    QTest::newRow("PSTN In") << "PSTN In" << "" << -1 << -1 << 0 << -1 << "1,2" << QStringList{"1"};
    QTest::newRow("USB Out") << "USB Out" << "" << -1 << -1 << 1 << -1 << "1,2,3,4" << QStringList{"4"};
    QTest::newRow("USB In beyond the list") << "USB In" << "" << -1 << -1 << 9 << -1 << "1,2" << QStringList{};
    QTest::newRow("VoIP Out pin 1") << "VoIP Out" << "" << -1 << 1 << 0 << -1 << "1,2,3,4" << QStringList{"4"};
    QTest::newRow("VoIP In pin 5") << "VoIP In" << "" << -1 << 5 << 0 << -1 << "1,2,3,4" << QStringList{"0"};
    QTest::newRow("Analog In, TQ") << "Analog In" << "TQ2" << -1 << 1 << 0 << -1 << "1,2,3" << QStringList{"2"};
    QTest::newRow("Analog In, no pin") << "Analog In" << "GW4" << -1 << -1 << 0 << -1 << "1,2,3"
                                       << QStringList{};
    QTest::newRow("four, port 6") << "In 3" << "" << 6 << -1 << 0 << -1 << "-40,-38,-20,-12" << QStringList{"-20"};
    QTest::newRow("four, port 20") << "In 3" << "" << 20 << -1 << 0 << -1 << "1,2,3,4"
                                   << QStringList{"GL 1F [1,2,3,4]"};
    QTest::newRow("eight, amp output") << "Amp Output" << "" << 5 << -1 << 0 << -1 << "0,1,2,3,4,5,6,7"
                                       << QStringList{"5"};
    QTest::newRow("eight, amp output port 9") << "Amp Output" << "" << 9 << -1 << 0 << -1 << "0,1,2,3,4,5,6,7"
                                              << QStringList{};
    QTest::newRow("Dante out") << "Dante Out" << "" << -1 << -1 << 0 << 2 << "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,0,1,2,3,4,5"
                               << QStringList{"s"};
    QTest::newRow("Dante, no pin") << "Dante In" << "" << -1 << -1 << 0 << -1 << "a,b,c,d,e,f,g,h,i"
                                   << QStringList{};
    QTest::newRow("otherwise") << "In 3" << "" << -1 << -1 << 0 << -1 << "1,2,3" << QStringList{"GL 1F [1,2,3]"};
}

void TestZpdProtocol::meterRules()
{
    QFETCH(QString, title);
    QFETCH(QString, parentTitle);
    QFETCH(int, portIndex);
    QFETCH(int, pinIndex);
    QFETCH(int, indexOffset);
    QFETCH(int, cardPin);
    QFETCH(QString, items);
    QFETCH(QStringList, values);

    // Struct 10, registered straight under the meter key, so the reply is read by the meter rules
    // without a request being sent.
    Fixture fixture;
    Binding binding(10, 0, 0);
    binding.parent.setTitle(parentTitle);
    binding.node.setTitle(title);
    binding.node.setPortIndex(portIndex);
    binding.node.setPinIndex(pinIndex);
    binding.transform.setIndexOffset(indexOffset);
    binding.transform.setCardPin(cardPin);
    fixture.protocol.subscriptionManager().addSubscription(QStringLiteral("GL 1F\r"), 10, &binding.transform,
                                                           QString());
    // For "PSTN Out" this feeds GL 1F [1,2].
    fixture.reply(QByteArray("GL 1F [") + items.toUtf8() + "]\r");
    QCOMPARE(binding.transform.replyValues, values);

    // Cleared so the next two replies are judged alone. The first has no brackets, and the second
    // has items but still no brackets; neither may deliver a value.
    binding.transform.replyValues.clear();
    fixture.reply("GL 1F -40\r");
    fixture.reply("GL 1F 1,2,3\r");
    QVERIFY(binding.transform.replyValues.isEmpty());
}

void TestZpdProtocol::meterRequestIsRegisteredAsMeterAndSkipsUnnumberedNodes()
{
    // Struct type 0, yet the request goes out as a meter request because requestMeterStatus is
    // called.
    Fixture fixture;
    Binding binding(0, 0, 0);
    binding.node.setTitle(QStringLiteral("In 3"));
    const int meterNumber = binding.node.getMeterNumber();
    QVERIFY(meterNumber >= 0);
    // The meter number comes from the node title "In 3". It is written as upper-case hex after "GL
    // ", and the same text without \r is the expected reply prefix.
    const QByteArray request = "GL " + QByteArray::number(meterNumber, 16).toUpper();

    fixture.protocol.requestMeterStatus(&binding.transform);
    QCOMPARE(fixture.client.sentBytes(), QList<QByteArray>{request + "\r"});
    QCOMPARE(fixture.client.sent.first().expected, request);
    // Read by the meter rules although the control's struct type is 0.
    fixture.reply(request + " [1,2,3]\r");
    QCOMPARE(binding.transform.replyValues, QStringList{request + " [1,2,3]"});

    // Only the writes of the second request are counted.
    fixture.client.sent.clear();
    binding.node.setParentNode(nullptr); // no meter number
    fixture.protocol.requestMeterStatus(&binding.transform);
    QVERIFY(fixture.client.sent.isEmpty());
}

// Each row registers one key and parses one notification text. The key is read before '=' for
// values and before ',' for groups and rooms. Meter keys match whatever the hex case, as 1f
// against 1F shows. A text with two '=' matches nothing, as does another group's index.
void TestZpdProtocol::parseNotificationFindsTheKey_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    QTest::newRow("value") << "GA\"Level 1\">3\r" << 0 << "GA\"Level 1\">3=-6.0" << true;
    QTest::newRow("group") << "GN 1a\r" << 6 << "GN 1a,7" << true;
    QTest::newRow("meter, lower case") << "GL 1F\r" << 10 << "GL 1f [1,2]" << true;
    QTest::newRow("two equals") << "a\r" << 0 << "a=b=c" << false;
    QTest::newRow("room combining") << "GRC 2\r" << 9 << "GRC 2,1" << true;
    QTest::newRow("status") << "S" << 4 << "S 1F" << true;
    QTest::newRow("unknown key") << "GN 1a\r" << 6 << "GN 1b,7" << false;
}

void TestZpdProtocol::parseNotificationFindsTheKey()
{
    QFETCH(QString, registered);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, found);

    // Standalone manager with no client, so parsing is tested without any write taking place.
    SMSubscriptionManager manager;
    TTransform transform;
    manager.addSubscription(registered, type, &transform, QString());
    const QList<RoutingInfo*> records = manager.parseNotification(text);
    QCOMPARE(records.size(), found ? 1 : 0);
    if (found)
        QCOMPARE(records.first()->target(), &transform);
}

// addSubscription answers "POLL" when the caller should send the request, "SUB" when it should
// subscribe, and an empty string when nothing should go out.
void TestZpdProtocol::addSubscriptionSequence()
{
    RecordingClient client;
    client.stateKnown = false;
    client.setConnectedForTest(false);
    SMSubscriptionManager manager;
    manager.setClient(&client);
    // With the link down, unsubscribeAll writes nothing.
    manager.unsubscribeAll(false);
    QVERIFY(client.sent.isEmpty());
    client.setConnectedForTest(true);

    TTransform a;
    TTransform b;
    const QString command = QStringLiteral("GA\"Level 1\">3\r");
    // The registered key drops the \r, and the probe's own key "SUB" is registered beside it.
    QCOMPARE(manager.addSubscription(command, 0, &a, QString()), QStringLiteral("POLL"));
    QCOMPARE(manager.keys(), (QStringList{"GA\"Level 1\">3", "SUB"}));
    // Probed once on this connection, with the first request.
    QCOMPARE(client.sentBytes(), QList<QByteArray>{"SUB\r"});
    // After unsubscribeAll, the probe is not written again: it goes once per connection, not once
    // per registry.
    manager.unsubscribeAll(false);
    QCOMPARE(manager.addSubscription(command, 0, &a, QString()), QStringLiteral("POLL"));
    QCOMPARE(client.sentBytes(), QList<QByteArray>{"SUB\r"});
    // Trace in polling: a's repeat asks for a new poll. b, asking in the same round, adds nothing,
    // while b asking again opens the next round, in which a adds nothing.
    QCOMPARE(manager.addSubscription(command, 0, &a, QString()), QStringLiteral("POLL"));
    QCOMPARE(manager.addSubscription(command, 0, &b, QString()), QString());
    QCOMPARE(manager.addSubscription(command, 0, &b, QString()), QStringLiteral("POLL"));
    QCOMPARE(manager.addSubscription(command, 0, &a, QString()), QString());

    // Active means subscription mode. Both the plain request and the SUB form of a key ask for a
    // subscription the first time.
    manager.setActive(true);
    QCOMPARE(manager.addSubscription(QStringLiteral("GN 1\r"), 6, &a, QString()), QStringLiteral("SUB"));
    QCOMPARE(manager.addSubscription(QStringLiteral("SUB \"GN 1\""), 6, &a, QString()), QStringLiteral("SUB"));
    QCOMPARE(manager.addSubscription(QStringLiteral("GN 1\r"), 6, &a, QString()), QString());
    // A new transform on a subscribed key subscribes too, once.
    QCOMPARE(manager.addSubscription(QStringLiteral("GN 1\r"), 6, &b, QString()), QStringLiteral("SUB"));
    QCOMPARE(manager.addSubscription(QStringLiteral("SUB \"GN 1\""), 6, &b, QString()), QStringLiteral("SUB"));
    QCOMPARE(manager.addSubscription(QStringLiteral("GN 1\r"), 6, &b, QString()), QString());
    // Once a and b each hold their subscription, neither asks again; a new key GN 2 subscribes
    // afresh.
    QCOMPARE(manager.addSubscription(QStringLiteral("GN 1\r"), 6, &a, QString()), QString());
    QCOMPARE(manager.addSubscription(QStringLiteral("GN 2\r"), 6, &b, QString()), QStringLiteral("SUB"));
}

// Two transforms on one key share every request: the first get in each round writes it, and the
// second writes nothing.
void TestZpdProtocol::pollingMergesTransformsOfOneKey()
{
    Fixture fixture;
    Binding a(0, 3, 0);
    Binding b(0, 3, 0);
    const QByteArray command = "GA\"Level 1\">3\r";

    fixture.protocol.getParameterValue(&a.transform);
    fixture.protocol.getParameterValue(&b.transform);
    QCOMPARE(fixture.client.sentBytes(), QList<QByteArray>{command});
    for (int poll = 0; poll < 3; ++poll) {
        fixture.client.sent.clear();
        fixture.protocol.getParameterValue(&a.transform);
        fixture.protocol.getParameterValue(&b.transform);
        QCOMPARE(fixture.client.sentBytes(), QList<QByteArray>{command});
    }

    // Newest registration first.
    fixture.reply("GA\"Level 1\">3=-12.0\r");
    QCOMPARE(a.transform.replyValues, QStringList{"-12.0"});
    QCOMPARE(b.transform.replyValues, QStringList{"-12.0"});
    const QList<RoutingInfo*> records =
        fixture.protocol.subscriptionManager().parseNotification(QStringLiteral("GA\"Level 1\">3=x"));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0)->target(), &b.transform);
    QCOMPARE(records.at(1)->target(), &a.transform);
}

// Covers the probe's answer, losing it when offline, and a new probe per connection. It then
// checks that in subscription mode each transform subscribes once, polls write nothing, and a
// reset unsubscribes the key once.
void TestZpdProtocol::subscriptionModeSubscribesEachTransformOnce()
{
    Fixture fixture;
    Binding a(0, 3, 0);
    Binding b(0, 3, 0);
    fixture.protocol.getParameterValue(&a.transform); // registers the probe
    fixture.enterSubscriptionMode();
    QVERIFY(fixture.protocol.isSubscriptionMode());
    QVERIFY(fixture.client.supported);
    // Going offline leaves subscription mode, and a late "SUB yes" is then ignored because no
    // probe awaits it.
    fixture.protocol.onOnlineStateChanged(false);
    fixture.enterSubscriptionMode(); // answered already: nobody awaits it
    QVERIFY(!fixture.protocol.isSubscriptionMode());

    // Probed again on the next connection, whose answer decides.
    fixture.client.stateKnown = false;
    // The reconnect writes a new probe, and the get registers it, so the next "SUB yes" is taken.
    emit fixture.client.connectionActive();
    fixture.protocol.getParameterValue(&a.transform);
    fixture.reply("SUB yes");
    QVERIFY(fixture.protocol.isSubscriptionMode());
    fixture.client.sent.clear();

    const QByteArray subscribe = "SUB \"GA\"Level 1\">3\"";
    fixture.protocol.getParameterValue(&a.transform);
    fixture.protocol.getParameterValue(&b.transform);
    // The second control on the subscribed key gets its own subscription.
    QCOMPARE(fixture.client.sentBytes(), (QList<QByteArray>{subscribe + "\r", subscribe + "\r"}));
    // Each subscription waits for the same ",yes" reply.
    QCOMPARE(fixture.client.sent.first().expected, subscribe + ",yes");
    QCOMPARE(fixture.client.sent.last().expected, subscribe + ",yes");
    fixture.client.sent.clear();
    fixture.client.hostTimerStarts = 0;
    // Three polls of two controls write nothing, but each starts the host status timer: 3 × 2 = 6.
    for (int poll = 0; poll < 3; ++poll) {
        fixture.protocol.getParameterValue(&a.transform);
        fixture.protocol.getParameterValue(&b.transform);
    }
    QVERIFY(fixture.client.sent.isEmpty());
    QCOMPARE(fixture.client.hostTimerStarts, 6);

    // One pushed value reaches both transforms.
    fixture.reply("GA\"Level 1\">3=-6.0");
    QCOMPARE(a.transform.replyValues.last(), QStringLiteral("-6.0"));
    QCOMPARE(b.transform.replyValues.last(), QStringLiteral("-6.0"));

    // Two transforms, one key: the reset writes one UNS, leaves subscription mode and empties the
    // registry.
    fixture.protocol.resetSubscriptions();
    QCOMPARE(fixture.client.sentBytes(), QList<QByteArray>{"UNS \"GA\"Level 1\">3\"\r"});
    QCOMPARE(fixture.client.sent.first().expected, QByteArray("UNS \"GA\"Level 1\">3\",yes"));
    QVERIFY(!fixture.protocol.isSubscriptionMode());
    QCOMPARE(fixture.protocol.subscriptionManager().recordCount(), 0);
}

void TestZpdProtocol::offlineEmptiesTheRegistryAndResetUnsubscribes()
{
    // Struct 5 with index1 26 registers the group key GG 1a.
    Fixture fixture;
    Binding a(5, 26, 0);
    fixture.protocol.getParameterValue(&a.transform);
    QVERIFY(fixture.protocol.subscriptionManager().recordCount() > 0);
    QSignalSpy online(&fixture.protocol, &PProtocol::onlineStateChanged);
    fixture.client.sent.clear();
    // Going offline empties the registry without writing anything, such as an unsubscribe, and
    // emits onlineStateChanged once.
    fixture.protocol.onOnlineStateChanged(false);
    QCOMPARE(fixture.protocol.subscriptionManager().recordCount(), 0);
    QVERIFY(fixture.client.sent.isEmpty());
    QCOMPARE(online.size(), 1);
    // The group reply no longer has a record, so it reaches nobody.
    fixture.reply("GG 1a,7");
    QVERIFY(a.transform.replyValues.isEmpty());
}

void TestZpdProtocol::destroyedTransformIsSkippedAndPurged()
{
    // b is heap-owned so it can be destroyed between its request and the reply.
    Fixture fixture;
    Binding a(0, 3, 0);
    auto b = std::make_unique<Binding>(0, 3, 0);
    fixture.protocol.getParameterValue(&a.transform);
    fixture.protocol.getParameterValue(&b->transform);
    const int before = fixture.protocol.subscriptionManager().recordCount();
    // Destroying b removes its transform while its record is still registered.
    b.reset();
    // The reply is still delivered to a, and b's record is removed instead of being routed to.
    fixture.reply("GA\"Level 1\">3=-1.0");
    QCOMPARE(a.transform.replyValues, QStringList{"-1.0"});
    QCOMPARE(fixture.protocol.subscriptionManager().recordCount(), before - 1);
}

void TestZpdProtocol::probeIsConnectedOnceHoweverOftenTheClientIsSet()
{
    // Built by hand, not through Fixture, so setModel and setInterface can each be called twice.
    FakeModel model;
    RecordingClient client;
    client.stateKnown = false;
    PZPDProtocol protocol;
    protocol.setInterface(&client);
    protocol.setModel(&model);
    protocol.setModel(&model);
    protocol.setInterface(&client);
    client.sent.clear();
    // One signal yields exactly one probe, so repeated setInterface calls did not connect the
    // signal more than once.
    emit client.connectionActive();
    QCOMPARE(client.sentBytes(), QList<QByteArray>{"SUB\r"});
    // Its answer is taken whenever it comes: the link does not wait for it.
    QCOMPARE(client.sent.first().kind, int(IInterface::NoReply));
}

void TestZpdProtocol::pollingAgainstProcessorSendsOneRequestPerKey()
{
    // Subscriptions are off on the processor, so the protocol stays in polling mode with real
    // round trips.
    Online online(false);
    QVERIFY(online.connect());
    QStringList order;
    Binding a(0, 3, 0);
    Binding b(0, 3, 0);
    a.transform.name = QStringLiteral("A");
    b.transform.name = QStringLiteral("B");
    a.transform.pOrder = &order;
    b.transform.pOrder = &order;
    const QByteArray request = "GA\"Level 1\">3";

    // Each round asks from both controls, then waits for b's reply. The processor must have seen
    // exactly one request per round: after round 3, count is 3.
    for (int poll = 1; poll <= 3; ++poll) {
        QVERIFY(online.protocol.getParameterValue(&a.transform));
        QVERIFY(online.protocol.getParameterValue(&b.transform));
        QTRY_COMPARE(b.transform.replyValues.size(), poll);
        QCOMPARE(online.processor.count(request), poll);
    }
    QCOMPARE(a.transform.replyValues, (QStringList{"-12.0", "-12.0", "-12.0"}));
    // Only the first round's order is compared; B receives before A, as with the newest
    // registration first.
    QCOMPARE(order.mid(0, 2), (QStringList{"B", "A"}));
    QVERIFY(!online.protocol.isSubscriptionMode());
}

void TestZpdProtocol::subscriptionsAgainstProcessor()
{
    // The processor supports subscriptions, so the probe's answer turns subscription mode on.
    Online online(true);
    QVERIFY(online.connect());
    QTRY_VERIFY(online.protocol.isSubscriptionMode());
    Binding a(0, 3, 0);
    Binding b(0, 3, 0);
    const QByteArray key = "GA\"Level 1\">3";
    const QByteArray subscribe = "SUB \"" + key + "\"";

    // Three polls of a lead to one subscription, and never to a GA request.
    for (int poll = 0; poll < 3; ++poll)
        online.protocol.getParameterValue(&a.transform);
    QTRY_VERIFY(online.processor.subscriptions().contains(key));
    // A second control on the subscribed key sends its own subscription.
    for (int poll = 0; poll < 3; ++poll) {
        online.protocol.getParameterValue(&a.transform);
        online.protocol.getParameterValue(&b.transform);
    }
    // Two SUB writes reached the processor, one per transform, but it holds the key once.
    QTRY_COMPARE(online.processor.count(subscribe), 2);
    QCOMPARE(online.processor.subscriptions().size(), 1);

    // A pushed value reaches both transforms; count(key) of 0 confirms no poll request ever
    // reached the processor.
    online.processor.pushValue(key, "-6.0");
    QTRY_COMPARE(a.transform.replyValues, QStringList{"-6.0"});
    QTRY_COMPARE(b.transform.replyValues, QStringList{"-6.0"});
    QCOMPARE(online.processor.count(key), 0);

    // The reset must clear the processor's subscriptions and leave polling mode.
    online.protocol.resetSubscriptions();
    QTRY_VERIFY(online.processor.subscriptions().isEmpty());
    QVERIFY(!online.protocol.isSubscriptionMode());
    // Sentinel: a poll after the reset answers; no further UNS came before it.
    online.protocol.getParameterValue(&a.transform);
    QTRY_COMPARE(a.transform.replyValues.size(), 2);
    // Collects every UNS the processor received, across the whole run.
    QList<QByteArray> unsubscribes;
    for (const QByteArray& message : online.processor.peer().messages())
        if (message.startsWith("UNS"))
            unsubscribes << message;
    QCOMPARE(unsubscribes, QList<QByteArray>{"UNS \"" + key + "\""});
    // Two transforms, one key: each subscribed once, whatever the polls.
    QCOMPARE(online.processor.count(subscribe), 2);

    // Going offline empties the registry here too, after a real connection.
    online.protocol.onOnlineStateChanged(false);
    QCOMPARE(online.protocol.subscriptionManager().recordCount(), 0);
}

// Each room-combining command of a set waits for its own acknowledgement;
// none goes out again.
void TestZpdProtocol::roomCombiningSetIsAcknowledgedCommandByCommand()
{
    // Polling mode, so the room commands go out as acknowledged sets, one by one.
    Online online(false);
    QVERIFY(online.connect());
    Binding rooms(9, 2, 0);
    rooms.transform.dataText = QStringLiteral("SRC 2,2,3,J\r;SRC 2,4,3,J\r");
    Binding level(0, 3, 0);

    QVERIFY(online.protocol.setParameterValue(&rooms.transform));
    // Sentinel: a get queued behind both commands is answered.
    QVERIFY(online.protocol.getParameterValue(&level.transform));
    QTRY_COMPARE(level.transform.replyValues, QStringList{"-12.0"});

    // The last three messages the processor got, in order: both room commands, then the get queued
    // behind them.
    const QList<QByteArray> messages = online.processor.peer().messages();
    const QList<QByteArray> expected = {"SRC 2,2,3,J", "SRC 2,4,3,J", "GA\"Level 1\">3"};
    QCOMPARE(messages.mid(messages.size() - 3), expected);
    // An unacknowledged command would have been written again.
    QCOMPARE(online.processor.count("SRC 2,2,3,J"), 1);
    QCOMPARE(online.processor.count("SRC 2,4,3,J"), 1);
}

// One control's parameter; each step is what the control or the transport
// does: "ask" (a poll), "set v" (the user's value), "reply v" (the device
// answers, in the order it was asked), "timeout" (a get went unanswered in
// time and is written again), "subscribe" (a first poll, then the device
// pushes its changes).
// The transform shows the set value at once, as the device now has it, and
// no answer to a get asked before the latest set.
void TestZpdProtocol::answersFromBeforeASetAreNotShown_data()
{
    // Rows list the steps and every value the transform must show, in order. Trace of the first
    // row: the set shows -4.0 at once. The reply -10.0 answers the ask made before the set and is
    // hidden. The next ask's reply -4.0 is shown, giving -4.0, -4.0.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("answer asked before the set")
        << QStringList{ "ask", "set -4.0", "reply -10.0", "ask", "reply -4.0" } << QStringList{ "-4.0", "-4.0" };
    QTest::newRow("answer asked after the set, whatever it carries")
        << QStringList{ "ask", "reply -10.0", "set -4.0", "ask", "reply -30.0" }
        << QStringList{ "-10.0", "-4.0", "-30.0" };
    QTest::newRow("get written again before the set answers twice")
        << QStringList{ "ask", "timeout", "set -4.0", "reply -10.0", "reply -10.0", "ask", "reply -30.0" }
        << QStringList{ "-4.0", "-30.0" };
    QTest::newRow("a get's last time-out writes nothing more")
        << QStringList{ "ask", "timeout", "timeout", "timeout", "set -4.0", "reply -10.0", "reply -10.0",
                        "reply -10.0", "ask", "reply -30.0" }
        << QStringList{ "-4.0", "-30.0" };
    QTest::newRow("get written again after the set answers twice")
        << QStringList{ "ask", "set -4.0", "timeout", "reply -10.0", "reply -10.0", "ask", "reply -30.0" }
        << QStringList{ "-4.0", "-30.0" };
    QTest::newRow("two gets open")
        << QStringList{ "ask", "ask", "set -4.0", "reply -10.0", "reply -10.0", "ask", "reply -30.0" }
        << QStringList{ "-4.0", "-30.0" };
    // Trace: each set shows its value. The reply -10.0 and the reply -4.0 both answer asks made
    // before the latest set, -6.0, so both are hidden. The last ask's -6.0 is shown.
    QTest::newRow("the latest set counts")
        << QStringList{ "ask", "set -4.0", "ask", "set -6.0", "reply -10.0", "reply -4.0", "ask", "reply -6.0" }
        << QStringList{ "-4.0", "-6.0", "-6.0" };
    QTest::newRow("nothing open: the next answer shows")
        << QStringList{ "ask", "reply -10.0", "set -4.0", "ask", "reply -4.0", "ask", "reply -30.0" }
        << QStringList{ "-10.0", "-4.0", "-4.0", "-30.0" };
    // Eight asks are open when the set comes. Twice MaxWrites replies of -10.0 are then all
    // hidden, and the following -30.0 is shown.
    QTest::newRow("open answers are bounded")
        << (QStringList{ "ask", "ask", "ask", "ask", "ask", "ask", "ask", "ask", "set -4.0" }
            + QStringList(2 * ITcpClientThread::MaxWrites, "reply -10.0") + QStringList{ "reply -30.0" })
        << QStringList{ "-4.0", "-30.0" };
    // In subscription mode, the pushed values -6.0 and -30.0 that follow the set are shown.
    QTest::newRow("pushed values after a set")
        << QStringList{ "subscribe", "ask", "reply -10.0", "set -4.0", "reply -6.0", "reply -30.0" }
        << QStringList{ "-10.0", "-4.0", "-6.0", "-30.0" };
}

// The same Level 1 key throughout, so every reply and timeout applies to the one transform under
// test.
void TestZpdProtocol::answersFromBeforeASetAreNotShown()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    Fixture fixture;
    Binding binding(0, 3, 0);
    for (const QString& step : std::as_const(steps)) {
        // Text after the first space: the value for "set" and "reply" steps, and empty for the
        // others.
        const QString argument = step.section(QLatin1Char(' '), 1);
        if (step == QLatin1String("ask")) {
            fixture.protocol.getParameterValue(&binding.transform);
        } else if (step == QLatin1String("timeout")) {
            // The timeout names the get's expected prefix, the key followed by '='.
            fixture.protocol.onReplyTimeout(QStringLiteral("GA\"Level 1\">3="));
        } else if (step == QLatin1String("subscribe")) {
            fixture.protocol.getParameterValue(&binding.transform); // registers the probe
            fixture.enterSubscriptionMode();
        } else if (step.startsWith(QLatin1String("set "))) {
            binding.transform.dataText = argument;
            QVERIFY(fixture.protocol.setParameterValue(&binding.transform));
        } else {
            // Any step not matched above is a reply carrying its argument as the value.
            fixture.reply("GA\"Level 1\">3=" + argument.toUtf8() + '\r');
        }
    }
    QCOMPARE(binding.transform.replyValues, shown);
}

// Controls bound to one parameter of the device, each with its transform,
// both having asked for it: the user's set on one shows on the other at
// once, as the device's answer would, in polling and in subscription mode.
void TestZpdProtocol::setReachesEveryTransformOfItsParameter_data()
{
    // Struct types 0 and 2 to 7, each in both modes. Struct 4 expects "0x1f" because its value is
    // dataInt 31, written in hex; all others expect the text "-10.5".
    QTest::addColumn<int>("structType");
    QTest::addColumn<bool>("subscriptions");
    QTest::addColumn<QString>("shown");

    for (const bool subscriptions : { false, true }) {
        const char* mode = subscriptions ? "subscriptions" : "polling";
        QTest::addRow("0, %s", mode) << 0 << subscriptions << "-10.5";
        QTest::addRow("2, %s", mode) << 2 << subscriptions << "-10.5";
        QTest::addRow("3, %s", mode) << 3 << subscriptions << "-10.5";
        QTest::addRow("4, %s", mode) << 4 << subscriptions << "0x1f";
        QTest::addRow("5, %s", mode) << 5 << subscriptions << "-10.5";
        QTest::addRow("6, %s", mode) << 6 << subscriptions << "-10.5";
        QTest::addRow("7, %s", mode) << 7 << subscriptions << "-10.5";
    }
}

void TestZpdProtocol::setReachesEveryTransformOfItsParameter()
{
    QFETCH(int, structType);
    QFETCH(bool, subscriptions);
    QFETCH(QString, shown);
    Fixture fixture;
    Binding user(structType, 3, 4);
    Binding other(structType, 3, 4);
    // Both controls ask first. In subscription mode, the user's get registers the probe before
    // "SUB yes", and the other control's get follows in that mode.
    for (Binding* pBinding : { &user, &other }) {
        pBinding->attributes.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"),
                                          QStringLiteral("Mic 2"));
        fixture.protocol.getParameterValue(&pBinding->transform);
        if (subscriptions && pBinding == &user) {
            fixture.enterSubscriptionMode();
            QVERIFY(fixture.protocol.isSubscriptionMode());
        }
    }
    // Set only on the user's transform: the other transform must receive it from the protocol, not
    // read its own data.
    user.transform.dataText = QStringLiteral("-10.5");
    user.transform.dataInt = 31;
    fixture.client.sent.clear();

    // The value shows at once on the other transform, with no reply fed in.
    QVERIFY(fixture.protocol.setParameterValue(&user.transform));
    QCOMPARE(other.transform.replyValues, QStringList{ shown });
    // The device got the set and nothing else.
    QCOMPARE(fixture.client.sent.size(), 1);
}

void TestZpdProtocol::setOfAnotherParameterOrACommandReachesNobody_data()
{
    // Rows: index1 4 against 3 for struct 0 is another parameter. Index 4 against 3 for struct 5
    // is another group. Struct 8 is a command with the same indices.
    QTest::addColumn<int>("structType");
    QTest::addColumn<int>("userIndex1");

    QTest::newRow("another index") << 0 << 4;
    QTest::newRow("another group") << 5 << 4;
    QTest::newRow("line command") << 8 << 3;
}

void TestZpdProtocol::setOfAnotherParameterOrACommandReachesNobody()
{
    QFETCH(int, structType);
    QFETCH(int, userIndex1);
    // The other control has asked, so it holds a registry record a wrongly matched set could
    // reach.
    Fixture fixture;
    Binding user(structType, userIndex1, 4);
    Binding other(structType, 3, 4);
    fixture.protocol.getParameterValue(&user.transform);
    fixture.protocol.getParameterValue(&other.transform);
    user.transform.dataText = QStringLiteral("-10.5");
    QVERIFY(fixture.protocol.setParameterValue(&user.transform));
    // The set must not reach a transform on another key, nor echo a struct 8 command to anyone.
    QCOMPARE(other.transform.replyValues, QStringList{});
}

SRA_TEST_MAIN(TestZpdProtocol)
#include "tst_zpdprotocol.moc"
