/*
 * Tests WLevelButtons bound through a MeterChannel to a RecordingProtocol, together with a
 * WTextEdit linked to the buttons. Step presses each send one setParameterValue at once, and a
 * held plus button repeats through its "repeat" child. Device replies set value and valueText
 * without sending anything back, and valueText is formatted from the units, range and step. The
 * text edit follows the buttons' display text but not the transform on its own, and it ignores
 * empty display text and its own changes. init gives each test function a fresh WidgetHarness.
 */
#include "FrameWait.h"
#include "HMirabus.h"
#include "MeterChannel.h"
#include "RecordingProtocol.h"
#include "TestEnvironment.h"
#include "WLevelButtons.h"
#include "WTextEdit.h"
#include "WidgetHarness.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using sra::test::MeterChannel;
using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;
using sra::test::audioCard;

namespace {

// The item of that name among the visual descendants (a repeater's items
// are not the item's QObject children).
QQuickItem* findItem(QQuickItem* pItem, const QString& name)
{
    for (QQuickItem* pChild : pItem->childItems()) {
        if (pChild->objectName() == name)
            return pChild;
        if (QQuickItem* pFound = findItem(pChild, name))
            return pFound;
    }
    return nullptr;
}

} // namespace

// Level buttons and the value text beside them: presses go out at once,
// device values come in without an echo, and the text follows the linked
// widget's display text.
class TestLevelButtons : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachPressIsSentAtOnce();
    void plusAtMaximumSendsTheSameValueAgain();
    void heldButtonRepeats();
    void valueText_data();
    void valueText();
    void replyBelowMinimumKeepsLastValue();
    void pressWithoutProtocolSendsNothing();
    void captions_data();
    void captions();
    void textEditShowsLinkedDisplayText();
    void emptyDisplayTextChangesNothing();
    void textEditTakesNoTitle();

private:
    // Level buttons over 0..128 in percent, bound to the channel, and a
    // text edit linked to them.
    WLevelButtons* createButtons(MeterChannel& channel, const QString& units = "pct");
    WTextEdit* createLinkedText(MeterChannel& channel, WLevelButtons* pButtons);
    // The same, bound to the channel and the protocol.
    WLevelButtons* bindButtons(MeterChannel& channel, RecordingProtocol& protocol);

    // This harness is replaced in init and released in cleanup, so widgets never carry over
    // between tests.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestLevelButtons::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestLevelButtons::cleanup()
{
    m_pHarness.reset();
}

WLevelButtons* TestLevelButtons::createButtons(MeterChannel& channel, const QString& units)
{
    // The range goes in before setAttributes and configure, so the transform reads 0 to 128 in
    // steps of 1 before the widget is created.
    CAttributes& attributes = channel.control.attributes();
    attributes.setAttribute("range", "minimum", "0");
    attributes.setAttribute("range", "maximum", "128");
    attributes.setAttribute("range", "step", "1");
    attributes.setAttribute("range", "units", units);
    channel.transform.setAttributes(&attributes);
    channel.transform.configure();
    return qobject_cast<WLevelButtons*>(m_pHarness->create("levelbutton", &channel.control));
}

WLevelButtons* TestLevelButtons::bindButtons(MeterChannel& channel, RecordingProtocol& protocol)
{
    WLevelButtons* pButtons = createButtons(channel);
    // The buttons are bound only when creation succeeded; callers then QVERIFY the result.
    if (pButtons)
        channel.bind(pButtons, &protocol);
    return pButtons;
}

WTextEdit* TestLevelButtons::createLinkedText(MeterChannel& channel, WLevelButtons* pButtons)
{
    auto* pText = qobject_cast<WTextEdit*>(m_pHarness->create("textedit", &channel.control));
    if (!pText)
        return nullptr;
    // The link goes both ways, and the transform lets the text edit read the display text.
    pText->setLinkedWidget(pButtons);
    pButtons->setLinkedWidget(pText);
    pText->setTransform(&channel.transform);
    return pText;
}

void TestLevelButtons::eachPressIsSentAtOnce()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    RecordingProtocol protocol;
    WLevelButtons* pButtons = bindButtons(channel, protocol);
    QVERIFY(pButtons);
    QObject* pItem = pButtons->qmlItem();
    // The count of one right after the first call shows the send happens synchronously inside
    // stepUp.
    QVERIFY(QMetaObject::invokeMethod(pItem, "stepUp"));
    QCOMPARE(protocol.count("setParameterValue"), 1);
    QVERIFY(QMetaObject::invokeMethod(pItem, "stepUp"));
    QVERIFY(QMetaObject::invokeMethod(pItem, "stepDown"));
    // Each press went out on its own, without waiting for a send delay.
    const QList<RecordingProtocol::TransformCall> calls = protocol.calls();
    QStringList sent;
    for (const auto& call : calls) {
        if (call.call == "setParameterValue")
            sent << call.dataText;
    }
    // Starting from 0, the steps give 1, 2 and back to 1. 1 of 128 is about 0.78 %, which shows as
    // "1%".
    QCOMPARE(sent, (QStringList { "1.0", "2.0", "1.0" }));
    QCOMPARE(pButtons->lastValue(), 1.0f);
    QCOMPARE(pButtons->getQmlProperty("valueText").toString(), QString("1%"));
}

void TestLevelButtons::plusAtMaximumSendsTheSameValueAgain()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    RecordingProtocol protocol;
    WLevelButtons* pButtons = bindButtons(channel, protocol);
    QVERIFY(pButtons);
    QObject* pItem = pButtons->qmlItem();
    // The value is set straight to the maximum, so each press after this sends 128.0 again rather
    // than nothing.
    pItem->setProperty("value", 128);
    QVERIFY(QMetaObject::invokeMethod(pItem, "stepUp"));
    QVERIFY(QMetaObject::invokeMethod(pItem, "stepUp"));
    QCOMPARE(pItem->property("value").toDouble(), 128.0);
    QCOMPARE(protocol.count("setParameterValue"), 2);
    QCOMPARE(protocol.calls().last().dataText, QString("128.0"));
    QCOMPARE(pButtons->getQmlProperty("valueText").toString(), QString("100%"));
}

// A held plus button steps on every 200 ms until it is let go.
void TestLevelButtons::heldButtonRepeats()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    RecordingProtocol protocol;
    WLevelButtons* pButtons = bindButtons(channel, protocol);
    QVERIFY(pButtons);
    auto* pItem = qobject_cast<QQuickItem*>(pButtons->qmlItem());
    pButtons->setItemRect(QRectF(0, 0, 200, 200));
    QQuickWindow* pWindow = pItem->window();
    pWindow->resize(400, 400);
    pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(pWindow));
    QQuickItem* pPlus = findItem(pItem, "plusButton");
    QVERIFY(pPlus);
    QVERIFY(sra::test::waitForFrame(pWindow));
    // The press point is the plus button's centre, mapped into scene coordinates.
    const QPoint centre = pPlus->mapToScene(QPointF(pPlus->width() / 2, pPlus->height() / 2)).toPoint();
    QObject* pRepeat = pPlus->findChild<QObject*>("repeat");
    QVERIFY(pRepeat);

    QTest::mousePress(pWindow, Qt::LeftButton, {}, centre);
    // The press sends once at once; QTRY_VERIFY then polls until the repeat has sent at least two
    // more.
    QCOMPARE(protocol.count("setParameterValue"), 1);
    QTRY_VERIFY(protocol.count("setParameterValue") >= 3);
    QTest::mouseRelease(pWindow, Qt::LeftButton, {}, centre);
    QVERIFY(!pRepeat->property("running").toBool());
    const int sent = protocol.count("setParameterValue");
    // Each send was a step of 1 from 0, so the final value equals the number of sends and the last
    // data text is that number with ".0".
    QCOMPARE(pItem->property("value").toInt(), sent);
    QCOMPARE(protocol.calls().last().dataText, QString::number(sent) + ".0");
}

void TestLevelButtons::valueText_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    // 64 of 0 to 128 is 50%. 10 in -20 to 20 is (10 + 20) / 40, which is 75%. A range of zero
    // width shows 0%.
    QTest::newRow("half in percent") << "pct" << "0" << "128" << "1" << 64 << "50%";
    QTest::newRow("percent from a negative bottom") << "pct" << "-20" << "20" << "1" << 10 << "75%";
    QTest::newRow("zero range shows 0 %") << "pct" << "5" << "5" << "1" << 5 << "0%";
    // A position counts steps, so -13 with a step of 0.5 shows -6.5. A step of 0.01 counts as 1,
    // so -13 shows -13.0.
    QTest::newRow("dB with one decimal") << "dB" << "-60" << "12" << "0.5" << -13 << "-6.5";
    QTest::newRow("step too small counts 1") << "dB" << "-60" << "12" << "0.01" << -13 << "-13.0";
}

void TestLevelButtons::valueText()
{
    QFETCH(QString, units);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, step);
    QFETCH(int, position);
    QFETCH(QString, text);
    MeterChannel channel("ZPD-1200", audioCard(1));
    CAttributes& attributes = channel.control.attributes();
    attributes.setAttribute("range", "minimum", minimum);
    attributes.setAttribute("range", "maximum", maximum);
    attributes.setAttribute("range", "step", step);
    attributes.setAttribute("range", "units", units);
    auto* pButtons = qobject_cast<WLevelButtons*>(m_pHarness->create("levelbutton", &channel.control));
    QVERIFY(pButtons);
    RecordingProtocol protocol;
    channel.bind(pButtons, &protocol);
    // configure runs after bind here, so the transform takes the range attributes written above
    // for this row.
    channel.transform.configure();
    pButtons->outputValue(position);
    QCOMPARE(pButtons->getQmlProperty("valueText").toString(), text);
    // Only percent text is compared with the transform's own display text.
    if (units == "pct")
        QCOMPARE(channel.transform.getDisplayText(), text);
}

void TestLevelButtons::replyBelowMinimumKeepsLastValue()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    RecordingProtocol protocol;
    WLevelButtons* pButtons = bindButtons(channel, protocol);
    QVERIFY(pButtons);
    pButtons->outputValue(40);
    QCOMPARE(pButtons->lastValue(), 40.0f);

    channel.transform.setReplyText("-30");
    // The reply of -30 lies below the minimum of 0, so the value shows 0 and "0%" while lastValue
    // keeps the 40 sent before.
    QCOMPARE(pButtons->getQmlProperty("value").toDouble(), 0.0);
    QCOMPARE(pButtons->getQmlProperty("valueText").toString(), QString("0%"));
    QCOMPARE(pButtons->lastValue(), 40.0f);
    channel.transform.setReplyText("64");
    QCOMPARE(pButtons->getQmlProperty("value").toDouble(), 64.0);
    QCOMPARE(pButtons->getQmlProperty("valueText").toString(), QString("50%"));
    // What the device said is not sent back.
    QCOMPARE(protocol.count("setParameterValue"), 1);
    // Replies change neither the send count nor the buttons' ability to send.
    QVERIFY(pButtons->isSendEnabled());
}

void TestLevelButtons::pressWithoutProtocolSendsNothing()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    WLevelButtons* pButtons = createButtons(channel);
    QVERIFY(pButtons);
    // With a null protocol, outputValue still records lastValue but the transform's data text
    // stays empty.
    channel.bind(pButtons, nullptr);
    pButtons->outputValue(7);
    QCOMPARE(pButtons->lastValue(), 7.0f);
    QString sent;
    channel.transform.getDataText(sent);
    QVERIFY(sent.isEmpty());
}

void TestLevelButtons::captions_data()
{
    QTest::addColumn<QString>("nodeKind");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // *LABEL* becomes the node label "Stage" and *TITLE* becomes the control name. The mirabus row
    // also gives the node the title "Mirabus".
    QTest::newRow("device name") << "output" << "Level 1" << "*LABEL*" << "Stage";
    QTest::newRow("device name and more") << "output" << "Level 1" << "*LABEL* Mix" << "Stage Mix";
    QTest::newRow("every placeholder") << "output" << "Level 1" << "*LABEL*/*LABEL*" << "Stage/Stage";
    QTest::newRow("control name") << "output" << "Level 1" << "*TITLE*" << "Level 1";
    QTest::newRow("plain") << "output" << "Level 1" << "Main" << "Main";
    QTest::newRow("link channel") << "mirabus" << "Level 2" << "*TITLE*" << "Level 2";
}

void TestLevelButtons::captions()
{
    QFETCH(QString, nodeKind);
    QFETCH(QString, controlName);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    HNode* pNode = audioCard(1);
    if (nodeKind == "mirabus")
        pNode->setTitle("Mirabus");
    pNode->setLabel("Stage");
    MeterChannel channel("ZPD-1200", pNode);
    channel.control.setName(controlName);
    WLevelButtons* pButtons = createButtons(channel);
    QVERIFY(pButtons);
    // The caption is parsed before binding; the text shown is read after bind.
    QVERIFY(pButtons->parseWidgetProperty("text", caption));
    channel.bind(pButtons, nullptr);
    QCOMPARE(pButtons->getItemText(), shown);
}

void TestLevelButtons::textEditShowsLinkedDisplayText()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    WLevelButtons* pButtons = createButtons(channel);
    QVERIFY(pButtons);
    WTextEdit* pText = createLinkedText(channel, pButtons);
    QVERIFY(pText);
    RecordingProtocol protocol;
    channel.bind(pButtons, &protocol);
    pButtons->outputValue(64);
    // The buttons' display text for 64 reaches the linked text edit as "50%".
    QCOMPARE(pText->getItemText(), QString("50%"));
    QCOMPARE(protocol.count("setParameterValue"), 1);

    // A device reply reaches the text through the buttons.
    channel.transform.setReplyText("32");
    QCOMPARE(pText->getItemText(), QString("25%"));
    QCOMPARE(protocol.count("setParameterValue"), 1);
    // Once a linked value has been applied, the text edit is no longer marked as applying one.
    QVERIFY(!pText->isApplyingLinkedValue());

    // The text edit does not follow the transform by itself.
    channel.transform.setDisplayValue(99);
    // Emitting replyValueReady by hand with a display value of 99 leaves the text at "25%",
    // because the text edit only follows the buttons.
    emit channel.transform.replyValueReady();
    QCOMPARE(pText->getItemText(), QString("25%"));
}

void TestLevelButtons::emptyDisplayTextChangesNothing()
{
    MeterChannel channel("ZPD-1200", audioCard(1));
    WLevelButtons* pButtons = createButtons(channel, "dB");
    QVERIFY(pButtons);
    channel.bind(pButtons, nullptr);
    WTextEdit* pText = createLinkedText(channel, pButtons);
    QVERIFY(pText);
    pText->setQmlProperty("text", "-6.0");
    // The display text is empty: the text stays and the buttons, which
    // would take the data value, hear nothing.
    channel.transform.setDataFloat(12);
    // Linking with no source while the display text is empty keeps "-6.0" and leaves the buttons'
    // value below 12.
    pText->linkValue(nullptr);
    QCOMPARE(pText->getItemText(), QString("-6.0"));
    QVERIFY(pButtons->getQmlProperty("value").toDouble() != 12.0);

    channel.transform.setDisplayValue(12);
    pText->linkValue(nullptr);
    QCOMPARE(pText->getItemText(), QString("12"));
    QCOMPARE(pButtons->getQmlProperty("value").toDouble(), 12.0);
    // Its own change does not come back to it.
    channel.transform.setDisplayValue(3);
    // When the text edit is itself the source, the call changes nothing, so it keeps "12" even
    // though the display value is now 3.
    pText->linkValue(pText);
    QCOMPARE(pText->getItemText(), QString("12"));
}

void TestLevelButtons::textEditTakesNoTitle()
{
    // Created with no control, the text edit refuses the title key but accepts link and yfract.
    WWidget* pText = m_pHarness->create("textedit");
    QVERIFY(pText);
    QVERIFY(!pText->parseWidgetProperty("title", "Gain"));
    QVERIFY(pText->getItemText().isEmpty());
    QVERIFY(pText->parseWidgetProperty("link", "2"));
    QVERIFY(pText->parseWidgetProperty("yfract", "0.5"));
    // textSize follows the item height: the default is 12, and a height of 40 gives 20.
    QCOMPARE(pText->getQmlProperty("textSize").toInt(), 12);
    pText->setQmlProperty("height", 40.0);
    QCOMPARE(pText->getQmlProperty("textSize").toInt(), 20);
}

SRA_TEST_MAIN(TestLevelButtons)
#include "tst_levelbuttons.moc"
