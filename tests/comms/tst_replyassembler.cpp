/*
 * Tests IReplyAssembler, which cuts raw reads from the link into whole replies. Each data row
 * feeds its reads in order under one Awaited mode and collects every reply that add returns. The
 * test then compares those replies and the count of bytes still held. The rows show that CR and
 * ';' end replies, and that a lone ACK or NAK byte is a reply unless a reply line is awaited.
 * While an acknowledgement is awaited, any byte is a reply. The second test covers the
 * MaxPendingBytes bound on unended data.
 */
#include "IReplyAssembler.h"
#include "TestEnvironment.h"

using Reads = QList<QByteArray>;
using Replies = QList<QByteArray>;
using Awaited = IReplyAssembler::Awaited;

Q_DECLARE_METATYPE(IReplyAssembler::Awaited)

class TestReplyAssembler : public QObject
{
    Q_OBJECT

private slots:
    void cutsStreamIntoReplies_data();
    void cutsStreamIntoReplies();
    void overlongReplyIsDroppedUpToItsEnd();
};

void TestReplyAssembler::cutsStreamIntoReplies_data()
{
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<IReplyAssembler::Awaited>("awaited");
    QTest::addColumn<Replies>("expected");
    QTest::addColumn<int>("stillPending");

    // The ASCII ACK and NAK control bytes, which several rows use on their own.
    const QByteArray ack("\x06");
    const QByteArray nak("\x15");
    QTest::newRow("one reply") << Reads{ "GA x=1\r" } << Awaited::Anything << Replies{ "GA x=1" } << 0;
    QTest::newRow("two replies, ';' and CR") << Reads{ "A;B;\r" } << Awaited::Anything << Replies{ "A", "B" } << 0;
    QTest::newRow("lines of one reply stay together") << Reads{ "A\rB\r" } << Awaited::Anything << Replies{ "A\rB" } << 0;
    QTest::newRow("CR only") << Reads{ "\r" } << Awaited::Anything << Replies{} << 0;
    QTest::newRow("';' only") << Reads{ ";" } << Awaited::Anything << Replies{} << 0;
    // With a reply line awaited, the leading ACK stays in front of the value, and the reads are
    // joined: "-1" plus "2.0" gives "-12.0".
    QTest::newRow("split 1 + 2 parts") << Reads{ "\x06GA \"Level 1\">3=-1", "2.0\r" } << Awaited::ReplyLine
                                       << Replies{ "\x06GA \"Level 1\">3=-12.0" } << 0;
    QTest::newRow("split in three") << Reads{ "G", "A x=", "5\r" } << Awaited::Anything << Replies{ "GA x=5" } << 0;
    // "B" has no end yet, so its one byte stays pending.
    QTest::newRow("whole reply and the start of the next") << Reads{ "A\rB" } << Awaited::Anything << Replies{ "A" } << 1;
    QTest::newRow("lone ACK ends a reply") << Reads{ ack } << Awaited::Anything << Replies{ ack } << 0;
    QTest::newRow("lone NAK ends a reply") << Reads{ nak } << Awaited::Anything << Replies{ nak } << 0;
    QTest::newRow("lone ACK held for a reply line") << Reads{ ack, "GA x=1\r" } << Awaited::ReplyLine
                                                    << Replies{ "\x06GA x=1" } << 0;
    QTest::newRow("ACK after a reply") << Reads{ "A\r\x06" } << Awaited::Anything << Replies{ "A", ack } << 0;
    QTest::newRow("acknowledgement awaited: any byte") << Reads{ "X" } << Awaited::Acknowledgement
                                                       << Replies{ "X" } << 0;
    // All five bytes of "GA x=" are held until an end arrives.
    QTest::newRow("reply line awaited: text waits") << Reads{ "GA x=" } << Awaited::ReplyLine
                                                    << Replies{} << 5;
    // Even with anything awaited, an ACK followed by unended text is not given out alone; all five
    // bytes wait.
    QTest::newRow("ACK before an unended text waits") << Reads{ "\x06GA x" } << Awaited::Anything << Replies{} << 5;
}

void TestReplyAssembler::cutsStreamIntoReplies()
{
    QFETCH(Reads, reads);
    QFETCH(IReplyAssembler::Awaited, awaited);
    QFETCH(Replies, expected);
    QFETCH(int, stillPending);

    IReplyAssembler assembler;
    Replies replies;
    // Replies are collected across reads, so a reply completed by a later read shows up exactly
    // once.
    for (const QByteArray& read : reads)
        replies += assembler.add(read, awaited);

    QCOMPARE(replies, expected);
    QCOMPARE(assembler.pendingSize(), qsizetype(stillPending));
}

void TestReplyAssembler::overlongReplyIsDroppedUpToItsEnd()
{
    IReplyAssembler assembler;
    // Each piece is one byte over half the bound. The first add holds MaxPendingBytes/2+1 bytes,
    // and the second brings the total past MaxPendingBytes, so the held bytes are dropped with a
    // warning.
    const QByteArray garbage(IReplyAssembler::MaxPendingBytes / 2 + 1, 'x');
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Reply without end dropped"));

    QVERIFY(assembler.add(garbage, Awaited::Anything).isEmpty());
    QVERIFY(assembler.add(garbage, Awaited::Anything).isEmpty());
    QCOMPARE(assembler.pendingSize(), qsizetype(0));
    // The rest of the long reply is skipped up to its end; what follows is
    // a reply of its own.
    QVERIFY(assembler.add(garbage, Awaited::Anything).isEmpty());
    // "tail\r" ends the skipped reply and is not returned itself; only the reply after it is.
    QCOMPARE(assembler.add("tail\rGA x=1\r", Awaited::Anything), Replies{ "GA x=1" });
    QCOMPARE(assembler.pendingSize(), qsizetype(0));
}

SRA_TEST_MAIN(TestReplyAssembler)
#include "tst_replyassembler.moc"
