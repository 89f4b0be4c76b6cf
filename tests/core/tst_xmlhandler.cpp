/*
 * Tests XmlHandler, the base SAX handler. Its element stack counts every level but stores names
 * only for the first twelve. It also covers its section state, attribute lookup by local name, the
 * fatal-error warning with line and column, and the limits on entity expansion and nesting depth.
 * It also tests UUtf8Check, fed whole or a byte at a time, and the warning parse gives for bytes
 * that are not UTF-8. RecordingHandler lets the base keep its stack and takes a snapshot of depth
 * and names at each element start and each text, while WarningLog captures the warnings.
 */
#include "HostileXml.h"
#include "TestEnvironment.h"
#include "UUtf8Check.h"
#include "WarningLog.h"
#include "XmlHandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QXmlAttributes>

using sra::test::nestedElements;
using sra::test::runWithStack;

namespace {
// Records, at every text and every element start, the depth and the names
// the base offers.
class RecordingHandler : public XmlHandler
{
public:
    // Depth counts every open element. The names are whatever the base returns for the current
    // element, its parent and each index below the depth.
    struct Seen
    {
        int depth;
        QString current;
        QString parent;
        QStringList levels;
    };
    QMap<QString, Seen> atStart;
    QMap<QString, Seen> atText;
    int deepest = 0;

    // The base call comes first, so the snapshot sees the element just pushed. deepest keeps the
    // greatest depth reached, which the nesting test compares with the limit.
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override
    {
        XmlHandler::startElement(namespaceURI, localName, qName, attributes);
        atStart.insert(qName, snapshot());
        deepest = std::max(deepest, depth());
        return true;
    }

    // Whitespace-only text is skipped, and the rest is keyed by its trimmed form, so a later
    // identical text replaces the earlier snapshot.
    bool characters(const QString& text) override
    {
        if (!text.trimmed().isEmpty())
            atText.insert(text.trimmed(), snapshot());
        return true;
    }

private:
    Seen snapshot() const
    {
        QStringList levels;
        for (int i = 0; i < depth(); ++i)
            levels << nameAt(i);
        return { depth(), currentName(), parentName(), levels };
    }
};

bool parse(const QByteArray& xml, QXmlDefaultHandler& handler)
{
    // QBuffer reads through a pointer to a non-const QByteArray, so the const input is copied
    // first.
    QByteArray bytes = xml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return XmlHandler::parse(buffer, handler);
}

// <l1><l2>…<lN>inner</lN>after</l(N-1)>…</l1>
QByteArray nested(int levels)
{
    // For 3 levels this builds <l1><l2><l3>inner</l3>after</l2></l1>, so "after" is read one level
    // above the innermost element.
    QByteArray xml;
    for (int i = 1; i <= levels; ++i)
        xml += "<l" + QByteArray::number(i) + ">";
    xml += "inner";
    for (int i = levels; i >= 1; --i) {
        xml += "</l" + QByteArray::number(i) + ">";
        if (i == levels)
            xml += "after";
    }
    return xml;
}
} // namespace

class TestXmlHandler : public QObject
{
    Q_OBJECT

private slots:
    void thirteenthLevelIsNotStored();
    void documentElementHasNoParent();
    void stackOperationsStayInRange();
    void startDocumentClosesSection();
    void endElementClosesSection();
    void getAttributeByLocalName_data();
    void getAttributeByLocalName();
    void fatalErrorReportsLineAndColumn_data();
    void fatalErrorReportsLineAndColumn();
    void entityExpansionIsBounded();
    void nestingIsBoundedOnASmallStack_data();
    void nestingIsBoundedOnASmallStack();
    void utf8Check_data();
    void utf8Check();
    void invalidUtf8IsReported_data();
    void invalidUtf8IsReported();
};

void TestXmlHandler::thirteenthLevelIsNotStored()
{
    RecordingHandler handler;
    // Names are stored for the first 12 levels only. At 13 levels, the innermost element has a
    // depth but no current name, while its parent l12 still has one.
    QVERIFY(parse(nested(13), handler));

    const RecordingHandler::Seen inner = handler.atText.value("inner");
    QCOMPARE(inner.depth, 13);
    QCOMPARE(inner.current, QString());
    QCOMPARE(inner.parent, QStringLiteral("l12"));
    QCOMPARE(handler.atStart.value("l13").current, QString());

    const RecordingHandler::Seen after = handler.atText.value("after");
    // Once l13 closes, depth drops to 12 and the stored names l1 to l12 are all intact.
    QCOMPARE(after.depth, 12);
    QStringList outer;
    for (int i = 1; i <= 12; ++i)
        outer << QStringLiteral("l%1").arg(i);
    QCOMPARE(after.levels, outer);
    QCOMPARE(after.current, QStringLiteral("l12"));
    // Every end element pops, so the depth is back at 0 after the document.
    QCOMPARE(handler.depth(), 0);
}

void TestXmlHandler::documentElementHasNoParent()
{
    RecordingHandler handler;
    QVERIFY(parse("<Project><Canvas/></Project>", handler));
    // The document element is its own current name and has an empty parent.
    QCOMPARE(handler.atStart.value("Project").current, QStringLiteral("Project"));
    QCOMPARE(handler.atStart.value("Project").parent, QString());
    QCOMPARE(handler.atStart.value("Canvas").parent, QStringLiteral("Project"));
}

void TestXmlHandler::stackOperationsStayInRange()
{
    XmlHandler handler;
    // Popping an empty stack keeps the depth at 0, and a negative index reads as an empty name.
    handler.popElement();
    QCOMPARE(handler.depth(), 0);
    QCOMPARE(handler.nameAt(-1), QString());
    for (int i = 0; i < 20; ++i)
        handler.pushElement(QStringLiteral("e%1").arg(i));
    // Depth keeps counting past the stored names: 20 pushes give depth 20, yet only indices 0 to
    // 11 have names.
    QCOMPARE(handler.depth(), 20);
    QCOMPARE(handler.nameAt(11), QStringLiteral("e11"));
    QCOMPARE(handler.nameAt(12), QString());
    QCOMPARE(handler.nameAt(19), QString());
    // After 19 pops one element is left, and its name is still e0.
    for (int i = 0; i < 19; ++i)
        handler.popElement();
    QCOMPARE(handler.currentName(), QStringLiteral("e0"));
    QCOMPARE(handler.nameAt(1), QString());
}

void TestXmlHandler::startDocumentClosesSection()
{
    XmlHandler handler;
    handler.pushElement("Scenes");
    handler.openSection("Scenes");
    // startDocument returns true, closes an open section and empties the stack, so nothing left
    // from an earlier parse carries over.
    QVERIFY(handler.startDocument());
    QVERIFY(!handler.isSectionOpen());
    QCOMPARE(handler.depth(), 0);
}

void TestXmlHandler::endElementClosesSection()
{
    XmlHandler handler;
    handler.startElement(QString(), "Canvas", "Canvas", QXmlAttributes());
    handler.openSection("Canvas");
    // Ending the element closes the section, but sectionName still gives the section last opened.
    handler.endElement(QString(), "Canvas", "Canvas");
    QVERIFY(!handler.isSectionOpen());
    QCOMPARE(handler.sectionName(), QStringLiteral("Canvas"));
}

void TestXmlHandler::getAttributeByLocalName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // The element has two attributes whose local name is key, under different prefixes; the lookup
    // returns the first. It matches local names only, case-sensitively, and gives empty when
    // nothing matches.
    QTest::newRow("prefixed attribute by local name") << "key" << "first";
    QTest::newRow("qualified name is not a local name") << "p:key" << "";
    QTest::newRow("plain attribute") << "other" << "plain";
    QTest::newRow("case-sensitive") << "Other" << "";
    QTest::newRow("missing") << "none" << "";
}

void TestXmlHandler::getAttributeByLocalName()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    struct Handler : XmlHandler
    {
        QXmlAttributes attributes;
        // This override skips the base, so no stack work happens; it only keeps the attributes for
        // the lookup below.
        bool startElement(const QString&, const QString&, const QString&, const QXmlAttributes& atts) override
        {
            attributes = atts;
            return true;
        }
    } handler;
    QVERIFY(parse(R"(<a xmlns:p="urn:x" xmlns:q="urn:y" p:key="first" q:key="second" other="plain"/>)", handler));
    QCOMPARE(XmlHandler::getAttribute(handler.attributes, key), value);
}

void TestXmlHandler::fatalErrorReportsLineAndColumn_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // Each row gives the 1-based line and column where the reader reports the error.
    QTest::newRow("unclosed tag on line 7") << QByteArray("<a>\n<b/>\n<b/>\n<b/>\n<b/>\n<b/>\n<c\x01\n</a>") << 7 << 3;
    QTest::newRow("mismatched end tag") << QByteArray("<a>\n  <b></c>\n</a>") << 2 << 9;
    QTest::newRow("not XML at all") << QByteArray("PK\x03\x04") << 1 << 1;
}

void TestXmlHandler::fatalErrorReportsLineAndColumn()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    QFETCH(int, column);
    const sra::test::WarningLog log;

    XmlHandler handler;
    QVERIFY(!parse(xml, handler));

    // parse returns false and logs exactly one warning: the position prefix, then a non-empty
    // message.
    QCOMPARE(log.messages().size(), 1);
    const QString warning = log.messages().constFirst();
    const QString expected = QStringLiteral("Fatal error on line %1 , column %2 : ").arg(line).arg(column);
    QVERIFY2(warning.startsWith(expected), qPrintable(warning));
    QVERIFY(warning.size() > expected.size());
}

// Entities that expand to each other a billion times over: the reader must
// refuse them rather than build the text (building it would run into the
// test's time-out).
void TestXmlHandler::entityExpansionIsBounded()
{
    // e0 is one word, and each e(i) holds ten references to e(i-1), so e9 stands for 10^9 copies
    // of e0.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE bomb [\n<!ENTITY e0 \"laugh\">\n";
    for (int i = 1; i < 10; ++i)
        xml += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    xml += "]>\n<bomb>&e9;</bomb>";
    const sra::test::WarningLog log;

    RecordingHandler handler;
    QVERIFY(!parse(xml, handler));
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().constFirst().startsWith(QStringLiteral("Fatal error on line")));
    // No text reached the handler, so the refusal came before any expansion was delivered.
    QVERIFY(handler.atText.isEmpty());
}

// The reader descends one call per level: a document nested deeper than the
// limit is refused before it can exhaust a small stack, with the usual
// report, and one within the limit is read whole.
void TestXmlHandler::nestingIsBoundedOnASmallStack_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("readable");

    // The limit is 256 levels, as the expected warning below states; the rows sit at it, one past
    // it, and far beyond it.
    QTest::newRow("at the limit") << XmlHandler::maxDepth << true;
    QTest::newRow("one past the limit") << XmlHandler::maxDepth + 1 << false;
    QTest::newRow("300 levels") << 300 << false;
    QTest::newRow("20,000 levels") << 20000 << false;
}

void TestXmlHandler::nestingIsBoundedOnASmallStack()
{
    QFETCH(int, levels);
    QFETCH(bool, readable);
    const QByteArray xml = "<?xml version=\"1.0\"?>\n" + nestedElements(levels, { "<a>", "<b key=\"v\">" });
    const sra::test::WarningLog log;

    RecordingHandler handler;
    // The flag starts at the wrong answer, so the check fails if the parse never ran.
    bool read = !readable;
    // The parse runs on a stack of 1 << 20 bytes, that is 1 MiB.
    runWithStack(1 << 20, [&] { read = parse(xml, handler); });

    QCOMPARE(read, readable);
    // Start elements are delivered up to the limit and no further: a 300-level document reaches
    // depth 256 before the error.
    QCOMPARE(handler.deepest, std::min(levels, XmlHandler::maxDepth));
    if (readable) {
        QCOMPARE(log.messages(), QStringList());
        QCOMPARE(handler.depth(), 0);
        return;
    }
    QCOMPARE(log.messages().size(), 1);
    // The column depends on how far the nesting runs, so only the start and the end of the warning
    // are checked.
    QVERIFY2(log.messages().constFirst().startsWith("Fatal error on line 2 , column ")
                 && log.messages().constFirst().endsWith(": elements nested deeper than 256 levels"),
             qPrintable(log.messages().constFirst()));
}

void TestXmlHandler::utf8Check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("firstFaultyLine");
    QTest::addColumn<int>("faultyLines");

    // firstFaultyLine is 1-based and 0 when every byte is valid; faultyLines counts lines with a
    // fault, not faults.
    QTest::newRow("ASCII") << QByteArray("plain\ntext\n") << 0 << 0;
    QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5 \xF4\x8F\xBF\xBF") << 0 << 0;
    QTest::newRow("lone continuation byte") << QByteArray("a\nb\x80" "c\n") << 2 << 1;
    QTest::newRow("Latin-1 letter") << QByteArray("\n\n caf\xE9\n") << 3 << 1;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << 1 << 1;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << 1 << 1;
    QTest::newRow("surrogate") << QByteArray("x\n\xED\xA0\x80") << 2 << 1;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 1 << 1;
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << 1 << 1;
    QTest::newRow("sequence cut by a newline") << QByteArray("\xE2\x82\n\xE2\x82\xAC") << 1 << 1;
    // A sequence still open when input ends is only flagged by finish.
    QTest::newRow("sequence cut by the end") << QByteArray("ok\n\xF0\x9F\x8E") << 2 << 1;
    QTest::newRow("faults on three lines, two on one")
        << QByteArray("\xFF\xFE\n\n\x80\n\xC1\x81") << 1 << 3;
}

// Whole or a byte at a time, the answer is the same.
void TestXmlHandler::utf8Check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, firstFaultyLine);
    QFETCH(int, faultyLines);

    UUtf8Check whole;
    whole.add(bytes.constData(), bytes.size());
    whole.finish();
    UUtf8Check pieces;
    // Feeding one byte per add call shows that a partial sequence is carried across calls.
    for (char byte : std::as_const(bytes))
        pieces.add(&byte, 1);
    pieces.finish();
    for (const UUtf8Check* check : { &whole, &pieces }) {
        QCOMPARE(check->isValid(), faultyLines == 0);
        QCOMPARE(check->firstFaultyLine(), firstFaultyLine);
        QCOMPARE(check->faultyLineCount(), faultyLines);
    }
}

// Bytes that are not UTF-8 are read as replacement characters; the reader
// goes on, with one warning that names the file and the line.
void TestXmlHandler::invalidUtf8IsReported_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("Latin-1 byte on line 3")
        << QByteArray("<?xml version=\"1.0\"?>\n<a>\n<t>caf\xE9</t>\n</a>\n") << QString("caf\uFFFD")
        << "line 3, read as replacement characters";
    QTest::newRow("in an attribute, and on another line")
        << QByteArray("<a>\n<t k=\"\xC0\xAF\">x</t>\n<t>\x80</t></a>") << QString("\uFFFD")
        << "line 2, read as replacement characters (2 lines in all)";
    QTest::newRow("valid UTF-8") << QByteArray("<a><t>caf\xC3\xA9 \xE2\x82\xAC</t></a>") << QString("caf\u00E9 \u20AC")
                                 << QString();
    // A declared encoding other than UTF-8 is decoded as declared and draws no warning.
    QTest::newRow("declared Latin-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a><t>caf\xE9</t></a>") << QString("caf\u00E9")
        << QString();
}

void TestXmlHandler::invalidUtf8IsReported()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, text);
    QFETCH(QString, warning);

    // The bytes go to a real file so that the warning can name its path; the file is then reopened
    // read-only in Text mode.
    const QString path = QDir::current().filePath("encoding.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const sra::test::WarningLog log;

    RecordingHandler handler;
    // parse still succeeds: bad bytes become U+FFFD and reading goes on.
    QVERIFY(XmlHandler::parse(file, handler));

    // On failure, the texts actually seen are printed, joined by " | ".
    QVERIFY2(handler.atText.contains(text), qPrintable(handler.atText.keys().join(" | ")));
    if (warning.isEmpty()) {
        QCOMPARE(log.messages(), QStringList());
        return;
    }
    // One warning is expected: the native path, "invalid UTF-8 on", then the first faulty line
    // and, when more than one line is faulty, their count.
    QCOMPARE(log.messages(), QStringList(QDir::toNativeSeparators(path) + ": invalid UTF-8 on " + warning));
}

SRA_TEST_MAIN(TestXmlHandler)
#include "tst_xmlhandler.moc"
