#include "../document/FakeModel.h"
#include "CAttributes.h"
#include "FakeProcessor.h"
#include "HNode.h"
#include "ITcpClient.h"
#include "ProcessorLink.h"
#include "ProcessorParameter.h"
#include "PZPDProtocol.h"
#include "ScriptedHostProbe.h"
#include "SlowLink.h"
#include "TTransform.h"
#include "TestEnvironment.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A bound on waiting for a device that answers in 0.4 s, on a busy machine.
constexpr int kSlowWaitMs = 20000;

using Parameter = sra::test::ProcessorParameter;
using Polling = sra::test::ParameterPolling;

const QByteArray kLevel = "GA\"Level\">1";
const QByteArray kGain = "GA\"Gain\">1";

QByteArray subscriptionOf(const QByteArray& address)
{
    return "SUB \"" + address + '"';
}

// A processor that subscribes, holds the Level parameter and answers
// everything that late; listening.
bool listenAsSubscribingProcessor(sra::test::FakeProcessor& processor, int replyDelayMs)
{
    processor.setSubscriptionsSupported(true);
    processor.setValue(kLevel, "-12.0");
    processor.setReplyDelayMs(replyDelayMs);
    return processor.listen();
}

// A link that connects again at once and asks its processor nothing of its
// own (no keep-alive within a test): every "SUB" is a probe, and only the
// link's writes give a request up.
void quieten(sra::test::ProcessorLink& link)
{
    link.client.setRetryIntervalMs(50);
    link.client.setSilenceBoundMs(600000);
}

// Lets the panel poll three more times, then sets the sentinel and waits
// until the processor has that set: whatever those polls wrote before it has
// reached the processor too.
bool pollRoundsReachProcessor(const Polling& polling, sra::test::ProcessorLink& link,
                              const sra::test::FakeProcessor& processor, Parameter& sentinel)
{
    const int rounds = polling.rounds() + 3;
    if (!QTest::qWaitFor([&] { return polling.rounds() >= rounds; }, kSlowWaitMs))
        return false;
    sentinel.transform.value = QString::number(rounds);
    if (!link.protocol.setParameterValue(&sentinel.transform))
        return false;
    const QByteArray set = "SA \"" + sentinel.node.label().toUtf8() + "\">1=" + QByteArray::number(rounds);
    return QTest::qWaitFor([&] { return processor.count(set) > 0; }, kSlowWaitMs);
}

} // namespace

Q_DECLARE_METATYPE(sra::test::FakeProcessor::Refusal)

// The processor protocol on its TCP link to the fake processor, through an
// outage of the processor.
class TestProcessorLink : public QObject
{
    Q_OBJECT

private slots:
    void setDuringAnOutageReachesTheProcessorOnceBack_data();
    void setDuringAnOutageReachesTheProcessorOnceBack();
    void processorThatKeepsSendingStaysOnOneConnection_data();
    void processorThatKeepsSendingStaysOnOneConnection();
    void lateAnswerFromBeforeASetIsNotShown();
    void probeAnswerDecidesWhateverItsDelay_data();
    void probeAnswerDecidesWhateverItsDelay();
    void hungSubscribedProcessorIsLetGo();
    void refusedSubscriptionIsPolled_data();
    void refusedSubscriptionIsPolled();
    void subscriptionIsDecidedByItsAnswer_data();
    void subscriptionIsDecidedByItsAnswer();
    void heldSetAnsweredBeforeTheProbeLeavesItsAnswerToDecide_data();
    void heldSetAnsweredBeforeTheProbeLeavesItsAnswerToDecide();
    void unaskedProbeAnswerLeavesPolling();
};

void TestProcessorLink::setDuringAnOutageReachesTheProcessorOnceBack_data()
{
    QTest::addColumn<QStringList>("presses");

    QTest::newRow("pressed once") << QStringList{ "1" };
    QTest::newRow("pressed twice") << QStringList{ "1", "0" };
    QTest::newRow("pressed three times") << QStringList{ "1", "0", "1" };
}

void TestProcessorLink::setDuringAnOutageReachesTheProcessorOnceBack()
{
    QFETCH(QStringList, presses);
    FakeModel model;
    sra::test::FakeProcessor processor;
    processor.setValue("GA\"Level\">1", "-12.0");
    ITcpClient client;
    PZPDProtocol protocol;
    client.setHostProbe(std::make_unique<sra::test::ScriptedHostProbe>(true));
    client.setRetryIntervalMs(50);
    client.setProtocol(&protocol);
    protocol.setInterface(&client);
    protocol.setModel(&model);
    QVERIFY(processor.listen());
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(processor.port());
    QVERIFY(client.open());
    QTRY_VERIFY(client.isLinkUp());
    Parameter mute(QStringLiteral("Mute"));
    Parameter level(QStringLiteral("Level"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));
    processor.peer().stopListening();
    processor.peer().disconnectPeer();
    QTRY_COMPARE(client.state(), int(IInterface::Reconnecting));

    for (const QString& press : std::as_const(presses)) {
        mute.transform.value = press;
        protocol.setParameterValue(&mute.transform);
    }
    processor.peer().clearReceived();
    QVERIFY(processor.peer().listenAgain());

    QTRY_VERIFY(client.isLinkUp());
    // A later request: once it is answered, the set before it is in.
    QVERIFY(protocol.getParameterValue(&level.transform));
    QTRY_COMPARE(level.transform.replies, QStringList{ "-12.0" });
    const QByteArray last = "SA \"Mute\">1=" + presses.last().toUtf8();
    // Besides the subscription probe that each new connection asks.
    QList<QByteArray> messages = processor.peer().messages();
    messages.removeAll("SUB");
    QCOMPARE(messages, QList<QByteArray>({ last, "GA\"Level\">1" }));
}

// Slow, refusing or half-knowing processors still send something, which is
// all that shows them alive: the panel is polled as the model polls it (and
// in one case a fader of an object the processor does not have is dragged),
// and the link must keep its one connection while the values it does answer
// arrive, up to a value changed on the device afterwards.
void TestProcessorLink::processorThatKeepsSendingStaysOnOneConnection_data()
{
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<bool>("dragUnknownFader");
    QTest::addColumn<QStringList>("unknownKeys");

    QTest::newRow("answers 1 s late") << 1000 << false << QStringList();
    QTest::newRow("answers 2 s late") << 2000 << false << QStringList();
    QTest::newRow("refuses every set of one object") << 0 << true << QStringList();
    QTest::newRow("ignores the keys it does not know") << 0 << false << QStringList{ "Stale 1", "Stale 2" };
}

void TestProcessorLink::processorThatKeepsSendingStaysOnOneConnection()
{
    QFETCH(int, replyDelayMs);
    QFETCH(bool, dragUnknownFader);
    QFETCH(QStringList, unknownKeys);
    sra::test::FakeProcessor processor;
    processor.setValue("GA\"Level\">1", "-12.0");
    processor.setValue("GA\"Gain\">1", "3.0");
    processor.setReplyDelayMs(replyDelayMs);
    processor.refuseSetsOf("Ghost");
    QVERIFY(processor.listen());
    sra::test::ProcessorLink link;
    QSignalSpy stateChanged(&link.client, &IInterface::interfaceStateChanged);
    QVERIFY(link.open(processor.port()));
    Parameter level(QStringLiteral("Level"));
    Parameter gain(QStringLiteral("Gain"));
    Parameter ghost(QStringLiteral("Ghost"));
    std::vector<std::unique_ptr<Parameter>> stale;
    for (const QString& key : std::as_const(unknownKeys))
        stale.push_back(std::make_unique<Parameter>(key));

    QTimer polling;
    connect(&polling, &QTimer::timeout, this, [&] {
        link.protocol.getParameterValue(&level.transform);
        link.protocol.getParameterValue(&gain.transform);
        for (const auto& pStale : stale)
            link.protocol.getParameterValue(&pStale->transform);
    });
    polling.start(250);
    int dragged = 0;
    QTimer drag;
    connect(&drag, &QTimer::timeout, this, [&] {
        ghost.transform.value = QString::number(dragged++);
        link.protocol.setParameterValue(&ghost.transform);
        if (dragged == 50)
            drag.stop();
    });
    if (dragUnknownFader)
        drag.start(20);

    QTRY_VERIFY_WITH_TIMEOUT(!level.transform.replies.isEmpty() && !gain.transform.replies.isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!drag.isActive(), 5000);
    processor.setValue("GA\"Level\">1", "-6.0");
    QTRY_COMPARE_WITH_TIMEOUT(level.transform.replies.last(), QString("-6.0"), 20000);

    QCOMPARE(processor.peer().acceptedCount(), 1);
    QCOMPARE(link.client.state(), int(IInterface::Running));
    QVERIFY(link.client.isConnected());
    QCOMPARE(stateChanged.count(), 1);
    QCOMPARE(stateChanged.first().first().toBool(), true);
    QCOMPARE(gain.transform.replies.first(), QString("3.0"));
    for (const QString& key : std::as_const(unknownKeys))
        QVERIFY(processor.count("GA\"" + key.toUtf8() + "\">1") >= ITcpClientThread::MaxWrites);
    if (dragUnknownFader) {
        // Every move was refused, the last one too: it was written all the same.
        QVERIFY(processor.peer().messages().contains("SA \"Ghost\">1=49"));
        QVERIFY(ghost.transform.replies.isEmpty());
    }
}

// A processor that takes 0.4 s to answer, longer than the link waits for a
// reply: a get asked just before the user's set is answered (twice, as it
// is written again) after the set went out, with the value from before it.
// The control keeps the user's value, then shows the answers of gets asked
// after the set.
void TestProcessorLink::lateAnswerFromBeforeASetIsNotShown()
{
    const QByteArray get = "GA\"Level\">1";
    FakeModel model;
    sra::test::FakeProcessor processor;
    processor.setValue(get, "-10.0");
    QVERIFY(processor.listen());
    sra::test::SlowLink link(processor.port(), 400);
    QVERIFY(link.listen());
    ITcpClient client;
    PZPDProtocol protocol;
    client.setHostProbe(std::make_unique<sra::test::ScriptedHostProbe>(true));
    client.setProtocol(&protocol);
    protocol.setInterface(&client);
    protocol.setModel(&model);
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(link.port());
    QVERIFY(client.open());
    QTRY_VERIFY(client.isLinkUp());
    Parameter level(QStringLiteral("Level"));
    QVERIFY(protocol.getParameterValue(&level.transform));
    QTRY_VERIFY(!level.transform.replies.isEmpty());
    // Every write of that get (it is written again after 200 ms) answered.
    QTRY_COMPARE_WITH_TIMEOUT(link.delivered().count(get + "=-10.0"), processor.count(get), kSlowWaitMs);

    // Held on the way until the set has gone out, so that however slow
    // this machine, the answer comes after it.
    link.pause();
    const int asked = processor.count(get);
    QVERIFY(protocol.getParameterValue(&level.transform));
    QTRY_VERIFY(processor.count(get) > asked);
    const qsizetype shownBeforeTheSet = level.transform.replies.size();
    level.transform.value = QStringLiteral("-4.0");
    QVERIFY(protocol.setParameterValue(&level.transform));
    const qsizetype answersBeforeTheSet = link.delivered().size();
    link.resume();

    QTRY_VERIFY_WITH_TIMEOUT(link.delivered().mid(answersBeforeTheSet).contains(get + "=-10.0"), kSlowWaitMs);
    // Polled as the panel polls, until an answer to a get asked after the
    // set shows: the set, written before that get, is in.
    const auto pollUntil = [&](const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                protocol.getParameterValue(&level.transform);
                return done();
            },
            kSlowWaitMs);
    };
    QVERIFY(pollUntil([&] { return level.transform.replies.size() > shownBeforeTheSet + 1; }));
    processor.setValue(get, "-30.0");
    QVERIFY(pollUntil([&] { return level.transform.replies.last() == QLatin1String("-30.0"); }));
    // The user's value showed at once; no answer from before the set showed.
    const QStringList shown = level.transform.replies.mid(shownBeforeTheSet);
    QCOMPARE(shown.first(), QString("-4.0"));
    QVERIFY2(!shown.contains("-10.0"), qPrintable(shown.join(' ')));
}

// However late the processor answers, the probe's answer decides: one
// probe on each connection, and the panel's parameter subscribed on each,
// also after the processor dropped the connection and took a new one.
void TestProcessorLink::probeAnswerDecidesWhateverItsDelay_data()
{
    QTest::addColumn<int>("replyDelayMs");

    QTest::newRow("at once") << 0;
    QTest::newRow("300 ms late") << 300;
    QTest::newRow("600 ms late") << 600;
}

void TestProcessorLink::probeAnswerDecidesWhateverItsDelay()
{
    QFETCH(int, replyDelayMs);
    sra::test::FakeProcessor processor;
    QVERIFY(listenAsSubscribingProcessor(processor, replyDelayMs));
    sra::test::ProcessorLink link;
    quieten(link);
    QVERIFY(link.open(processor.port()));
    Parameter level(QStringLiteral("Level"));
    Polling polling(link.protocol, { &level });

    for (int connection = 1; connection <= 2; ++connection) {
        QTRY_VERIFY_WITH_TIMEOUT(processor.messagesOfConnection(connection).contains(subscriptionOf(kLevel)),
                                 kSlowWaitMs);
        QVERIFY(link.protocol.isSubscriptionMode());
        const QList<QByteArray> messages = processor.messagesOfConnection(connection);
        QCOMPARE(messages.count("SUB"), 1);
        QCOMPARE(messages.first(), QByteArray("SUB"));
        const QByteArray pushed = QByteArray::number(-connection);
        processor.pushValue(kLevel, pushed);
        QTRY_VERIFY_WITH_TIMEOUT(level.transform.replies.endsWith(QString(pushed)), kSlowWaitMs);
        if (connection == 1) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));
            processor.peer().disconnectPeer();
            QVERIFY(processor.peer().waitForAccepted(2));
        }
    }
    QCOMPARE(processor.peer().acceptedCount(), 2);
}

// A subscribed processor is asked nothing by the polls; when it hangs, the
// link's own question finds it out and lets it go within the silence
// bound, while the user's presses go nowhere. Answering again, it is
// probed and subscribed again.
void TestProcessorLink::hungSubscribedProcessorIsLetGo()
{
    sra::test::FakeProcessor processor;
    processor.setSubscriptionsSupported(true);
    processor.setValue(kLevel, "-12.0");
    QVERIFY(processor.listen());
    sra::test::ProcessorLink link;
    link.client.setRetryIntervalMs(50);
    link.client.setSilenceBoundMs(400);
    QVERIFY(link.open(processor.port()));
    Parameter level(QStringLiteral("Level"));
    Polling polling(link.protocol, { &level });
    QTRY_VERIFY_WITH_TIMEOUT(processor.subscriptions().contains(kLevel), kSlowWaitMs);
    QSignalSpy stateChanged(&link.client, &IInterface::interfaceStateChanged);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No answer from 127.0.0.1"));
    processor.peer().setMuted(true);
    for (const char* press : { "1", "0", "1" }) {
        level.transform.value = QString::fromLatin1(press);
        QVERIFY(link.protocol.setParameterValue(&level.transform));
    }

    QTRY_VERIFY_WITH_TIMEOUT(!stateChanged.isEmpty(), kSlowWaitMs);
    QCOMPARE(stateChanged.first().first().toBool(), false);
    QVERIFY(!link.client.isConnected());
    processor.peer().setMuted(false);
    QTRY_VERIFY_WITH_TIMEOUT(processor.messagesOfConnection(processor.peer().acceptedCount())
                                 .contains(subscriptionOf(kLevel)),
                             kSlowWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(link.client.isConnected(), kSlowWaitMs);
    QVERIFY(link.protocol.isSubscriptionMode());
}

// A parameter whose subscription the processor refuses, however it does,
// is polled: a change on the processor shows, while the other parameter
// stays subscribed and hears its changes pushed.
void TestProcessorLink::refusedSubscriptionIsPolled_data()
{
    QTest::addColumn<sra::test::FakeProcessor::Refusal>("refusal");

    QTest::newRow("answered no") << sra::test::FakeProcessor::Refusal::No;
    QTest::newRow("refused with NAK") << sra::test::FakeProcessor::Refusal::Nak;
    QTest::newRow("left unanswered") << sra::test::FakeProcessor::Refusal::Silence;
}

void TestProcessorLink::refusedSubscriptionIsPolled()
{
    QFETCH(sra::test::FakeProcessor::Refusal, refusal);
    sra::test::FakeProcessor processor;
    processor.setSubscriptionsSupported(true);
    processor.setValue(kLevel, "-12.0");
    processor.setValue(kGain, "3.0");
    processor.refuseSubscriptionOf(kLevel, refusal);
    QVERIFY(processor.listen());
    sra::test::ProcessorLink link;
    QVERIFY(link.open(processor.port()));
    Parameter level(QStringLiteral("Level"));
    Parameter gain(QStringLiteral("Gain"));
    Polling polling(link.protocol, { &level, &gain });
    QTRY_VERIFY_WITH_TIMEOUT(processor.subscriptions().contains(kGain), kSlowWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(processor.count(subscriptionOf(kLevel)) > 0, kSlowWaitMs);

    processor.setValue(kLevel, "-6.0");
    processor.pushValue(kGain, "4.0");

    QTRY_VERIFY_WITH_TIMEOUT(level.transform.replies.endsWith("-6.0"), kSlowWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(gain.transform.replies.endsWith("4.0"), kSlowWaitMs);
    QVERIFY(link.protocol.isSubscriptionMode());
    QVERIFY(!processor.subscriptions().contains(kLevel));
    QCOMPARE(processor.peer().acceptedCount(), 1);
}

// A subscription answered later than the link waits for a reply is written
// again; the processor says yes to each write, and the first yes subscribes
// the parameter, whenever it comes: the processor pushes its changes and the
// panel's polls ask it nothing. Only an answer other than yes, or none to any
// of the writes, leaves it polled.
void TestProcessorLink::subscriptionIsDecidedByItsAnswer_data()
{
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("polled");

    QTest::newRow("yes, 300 ms late") << 300 << "yes" << false;
    QTest::newRow("yes, 600 ms late") << 600 << "yes" << false;
    QTest::newRow("no") << 0 << "no" << true;
    QTest::newRow("none, given up") << 0 << "none" << true;
}

void TestProcessorLink::subscriptionIsDecidedByItsAnswer()
{
    QFETCH(int, replyDelayMs);
    QFETCH(QString, answer);
    QFETCH(bool, polled);
    sra::test::FakeProcessor processor;
    if (answer == QLatin1String("no"))
        processor.refuseSubscriptionOf(kLevel, sra::test::FakeProcessor::Refusal::No);
    else if (answer == QLatin1String("none"))
        processor.refuseSubscriptionOf(kLevel, sra::test::FakeProcessor::Refusal::Silence);
    QVERIFY(listenAsSubscribingProcessor(processor, replyDelayMs));
    sra::test::ProcessorLink link;
    quieten(link);
    QVERIFY(link.open(processor.port()));
    // Asked for once the link subscribes, the parameter's subscription is
    // alone on the wire: no other line can pass for its answer.
    QTRY_VERIFY_WITH_TIMEOUT(link.protocol.isSubscriptionMode(), kSlowWaitMs);
    Parameter level(QStringLiteral("Level"));
    Parameter sentinel(QStringLiteral("Sentinel"));
    Polling polling(link.protocol, { &level });
    QTRY_VERIFY_WITH_TIMEOUT(processor.count(subscriptionOf(kLevel)) > 0, kSlowWaitMs);
    processor.pushValue(kLevel, "-6.0");
    QTRY_VERIFY_WITH_TIMEOUT(level.transform.replies.endsWith("-6.0"), kSlowWaitMs);

    QVERIFY(pollRoundsReachProcessor(polling, link, processor, sentinel));
    const int gets = processor.count(kLevel);
    QVERIFY(pollRoundsReachProcessor(polling, link, processor, sentinel));

    QCOMPARE(processor.count(kLevel) > gets, polled);
    QVERIFY(link.protocol.isSubscriptionMode());
    QCOMPARE(processor.count("SUB"), 1);
}

// A set made while the processor was away goes out first when it is back,
// ahead of the subscription probe, and a processor that pushes the
// parameter answers it with the value line before it answers the probe.
// That line answers nothing asked after the probe: the probe's yes decides,
// and the parameter is subscribed, not polled. The window forgets a link's
// subscriptions when its device goes, and the set then awaits its
// acknowledgement.
void TestProcessorLink::heldSetAnsweredBeforeTheProbeLeavesItsAnswerToDecide_data()
{
    QTest::addColumn<bool>("forgetSubscriptions");
    QTest::addColumn<int>("replyDelayMs");

    QTest::newRow("set awaiting no reply") << false << 0;
    QTest::newRow("set awaiting its acknowledgement") << true << 0;
    QTest::newRow("set awaiting no reply, answered 300 ms late") << false << 300;
    QTest::newRow("set awaiting its acknowledgement, answered 300 ms late") << true << 300;
}

void TestProcessorLink::heldSetAnsweredBeforeTheProbeLeavesItsAnswerToDecide()
{
    QFETCH(bool, forgetSubscriptions);
    QFETCH(int, replyDelayMs);
    sra::test::FakeProcessor processor;
    QVERIFY(listenAsSubscribingProcessor(processor, replyDelayMs));
    sra::test::ProcessorLink link;
    quieten(link);
    if (forgetSubscriptions) {
        connect(&link.client, &IInterface::interfaceStateChanged, this, [&link](bool connected) {
            if (!connected)
                link.client.resetSubscriptionState();
        });
    }
    QVERIFY(link.open(processor.port()));
    Parameter level(QStringLiteral("Level"));
    Parameter sentinel(QStringLiteral("Sentinel"));
    Polling polling(link.protocol, { &level });
    QTRY_VERIFY_WITH_TIMEOUT(processor.subscriptions().contains(kLevel), kSlowWaitMs);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));
    processor.peer().stopListening();
    processor.peer().disconnectPeer();
    QTRY_COMPARE(link.client.state(), int(IInterface::Reconnecting));
    level.transform.value = QStringLiteral("-3.0");
    QVERIFY(link.protocol.setParameterValue(&level.transform));
    QCOMPARE(link.client.heldSetCount(), 1);
    QVERIFY(processor.peer().listenAgain());

    QTRY_VERIFY_WITH_TIMEOUT(processor.messagesOfConnection(2).contains(subscriptionOf(kLevel)), kSlowWaitMs);
    QVERIFY(link.protocol.isSubscriptionMode());
    QVERIFY(pollRoundsReachProcessor(polling, link, processor, sentinel));
    const int gets = processor.count(kLevel);
    QVERIFY(pollRoundsReachProcessor(polling, link, processor, sentinel));
    QCOMPARE(processor.count(kLevel), gets);
    const QList<QByteArray> messages = processor.messagesOfConnection(2);
    QCOMPARE(messages.first(), QByteArray("SA \"Level\">1=-3.0"));
    QCOMPARE(messages.count("SUB"), 1);
    processor.pushValue(kLevel, "-9.0");
    QTRY_VERIFY_WITH_TIMEOUT(level.transform.replies.endsWith("-9.0"), kSlowWaitMs);
}

// A processor without subscriptions leaves the probe unanswered and answers
// the polls; a "SUB,yes" it sends afterwards, unasked, changes nothing:
// the parameter is polled on.
void TestProcessorLink::unaskedProbeAnswerLeavesPolling()
{
    sra::test::FakeProcessor processor;
    processor.setValue(kLevel, "-12.0");
    QVERIFY(processor.listen());
    sra::test::ProcessorLink link;
    QVERIFY(link.open(processor.port()));
    Parameter level(QStringLiteral("Level"));
    Polling polling(link.protocol, { &level });
    QTRY_VERIFY_WITH_TIMEOUT(!level.transform.replies.isEmpty(), kSlowWaitMs);

    QVERIFY(processor.peer().write("SUB,yes\r"));
    processor.setValue(kLevel, "-6.0");

    QTRY_VERIFY_WITH_TIMEOUT(level.transform.replies.endsWith("-6.0"), kSlowWaitMs);
    QVERIFY(!link.protocol.isSubscriptionMode());
    QVERIFY(!link.client.isSubscriptionSupported());
    const int polls = processor.count(kLevel);
    QTRY_VERIFY_WITH_TIMEOUT(processor.count(kLevel) > polls, kSlowWaitMs);
    QCOMPARE(processor.count(subscriptionOf(kLevel)), 0);
}

SRA_TEST_MAIN(TestProcessorLink)
#include "tst_processorlink.moc"
