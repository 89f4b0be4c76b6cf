/*
 * Drives WTextLink widgets that the harness builds for one shared CControl, whose chassis is a
 * node labelled "Evening". The tests check three things: how the "index", "paramidx", "text",
 * "buttonmode", "scale" and geometry keys land in index() and on the QML item; how a reply text on
 * the shared TBin8 transform sets current() and lights only the link whose index matches; and that
 * outputClicked sends the link's index through the RecordingProtocol. init rebuilds every fixture
 * before each test function and each data row, and cleanup drops them all, so no reply or recorded
 * call carries over from one row to the next.
 */
#include "CControl.h"
#include "HNode.h"
#include "RecordingProtocol.h"
#include "TBin8.h"
#include "TestEnvironment.h"
#include "WTextLink.h"
#include "WidgetHarness.h"

#include <QtTest>

#include <memory>

using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;

// Preset links with their own QML file: the number each sends, and the one
// lit for the device's value.
class TestTextLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void indexKeys_data();
    void indexKeys();
    void otherKeys_data();
    void otherKeys();
    void replyLightsExactlyOneLinkOfARow();
    void clickSendsTheIndexAndTheReplyShowsAtOnce();
    void nothingIsSent_data();
    void nothingIsSent();

private:
    WTextLink* createLink(HNode* pNode);
    QList<WTextLink*> createRow(int count);

    std::unique_ptr<WidgetHarness> m_pHarness;
    std::unique_ptr<CControl> m_pControl;
    std::unique_ptr<HNode> m_pNode;
    std::unique_ptr<TBin8> m_pTransform;
    std::unique_ptr<RecordingProtocol> m_pProtocol;
};

// The "Evening" label is the text that the "text ?" row expects to see on the item.
void TestTextLink::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
    m_pControl = std::make_unique<CControl>();
    m_pNode = std::make_unique<HNode>();
    m_pNode->setLabel("Evening");
    m_pTransform = std::make_unique<TBin8>();
    m_pProtocol = std::make_unique<RecordingProtocol>();
}

// Releases the harness first, ahead of the control, transform, protocol and node that its widgets
// were handed; the node is released last.
void TestTextLink::cleanup()
{
    m_pHarness.reset();
    m_pControl.reset();
    m_pTransform.reset();
    m_pProtocol.reset();
    m_pNode.reset();
}

// Points the shared control's chassis at pNode, which may be null, before the harness builds the
// "textlink" item for that control. Every link therefore shares one control, and the cast yields
// null if the harness returns no WTextLink.
WTextLink* TestTextLink::createLink(HNode* pNode)
{
    m_pControl->setChassis(pNode);
    return qobject_cast<WTextLink*>(m_pHarness->create("textlink", m_pControl.get()));
}

// Links with the numbers 1 to count on one transform and protocol.
QList<WTextLink*> TestTextLink::createRow(int count)
{
    QList<WTextLink*> row;
    for (int i = 1; i <= count; ++i) {
        WTextLink* pLink = createLink(m_pNode.get());
        // An empty list makes the caller's size check fail rather than let it index a partial row.
        if (!pLink)
            return {};
        // Link i gets the index i, so a row of 4 holds the indices 1, 2, 3 and 4.
        pLink->parseWidgetProperty("paramidx", QString::number(i));
        pLink->setTransform(m_pTransform.get());
        pLink->setProtocol(m_pProtocol.get());
        row << pLink;
    }
    return row;
}

void TestTextLink::indexKeys_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<int>("nodeIndex");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");

    // The "index" key ignores its value and takes the node's index instead: 5 in both of the first
    // two rows, even when the value is "9".
    QTest::newRow("index takes the node's") << true << 5 << "index" << "?" << 5;
    QTest::newRow("index value is not read") << true << 5 << "index" << "9" << 5;
    // nodeIndex -1 leaves the node's index unset, and the link then reports -1, as it does with no
    // node at all.
    QTest::newRow("index of a node without one") << true << -1 << "index" << "?" << -1;
    QTest::newRow("index without a node") << false << 5 << "index" << "?" << -1;
    // "paramidx" parses its value and works without a node; text that is not a number, such as
    // "x", gives 0.
    QTest::newRow("paramidx") << true << 5 << "paramidx" << "3" << 3;
    QTest::newRow("paramidx not a number") << true << 5 << "paramidx" << "x" << 0;
    QTest::newRow("paramidx without a node") << false << 5 << "paramidx" << "2" << 2;
}

void TestTextLink::indexKeys()
{
    QFETCH(bool, bound);
    QFETCH(int, nodeIndex);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, index);
    // setIndex is called only for rows that give the node an index.
    if (nodeIndex >= 0)
        m_pNode->setIndex(nodeIndex);
    WTextLink* pLink = createLink(bound ? m_pNode.get() : nullptr);
    QVERIFY(pLink);
    QVERIFY(pLink->parseWidgetProperty(key, value));
    QCOMPARE(pLink->index(), index);
    // The item's "index" property never shows a negative value: an index() of -1 is expected to
    // appear there as 0.
    QCOMPARE(pLink->getQmlProperty("index").toInt(), index < 0 ? 0 : index);
}

void TestTextLink::otherKeys_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // "?" takes the node's label; without a node the text stays empty even when a value is given.
    QTest::newRow("text ? is the node's name") << true << "text" << "?" << "text" << QVariant("Evening");
    QTest::newRow("text as given") << true << "text" << "Day" << "text" << QVariant("Day");
    QTest::newRow("text shows the text") << true << "text" << "Day" << "hasText" << QVariant(true);
    QTest::newRow("text without a node") << false << "text" << "Day" << "text" << QVariant("");
    QTest::newRow("buttonmode Button") << true << "buttonmode" << "Button" << "buttonMode" << QVariant(true);
    QTest::newRow("buttonmode other") << true << "buttonmode" << "Link" << "buttonMode" << QVariant(false);
    // Only the exact spelling "Button" sets buttonMode.
    QTest::newRow("buttonmode case-sensitive") << true << "buttonmode" << "button" << "buttonMode" << QVariant(false);
    QTest::newRow("scale shows text") << true << "scale" << "2" << "hasText" << QVariant(true);
    QTest::newRow("scale hides the image") << true << "scale" << "2" << "hasImage" << QVariant(false);
    QTest::newRow("geometry") << true << "width" << "90" << "width" << QVariant(90.0);
}

void TestTextLink::otherKeys()
{
    QFETCH(bool, bound);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    WTextLink* pLink = createLink(bound ? m_pNode.get() : nullptr);
    QVERIFY(pLink);
    // Sets hasImage to true beforehand, so that the "scale hides the image" row can observe the
    // key turning it to false.
    pLink->setQmlProperty("hasImage", true);
    QVERIFY(pLink->parseWidgetProperty(key, value));
    // getQmlProperty takes a char pointer, so the property name is converted to Latin-1 first.
    QCOMPARE(pLink->getQmlProperty(property.toLatin1().constData()), expected);
}

void TestTextLink::replyLightsExactlyOneLinkOfARow()
{
    // Each reply, first 3 and then 1, must reach all four links as current(); only the link whose
    // index equals the reply is lit.
    const QList<WTextLink*> row = createRow(4);
    QCOMPARE(row.size(), 4);
    for (int value : { 3, 1 }) {
        m_pTransform->setReplyText(QString::number(value));
        for (WTextLink* pLink : row) {
            QCOMPARE(pLink->current(), value);
            QCOMPARE(pLink->getQmlProperty("lit").toBool(), pLink->index() == value);
        }
    }
    // Replies alone must never cause a send.
    QCOMPARE(m_pProtocol->count("setParameterValue"), 0);
}

void TestTextLink::clickSendsTheIndexAndTheReplyShowsAtOnce()
{
    const QList<WTextLink*> row = createRow(3);
    QCOMPARE(row.size(), 3);
    // The third link has the index 3. Its click sends 3 even though the current reply is 1, and
    // the click makes exactly one call.
    m_pTransform->setReplyText("1");
    row[2]->outputClicked();
    QCOMPARE(m_pProtocol->count("setParameterValue"), 1);
    QCOMPARE(m_pProtocol->calls().first().dataInt, 3);

    // Lighting follows the next reply, not the click: after reply "3" the clicked link is lit and
    // the first link is not.
    m_pTransform->setReplyText("3");
    QVERIFY(row[2]->getQmlProperty("lit").toBool());
    QVERIFY(!row[0]->getQmlProperty("lit").toBool());
}

void TestTextLink::nothingIsSent_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("no protocol") << "protocol";
    QTest::newRow("no transform") << "transform";
    QTest::newRow("no index") << "index";
}

void TestTextLink::nothingIsSent()
{
    QFETCH(QString, missing);
    WTextLink* pLink = createLink(m_pNode.get());
    QVERIFY(pLink);
    // The "index" row leaves paramidx unset, so the link has no index to send.
    if (missing != "index")
        pLink->parseWidgetProperty("paramidx", "4");
    pLink->setTransform(missing == "transform" ? nullptr : m_pTransform.get());
    pLink->setProtocol(missing == "protocol" ? nullptr : m_pProtocol.get());
    // Data is set to 7 before the click. It must still read 7 afterwards, so the refused click
    // neither sent anything nor wrote the index into the transform.
    m_pTransform->setDataInt(7);
    pLink->outputClicked();
    QCOMPARE(m_pProtocol->count("setParameterValue"), 0);
    int data = 0;
    m_pTransform->getDataInt(data);
    QCOMPARE(data, 7);
}

SRA_TEST_MAIN(TestTextLink)
#include "tst_textlink.moc"
