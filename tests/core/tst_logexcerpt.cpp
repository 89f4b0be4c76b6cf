/*
 * Checks ULogExcerpt::of, which turns text or raw bytes into one log line. Short text passes
 * unchanged. Line breaks and control characters are written out as escapes. Anything longer than
 * kMaxChars is cut and followed by its full size. A table drives the text cases, and a second test
 * feeds megabytes of bytes to show that only the front is decoded.
 */
#include "TestEnvironment.h"
#include "ULogExcerpt.h"

class TestLogExcerpt : public QObject
{
    Q_OBJECT

private slots:
    void textIsShortAndOnOneLine_data();
    void textIsShortAndOnOneLine();
    void bytesAreDecodedOnlyAtTheFront();
};

void TestLogExcerpt::textIsShortAndOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString limit(ULogExcerpt::kMaxChars, QLatin1Char('a'));
    QTest::newRow("short, as it is") << QStringLiteral("42[\"meters\",{}]") << QStringLiteral("42[\"meters\",{}]");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("at the limit, whole") << limit << limit;
    // kMaxChars 'a's plus one 'b' make 201 characters, so this row fixes kMaxChars at 200. The
    // first 200 are kept, and the length of the whole input is appended in parentheses.
    QTest::newRow("one over, cut with its size")
        << limit + QLatin1Char('b') << limit + QStringLiteral("... (201 characters)");
    QTest::newRow("line breaks written out")
        << QStringLiteral("GA \"x\">1\r\nWARNING forged") << QStringLiteral("GA \"x\">1\\r\\nWARNING forged");
    QTest::newRow("control bytes as hex") << QStringLiteral("\x06OK\x15\x7f") << QStringLiteral("\\x06OK\\x15\\x7f");
    QTest::newRow("other line breaks written out")
        << QStringLiteral("a\u0085b\u2028c\u2029d") << QStringLiteral("a\\x85b\\u2028c\\u2029d");
    QTest::newRow("other text as it is") << QStringLiteral("Gr\u00fc\u00dfe \u20ac") << QStringLiteral("Gr\u00fc\u00dfe \u20ac");
}

void TestLogExcerpt::textIsShortAndOnOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ULogExcerpt::of(text), expected);
}

void TestLogExcerpt::bytesAreDecodedOnlyAtTheFront()
{
    // Megabytes from a device give the line of a few hundred characters.
    const QByteArray body = "{\"clientId\":\r\n" + QByteArray(5 * 1024 * 1024, 'x');
    const QString line = ULogExcerpt::of(body);
    QVERIFY(line.startsWith(QStringLiteral("{\"clientId\":\\r\\nxxx")));
    // The size counts every byte of the input: 14 bytes before the 5 MiB of 'x' give 5242880 + 14
    // = 5242894. The line itself stays under twice kMaxChars.
    QVERIFY(line.endsWith(QStringLiteral("... (5242894 bytes)")));
    QVERIFY(line.size() < 2 * ULogExcerpt::kMaxChars);
    QCOMPARE(ULogExcerpt::of(QByteArray("\x06")), QStringLiteral("\\x06"));
}

SRA_TEST_MAIN(TestLogExcerpt)
#include "tst_logexcerpt.moc"
