#include "TestEnvironment.h"
#include "XmlHandler.h"

#include <QBuffer>
#include <QXmlAttributes>

namespace {
QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

// Records, at every text and every element start, the depth and the names
// the base offers.
class RecordingHandler : public XmlHandler
{
public:
    struct Seen
    {
        int depth;
        QString current;
        QString parent;
        QStringList levels;
    };
    QMap<QString, Seen> atStart;
    QMap<QString, Seen> atText;

    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override
    {
        XmlHandler::startElement(namespaceURI, localName, qName, attributes);
        atStart.insert(qName, snapshot());
        return true;
    }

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
    QByteArray bytes = xml;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return XmlHandler::parse(buffer, handler);
}

// <l1><l2>…<lN>inner</lN>after</l(N-1)>…</l1>
QByteArray nested(int levels)
{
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
    void cleanup();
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
};

void TestXmlHandler::cleanup()
{
    qInstallMessageHandler(nullptr);
    capturedWarnings.clear();
}

void TestXmlHandler::thirteenthLevelIsNotStored()
{
    RecordingHandler handler;
    QVERIFY(parse(nested(13), handler));

    const RecordingHandler::Seen inner = handler.atText.value("inner");
    QCOMPARE(inner.depth, 13);
    QCOMPARE(inner.current, QString());
    QCOMPARE(inner.parent, QStringLiteral("l12"));
    QCOMPARE(handler.atStart.value("l13").current, QString());

    const RecordingHandler::Seen after = handler.atText.value("after");
    QCOMPARE(after.depth, 12);
    QStringList outer;
    for (int i = 1; i <= 12; ++i)
        outer << QStringLiteral("l%1").arg(i);
    QCOMPARE(after.levels, outer);
    QCOMPARE(after.current, QStringLiteral("l12"));
    QCOMPARE(handler.depth(), 0);
}

void TestXmlHandler::documentElementHasNoParent()
{
    RecordingHandler handler;
    QVERIFY(parse("<Project><Canvas/></Project>", handler));
    QCOMPARE(handler.atStart.value("Project").current, QStringLiteral("Project"));
    QCOMPARE(handler.atStart.value("Project").parent, QString());
    QCOMPARE(handler.atStart.value("Canvas").parent, QStringLiteral("Project"));
}

void TestXmlHandler::stackOperationsStayInRange()
{
    XmlHandler handler;
    handler.popElement();
    QCOMPARE(handler.depth(), 0);
    QCOMPARE(handler.nameAt(-1), QString());
    for (int i = 0; i < 20; ++i)
        handler.pushElement(QStringLiteral("e%1").arg(i));
    QCOMPARE(handler.depth(), 20);
    QCOMPARE(handler.nameAt(11), QStringLiteral("e11"));
    QCOMPARE(handler.nameAt(12), QString());
    QCOMPARE(handler.nameAt(19), QString());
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
    QVERIFY(handler.startDocument());
    QVERIFY(!handler.isSectionOpen());
    QCOMPARE(handler.depth(), 0);
}

void TestXmlHandler::endElementClosesSection()
{
    XmlHandler handler;
    handler.startElement(QString(), "Canvas", "Canvas", QXmlAttributes());
    handler.openSection("Canvas");
    handler.endElement(QString(), "Canvas", "Canvas");
    QVERIFY(!handler.isSectionOpen());
    QCOMPARE(handler.sectionName(), QStringLiteral("Canvas"));
}

void TestXmlHandler::getAttributeByLocalName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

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

    QTest::newRow("unclosed tag on line 7") << QByteArray("<a>\n<b/>\n<b/>\n<b/>\n<b/>\n<b/>\n<c\x01\n</a>") << 7 << 3;
    QTest::newRow("mismatched end tag") << QByteArray("<a>\n  <b></c>\n</a>") << 2 << 9;
    QTest::newRow("not XML at all") << QByteArray("PK\x03\x04") << 1 << 1;
}

void TestXmlHandler::fatalErrorReportsLineAndColumn()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, line);
    QFETCH(int, column);
    qInstallMessageHandler(captureWarnings);

    XmlHandler handler;
    QVERIFY(!parse(xml, handler));

    qInstallMessageHandler(nullptr);
    QCOMPARE(capturedWarnings.size(), 1);
    const QString warning = capturedWarnings.constFirst();
    const QString expected = QStringLiteral("Fatal error on line %1 , column %2 : ").arg(line).arg(column);
    QVERIFY2(warning.startsWith(expected), qPrintable(warning));
    QVERIFY(warning.size() > expected.size());
}

// Entities that expand to each other a billion times over: the reader must
// refuse them rather than build the text (building it would run into the
// test's time-out).
void TestXmlHandler::entityExpansionIsBounded()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE bomb [\n<!ENTITY e0 \"laugh\">\n";
    for (int i = 1; i < 10; ++i)
        xml += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">\n";
    xml += "]>\n<bomb>&e9;</bomb>";
    qInstallMessageHandler(captureWarnings);

    RecordingHandler handler;
    QVERIFY(!parse(xml, handler));
    QCOMPARE(capturedWarnings.size(), 1);
    QVERIFY(capturedWarnings.constFirst().startsWith(QStringLiteral("Fatal error on line")));
    QVERIFY(handler.atText.isEmpty());
}

SRA_TEST_MAIN(TestXmlHandler)
#include "tst_xmlhandler.moc"
