#include "CAttributes.h"
#include "FakeProcessor.h"
#include "HNode.h"
#include "ITcpClient.h"
#include "MModel.h"
#include "PZPDProtocol.h"
#include "ScriptedHostProbe.h"
#include "TTransform.h"
#include "TestEnvironment.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QtTest>

namespace {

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
    MModel model;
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
    QTRY_VERIFY(client.isConnected());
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

    QTRY_VERIFY(client.isConnected());
    // A later request: once it is answered, the set before it is in.
    QVERIFY(protocol.getParameterValue(&level.transform));
    QTRY_COMPARE(level.transform.replies, QStringList{ "-12.0" });
    const QByteArray last = "SA \"Mute\">1=" + presses.last().toUtf8();
    QCOMPARE(processor.peer().messages(), QList<QByteArray>({ last, "GA\"Level\">1" }));
}

SRA_TEST_MAIN(TestProcessorLink)
#include "tst_processorlink.moc"
