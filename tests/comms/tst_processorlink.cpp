#include "../document/FakeModel.h"
#include "CAttributes.h"
#include "FakeProcessor.h"
#include "HNode.h"
#include "ITcpClient.h"
#include "ProcessorLink.h"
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

// A control's value as the user set it, and what the processor answered.
class UserValue : public TTransform
{
public:
    QString value;
    QStringList replies;

    void getDataText(QString& text) const override { text = value; }
    void setReplyValue(const QString& text) override { replies << text; }
};

// A parameter of the processor, bound by label and index (struct 0).
struct Parameter
{
    HNode parent;
    HNode node;
    CAttributes attributes;
    UserValue transform;

    explicit Parameter(const QString& label)
    {
        node.setLabel(label);
        node.setParentNode(&parent);
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("struct"), QStringLiteral("0"));
        attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index1"), QStringLiteral("1"));
        transform.setAttributes(&attributes);
        transform.setNode(&node);
    }
    ~Parameter() { node.setParentNode(nullptr); }
};

} // namespace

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

SRA_TEST_MAIN(TestProcessorLink)
#include "tst_processorlink.moc"
