/*
 * Tests the LDQ57V protocol, which turns query records into carriage-return-ended text commands,
 * sends them to a loudspeaker array and writes each reply into its record. ArrayLink joins the
 * protocol to a UDP client and a FakeLoudspeakerArray whose behaviour can be scripted per write:
 * answer, refuse, busy, silent or lines reversed. Most tests end by sending a sentinel request and
 * waiting for its answer, which shows that everything sent before has been worked off. They then
 * check the datagrams the array saw and that no request is left pending. Cases cover the command
 * of each query type, the outcomes of single and combined requests, records deleted while their
 * request is out, requests made offline and a chassis built from design-file properties.
 */
#include "ArrayLink.h"
#include "FakeLoudspeakerArray.h"
#include "HChassis.h"
#include "IUDPClient.h"
#include "PLDQ57VProtocol.h"
#include "TStrV.h"
#include "TText.h"
#include "TestEnvironment.h"

#include <QPointer>
#include <QSignalSpy>
#include <QXmlAttributes>

#include <algorithm>
#include <memory>
#include <vector>

using sra::test::FakeLoudspeakerArray;
using sra::test::ArrayLink;
using Behaviour = FakeLoudspeakerArray::Behaviour;

namespace {

// An empty reply body marks an answered request; the other texts are what the records are expected
// to hold after a refusal, an unknown answer or a timeout.
const QString NoBody;
const QString NetworkError = QStringLiteral("IDS_NETWORK_ERROR");
const QString Refused = QStringLiteral("IDS_NACK_RECEIVED");
const QString Unknown = QStringLiteral("IDS_UNKNOWN_RECEIVED");
// Compared exactly against the record's reply text, so it must match the protocol's wording letter
// for letter.
const QString TimeoutText = QStringLiteral("Timeout occoured");
// The datagram of the query-type-4 request that Link::sentinelAnswered sends.
const QByteArray Sentinel = "GBKSTG\r";
// Logged as critical when a reply arrives whose request has already been taken; one test expects
// it.
const char* const RequestNotFound = "Assertion failed: getRoutingInfoForReply didnt find the request";

// A query record as the dashboard makes one.
std::unique_ptr<TText> record(int queryType, const QString& dataText = QString())
{
    // The caller owns the record, so a test can delete it while its request is still out.
    auto pRecord = std::make_unique<TText>();
    pRecord->setQueryType(queryType);
    pRecord->setDataText(dataText);
    return pRecord;
}

QString replyText(const TText& record)
{
    QString text;
    // getReplyText fills an out parameter; this wraps it so that comparisons read as values.
    record.getReplyText(text);
    return text;
}

// One Property element of a design file, as the reader hands it on.
void setDesignProperty(HNode& node, const QString& name, const QString& value)
{
    QXmlAttributes attributes;
    // Each attribute is given with the same local and qualified name and no namespace, as the XML
    // reader passes it on.
    attributes.append(QStringLiteral("name"), QString(), QStringLiteral("name"), name);
    attributes.append(QStringLiteral("value"), QString(), QStringLiteral("value"), value);
    node.parseProperty(attributes);
}

// The array link with the waits these tests share.
struct Link : ArrayLink
{
    // A silent array is let go after a second rather than five.
    explicit Link(bool online = true)
        : ArrayLink(online)
    {
        client.setSilenceBoundMs(1000);
    }

    // Asks for the bank setting and waits for the array's answer:
    // everything sent before has been worked off.
    bool sentinelAnswered()
    {
        auto pSentinel = record(4);
        QSignalSpy answered(pSentinel.get(), &TTransform::replyValueReady);
        // A sentinel that timed out proves nothing about earlier requests, so a network error body
        // counts as failure.
        return protocol.setParameterValue(pSentinel.get()) && answered.wait(5000)
            && pSentinel->getReplyBody() != QLatin1String("IDS_NETWORK_ERROR");
    }
};

} // namespace

class TestLdq57vProtocol : public QObject
{
    Q_OBJECT

private slots:
    void commandOfEachQuery_data();
    void commandOfEachQuery();
    void outcomeReachesTheRecord_data();
    void outcomeReachesTheRecord();
    void combinedRequest_data();
    void combinedRequest();
    void combinedRequestSkipsRecordsWithoutCommand();
    void recordDeletedBeforeItsReply_data();
    void recordDeletedBeforeItsReply();
    void requestWhileOfflineIsAnsweredAtOnce_data();
    void requestWhileOfflineIsAnsweredAtOnce();
    void laterRequestWithSamePrefixTakesTheReply();
    void deviceNodeReachesArrayOnItsPort();
};

void TestLdq57vProtocol::commandOfEachQuery_data()
{
    QTest::addColumn<int>("queryType");
    QTest::addColumn<QString>("dataText");
    QTest::addColumn<QByteArray>("datagram"); // empty: nothing is sent
    QTest::addColumn<QString>("prefix");

    QTest::newRow("1 array") << 1 << "" << QByteArray("ARRAY\r") << "ARRAY";
    QTest::newRow("8 gain card") << 8 << "" << QByteArray("GCP\r") << "GCP";
    QTest::newRow("9 status 1 on") << 9 << "" << QByteArray("STATUS 1 1\r") << "STATUS 1 1";
    QTest::newRow("12 status 1 off") << 12 << "" << QByteArray("STATUS 1 0\r") << "STATUS 1 0";
    QTest::newRow("15 driver faults 1") << 15 << "" << QByteArray("DRIVERFAULTS 1\r") << "DRIVERFAULTS 1";
    // The version query sends VERSION, yet its reply tag is FW VERSION: the prefix is what the
    // reply line starts with, not the command.
    QTest::newRow("18 version 1") << 18 << "" << QByteArray("VERSION 1\r") << "FW VERSION 1";
    QTest::newRow("20 version 3") << 20 << "" << QByteArray("VERSION 3\r") << "FW VERSION 3";
    QTest::newRow("21 temperature 1 1") << 21 << "" << QByteArray("TEMPERATURE 1 1\r") << "TEMPERATURE 1 1";
    QTest::newRow("32 temperature 3 4") << 32 << "" << QByteArray("TEMPERATURE 3 4\r") << "TEMPERATURE 3 4";
    QTest::newRow("33 description") << 33 << "x" << QByteArray("GDESC 1 x\r") << "GDESC 1 x";
    // Empty data still sends the space after the number.
    QTest::newRow("33 empty description") << 33 << "" << QByteArray("GDESC 1 \r") << "GDESC 1 ";
    // Line ends in the data text are dropped, so the text cannot split into a second command such
    // as REBOOT.
    QTest::newRow("33 with line ends") << 33 << "x\r\nREBOOT" << QByteArray("GDESC 1 xREBOOT\r") << "GDESC 1 xREBOOT";
    QTest::newRow("34 reboot") << 34 << "" << QByteArray("REBOOT\r") << "REBOOT";
    QTest::newRow("35 data 1 0") << 35 << "" << QByteArray("GDATA 1 0\r") << "GDATA 1 0";
    QTest::newRow("44 data 1 9") << 44 << "" << QByteArray("GDATA 1 9\r") << "GDATA 1 9";
    QTest::newRow("45 data 2 0") << 45 << "" << QByteArray("GDATA 2 0\r") << "GDATA 2 0";
    QTest::newRow("64 data 3 9") << 64 << "" << QByteArray("GDATA 3 9\r") << "GDATA 3 9";
    QTest::newRow("65 data") << 65 << "1 P3" << QByteArray("GDATA 1 P3\r") << "GDATA 1 P3";
    QTest::newRow("65 with line end") << 65 << "1 P3\rREBOOT\n" << QByteArray("GDATA 1 P3REBOOT\r") << "GDATA 1 P3REBOOT";
    // Query types outside the table send nothing and leave the record with no reply and an empty
    // tag.
    QTest::newRow("0 no command") << 0 << "" << QByteArray() << "";
    QTest::newRow("66 no command") << 66 << "" << QByteArray() << "";
}

void TestLdq57vProtocol::commandOfEachQuery()
{
    QFETCH(int, queryType);
    QFETCH(QString, dataText);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, prefix);

    Link link;
    auto pRecord = record(queryType, dataText);
    QSignalSpy answered(pRecord.get(), &TTransform::replyValueReady);

    // The record's datagram goes out first; the sentinel after it shows that its reply has been
    // handled.
    QVERIFY(link.protocol.setParameterValue(pRecord.get()));
    QVERIFY(link.sentinelAnswered());

    QCOMPARE(pRecord->getReplyTag(), prefix);
    // Without a command only the sentinel reached the array, and the record was never answered.
    if (datagram.isEmpty()) {
        QCOMPARE(link.array.datagrams(), QList<QByteArray> { Sentinel });
        QCOMPARE(answered.count(), 0);
        return;
    }
    QCOMPARE(link.array.datagrams().first(), datagram);
    QCOMPARE(answered.count(), 1);
    QCOMPARE(pRecord->getReplyBody(), NoBody);
    // The reply text is the whole line the array answered, e.g. ARRAY 1 for ARRAY\r.
    QCOMPARE(replyText(*pRecord), QString::fromUtf8(link.array.answerLine(datagram)));
    QCOMPARE(link.protocol.pendingCount(), 0);
}

void TestLdq57vProtocol::outcomeReachesTheRecord_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("writes");

    // writes counts the datagrams of the request: a busy array is asked five times before NACK
    // BUSY stands, a silent one four times before the timeout reply. After a refusal the record
    // keeps its command as reply text.
    QTest::newRow("answered") << Behaviour::Answer << NoBody << "STATUS 1 1 1" << 1;
    QTest::newRow("refused") << Behaviour::Refuse << Refused << "STATUS 1 1" << 1;
    QTest::newRow("busy throughout") << Behaviour::Busy << Refused << "NACK BUSY" << 5;
    QTest::newRow("silent") << Behaviour::Silent << NetworkError << TimeoutText << 4;
}

void TestLdq57vProtocol::outcomeReachesTheRecord()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QString, body);
    QFETCH(QString, text);
    QFETCH(int, writes);

    Link link;
    // Only the first writes follow the scripted behaviour, so the sentinel sent later still gets
    // an answer.
    link.array.script(QList<Behaviour>(writes, behaviour));
    auto pRecord = record(9);
    QSignalSpy answered(pRecord.get(), &TTransform::replyValueReady);

    QVERIFY(link.protocol.setParameterValue(pRecord.get()));
    // Sending the sentinel only after this reply keeps it behind every retry, as the datagram list
    // below expects.
    QVERIFY(answered.wait(5000));
    QVERIFY(link.sentinelAnswered());

    QCOMPARE(answered.count(), 1);
    QCOMPARE(pRecord->getReplyBody(), body);
    QCOMPARE(replyText(*pRecord), text);
    QCOMPARE(pRecord->getReplyTag(), QString("STATUS 1 1"));
    QCOMPARE(link.array.datagrams(), QList<QByteArray>(writes, "STATUS 1 1\r") << Sentinel);
    QCOMPARE(link.protocol.pendingCount(), 0);
}

void TestLdq57vProtocol::combinedRequest_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QStringList>("bodies"); // of the records for 9, 15 and 18
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("writes");

    // Each answer line is the reply prefix followed by the value; the version query again answers
    // as FW VERSION.
    const QStringList lines { "STATUS 1 1 1", "DRIVERFAULTS 1 1", "FW VERSION 1 1" };
    QTest::newRow("answered") << Behaviour::Answer << QStringList { NoBody, NoBody, NoBody } << lines << 1;
    // Each line answers the request it names, wherever it stands.
    QTest::newRow("lines swapped") << Behaviour::AnswerLinesReversed << QStringList { NoBody, NoBody, NoBody } << lines
                                   << 1;
    QTest::newRow("refused") << Behaviour::Refuse << QStringList { Refused, Refused, Refused }
                             << QStringList { "STATUS 1 1", "DRIVERFAULTS 1", "FW VERSION 1" } << 1;
    // A silent array gets the whole combined datagram four times, and every record in it times
    // out.
    QTest::newRow("silent") << Behaviour::Silent << QStringList { NetworkError, NetworkError, NetworkError }
                            << QStringList { TimeoutText, TimeoutText, TimeoutText } << 4;
}

void TestLdq57vProtocol::combinedRequest()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QStringList, bodies);
    QFETCH(QStringList, texts);
    QFETCH(int, writes);

    Link link;
    link.array.script(QList<Behaviour>(writes, behaviour));
    std::vector<std::unique_ptr<TText>> records;
    QList<TTransform*> list;
    // Types 9, 15 and 18 go out together as one datagram of three commands, each ended by a
    // carriage return.
    for (int queryType : { 9, 15, 18 }) {
        records.push_back(record(queryType));
        list.append(records.back().get());
    }
    // Only the last record's signal is counted; the wait below looks at every record's reply text
    // instead.
    QSignalSpy lastAnswered(records.back().get(), &TTransform::replyValueReady);

    QVERIFY(link.protocol.getParameterValues(list));
    QVERIFY(QTest::qWaitFor([&] {
        return std::all_of(records.begin(), records.end(), [](const auto& p) { return !replyText(*p).isEmpty(); });
    }, 5000));
    QVERIFY(link.sentinelAnswered());

    const QByteArray datagram = "STATUS 1 1\rDRIVERFAULTS 1\rVERSION 1\r";
    QCOMPARE(link.array.datagrams(), QList<QByteArray>(writes, datagram) << Sentinel);
    QStringList gotBodies;
    QStringList gotTexts;
    for (const auto& pRecord : records) {
        gotBodies.append(pRecord->getReplyBody());
        gotTexts.append(replyText(*pRecord));
    }
    QCOMPARE(gotBodies, bodies);
    QCOMPARE(gotTexts, texts);
    // The last record's tag and its single signal show that it was answered exactly once.
    QCOMPARE(records.back()->getReplyTag(), QString("FW VERSION 1"));
    QCOMPARE(lastAnswered.count(), 1);
    QCOMPARE(link.protocol.pendingCount(), 0);
}

void TestLdq57vProtocol::combinedRequestSkipsRecordsWithoutCommand()
{
    Link link;
    auto pStatus = record(9);
    auto pNoCommand = record(0);
    auto pFaults = record(15);
    auto pOutOfRange = record(66);
    TStrV notARecord;
    // Types 0 and 66 have no command and TStrV is no query record, so only types 9 and 15 reach
    // the datagram.
    const QList<TTransform*> list { pStatus.get(), pNoCommand.get(), &notARecord, pFaults.get(), pOutOfRange.get() };

    QVERIFY(link.protocol.getParameterValues(list));
    QVERIFY(link.sentinelAnswered());

    QCOMPARE(link.array.datagrams().first(), QByteArray("STATUS 1 1\rDRIVERFAULTS 1\r"));
    QCOMPARE(replyText(*pStatus), QString("STATUS 1 1 1"));
    QCOMPARE(replyText(*pFaults), QString("DRIVERFAULTS 1 1"));
    QCOMPARE(pStatus->getReplyBody(), NoBody);
    QCOMPARE(pFaults->getReplyBody(), NoBody);
    QCOMPARE(replyText(*pNoCommand), QString());
    QCOMPARE(pNoCommand->getReplyTag(), QString());

    // A list with nothing to send sends nothing.
    QVERIFY(!link.protocol.getParameterValues({ pNoCommand.get(), &notARecord }));
    // An empty list also returns false.
    QVERIFY(!link.protocol.getParameterValues({}));
    QVERIFY(link.sentinelAnswered());
    // Three datagrams: the combined request and the two sentinels; the lists that returned false
    // added none.
    QCOMPARE(link.array.datagramCount(), 3);
}

void TestLdq57vProtocol::recordDeletedBeforeItsReply_data()
{
    QTest::addColumn<bool>("combined");
    QTest::addColumn<Behaviour>("behaviour");

    QTest::newRow("single, answered") << false << Behaviour::Answer;
    QTest::newRow("single, refused") << false << Behaviour::Refuse;
    QTest::newRow("single, unanswered") << false << Behaviour::Silent;
    QTest::newRow("combined, answered") << true << Behaviour::Answer;
    QTest::newRow("combined, lines swapped") << true << Behaviour::AnswerLinesReversed;
    QTest::newRow("combined, unanswered") << true << Behaviour::Silent;
}

void TestLdq57vProtocol::recordDeletedBeforeItsReply()
{
    QFETCH(bool, combined);
    QFETCH(Behaviour, behaviour);

    Link link;
    link.array.script(QList<Behaviour>(4, behaviour));
    auto pGone = record(9);
    auto pKept = record(15);
    QSignalSpy keptAnswered(pKept.get(), &TTransform::replyValueReady);
    if (combined) {
        QVERIFY(link.protocol.getParameterValues({ pGone.get(), pKept.get() }));
    } else {
        QVERIFY(link.protocol.setParameterValue(pGone.get()));
        QVERIFY(link.protocol.setParameterValue(pKept.get()));
    }
    // The dashboard resets while the requests are out.
    pGone.reset();

    QVERIFY(keptAnswered.wait(5000));
    QVERIFY(link.sentinelAnswered());
    // The kept record gets exactly one reply whatever became of the deleted one's, and no request
    // stays pending.
    QCOMPARE(keptAnswered.count(), 1);
    QCOMPARE(link.protocol.pendingCount(), 0);
}

void TestLdq57vProtocol::requestWhileOfflineIsAnsweredAtOnce_data()
{
    QTest::addColumn<QString>("transport"); // "none", "never opened" or "closed"
    QTest::addColumn<bool>("combined");

    for (const char* transport : { "none", "never opened", "closed" }) {
        QTest::addRow("%s, single", transport) << transport << false;
        QTest::addRow("%s, combined", transport) << transport << true;
    }
}

void TestLdq57vProtocol::requestWhileOfflineIsAnsweredAtOnce()
{
    QFETCH(QString, transport);
    QFETCH(bool, combined);

    // Only the closed case starts the link online, so that it has a transport open to close; the
    // other two pass false.
    Link link(transport == "closed");
    if (transport == "none")
        link.protocol.setInterface(nullptr);
    if (transport == "closed")
        link.protocol.onOnlineStateChanged(false);
    auto pStatus = record(9);
    auto pFaults = record(15);
    QSignalSpy statusAnswered(pStatus.get(), &TTransform::replyValueReady);

    // Offline, nothing is sent and the status record is answered at once with the network error
    // body and the timeout text.
    const bool sent = combined ? link.protocol.getParameterValues({ pStatus.get(), pFaults.get() })
                               : link.protocol.setParameterValue(pStatus.get());

    QVERIFY(!sent);
    QCOMPARE(statusAnswered.count(), 1);
    QCOMPARE(pStatus->getReplyBody(), NetworkError);
    QCOMPARE(replyText(*pStatus), TimeoutText);
    QCOMPARE(pStatus->getReplyTag(), QString("STATUS 1 1"));
    // A combined request fails every record in it; a single one touches only its own record.
    QCOMPARE(pFaults->getReplyBody(), combined ? NetworkError : NoBody);
    QCOMPARE(link.protocol.pendingCount(), 0);

    // Back online, nothing of it goes out late.
    if (transport == "none")
        link.protocol.setInterface(&link.client);
    // Going online again must not send what was asked offline: only the sentinel reaches the
    // array.
    link.protocol.onOnlineStateChanged(true);
    QVERIFY(link.sentinelAnswered());
    QCOMPARE(link.array.datagrams(), QList<QByteArray> { Sentinel });
    QCOMPARE(statusAnswered.count(), 1);
}

void TestLdq57vProtocol::laterRequestWithSamePrefixTakesTheReply()
{
    Link link;
    auto pEarlier = record(9);
    auto pLater = record(9);
    QSignalSpy laterAnswered(pLater.get(), &TTransform::replyValueReady);
    // The array answers STATUS 1 1 with the value first, so the reply line reads STATUS 1 1 first.
    link.array.setValue("STATUS 1 1", "first");

    QVERIFY(link.protocol.setParameterValue(pEarlier.get()));
    // Both requests share the prefix STATUS 1 1; the first reply goes to the later record, and the
    // second reply finds no request left.
    QVERIFY(link.protocol.setParameterValue(pLater.get()));
    // The answer to the second write finds no request left.
    QTest::ignoreMessage(QtCriticalMsg, RequestNotFound);
    QVERIFY(link.sentinelAnswered());

    QCOMPARE(laterAnswered.count(), 1);
    QCOMPARE(replyText(*pLater), QString("STATUS 1 1 first"));
    // The earlier record is never answered.
    QCOMPARE(replyText(*pEarlier), QString());
    QCOMPARE(link.array.datagrams(), (QList<QByteArray> { "STATUS 1 1\r", "STATUS 1 1\r", Sentinel }));
}

void TestLdq57vProtocol::deviceNodeReachesArrayOnItsPort()
{
    FakeLoudspeakerArray array;
    QVERIFY(array.listen());
    // The chassis is given the title LDQ57V, the array's address, and the array's port as
    // serialPortNumber, as a design file would give them.
    HChassis chassis(QStringLiteral("Zel"));
    setDesignProperty(chassis, QStringLiteral("title"), QStringLiteral("LDQ57V"));
    setDesignProperty(chassis, QStringLiteral("ipAddress"), FakeLoudspeakerArray::address().toString());
    setDesignProperty(chassis, QStringLiteral("serialPortNumber"), QString::number(array.port()));
    QVERIFY(chassis.completeParse());
    // Builds the protocol and its transport from the parsed properties; both must exist before
    // going online.
    chassis.setupInterface();
    PProtocol* protocol = chassis.protocol();
    QVERIFY(protocol && chassis.getInterface());

    // Going online as the model does it: the protocol opens its transport.
    protocol->onOnlineStateChanged(true);
    auto pRecord = record(1);
    QSignalSpy answered(pRecord.get(), &TTransform::replyValueReady);
    QVERIFY(protocol->setParameterValue(pRecord.get()));
    QVERIFY(answered.wait(5000));
    QCOMPARE(replyText(*pRecord), QString("ARRAY 1"));
    QCOMPARE(array.datagrams(), QList<QByteArray> { "ARRAY\r" });
    // The array saw the request come from the chassis interface's own local port.
    QCOMPARE(array.lastSenderPort(), static_cast<IUDPClient*>(chassis.getInterface())->localPort());
    QVERIFY(chassis.getInterface()->isConnected());

    // Going offline closes the transport, and a request then fails at once with the network error
    // body.
    protocol->onOnlineStateChanged(false);
    QVERIFY(!chassis.getInterface()->isConnected());
    QVERIFY(!protocol->setParameterValue(pRecord.get()));
    QCOMPARE(pRecord->getReplyBody(), NetworkError);
}

SRA_TEST_MAIN(TestLdq57vProtocol)
#include "tst_ldq57vprotocol.moc"
