/*
 * Tests the fader widget end to end through its real QML item, a recording protocol and a
 * control's transform: the delayed send of knob moves, device replies that move the knob without
 * being sent back, links to other widgets, the range, step and percent maths, design range limits,
 * label placeholders, accepted keys, the tone-EQ flag, mouse handling on a shown view, and how a
 * caption shares the fader's track. BoundFader builds one fader the way its control binds it:
 * attributes first, then widgets, then transform, attributes and protocol on each widget, and only
 * then a value update. Each test gets a new WidgetHarness from init, and cleanup destroys it, so
 * widgets never outlive their test row. Knob positions are in steps, and the value sent is the
 * position times the step, so with kLevel a knob at -40 sends "-20.0".
 */
#include "../design/PropertyAttributes.h"

#include "CControl.h"
#include "FrameWait.h"
#include "HMirabus.h"
#include "HNode.h"
#include "RecordingProtocol.h"
#include "TStrV.h"
#include "TestEnvironment.h"
#include "WLabel.h"
#include "WSlider.h"
#include "WTextEdit.h"
#include "WidgetHarness.h"

#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;

namespace {

using Attributes = QList<std::pair<QString, QString>>;

// A fader bound as its control binds it, optionally with the control's
// label: widgets made, keys read, transform, attributes, protocol, value.
struct BoundFader
{
    // The chassis used when the constructor gets no pNode. The constructor gives it the label
    // "Main DSP".
    HNode node;
    CControl control;
    // Taken from the control only after ensureTransform has run, and handed to every widget in
    // bind. Tests drive device replies through it with setReplyText.
    TTransform* transform = nullptr;
    // Records every call the widgets make. sent() and protocol.count read it, and tests set its
    // subscribed flag to choose between polling and subscriptions.
    RecordingProtocol protocol;
    WSlider* pFader = nullptr;
    // Stays null unless the constructor gets a non-null labelText.
    WLabel* pLabel = nullptr;

    // pNode replaces the built-in node as chassis, so rangeLimits can bind to a design block or a
    // link it has filled with properties.
    BoundFader(WidgetHarness& harness, const Attributes& attributes, const QString& labelText = QString(),
               HNode* pNode = nullptr)
    {
        control.setName(QStringLiteral("Level"));
        control.setType(QStringLiteral("Slider"));
        node.setLabel(QStringLiteral("Main DSP"));
        control.setChassis(pNode ? pNode : &node);
        // Set before the caller's pairs, so the transform attribute is strV even when the list is
        // empty, as in rangeLimits.
        control.setAttribute(QStringLiteral("range"), QStringLiteral("transform"), QStringLiteral("strV"));
        for (const auto& [key, value] : attributes)
            control.setAttribute(QStringLiteral("range"), key, value);
        // Precision comes from the range attributes just set, and it must exist before the
        // transform is made. percentDisplay checks that it is 0 for a percent range even with
        // format nn.n.
        control.computePrecision();
        control.ensureTransform();
        transform = control.transform();
        pFader = qobject_cast<WSlider*>(harness.create(QStringLiteral("slider"), &control));
        // A fader 300 high by 60 wide. captionIsJoinedAgainOnlyForANewText places its value text
        // at y 302 because the fader ends at 300.
        pFader->parseWidgetProperty(QStringLiteral("height"), QStringLiteral("300"));
        pFader->parseWidgetProperty(QStringLiteral("width"), QStringLiteral("60"));
        // The test is isNull, not isEmpty, so an empty but non-null text still makes a label.
        // rangeLimits passes QString() rather than "" for that reason.
        if (!labelText.isNull()) {
            pLabel = qobject_cast<WLabel*>(harness.create(QStringLiteral("label"), &control));
            pLabel->setText(labelText);
        }
        // Tests that add widgets after construction call bind again, so those widgets get the
        // transform, attributes and protocol too.
        bind();
    }

    void bind()
    {
        // Every widget of the control gets all three before any widget updates. An update can pass
        // through links to other widgets, and those must already be bound.
        for (const QPointer<CControlWidget>& pWidget : control.widgets()) {
            pWidget->setTransform(transform);
            pWidget->setAttributes(&control.attributes());
            pWidget->setProtocol(&protocol);
        }
        // Shows the transform's current value on every widget. With the built-in node that value
        // is 0, so knob() reads 0.0 until a reply or a move.
        for (const QPointer<CControlWidget>& pWidget : control.widgets())
            pWidget->updateValue();
    }

    // The data texts sent so far, in order.
    QStringList sent() const
    {
        QStringList texts;
        // Only setParameterValue calls count as sends. Other transform calls the protocol records
        // are left out.
        for (const RecordingProtocol::TransformCall& call : protocol.calls()) {
            if (call.call == QLatin1String("setParameterValue"))
                texts << call.dataText;
        }
        return texts;
    }
    // Waits for the send that the delay lets out.
    bool waitForSend(int count)
    {
        // QTest::qWaitFor gives up after its default timeout and returns false, which makes the
        // caller's QVERIFY fail. It returns true as soon as count sends exist, even if more arrive
        // later.
        return QTest::qWaitFor([&] { return sent().size() >= count; });
    }
    // The QML value is the knob position in steps, not the sent value. With kLevel's 0.5 step a
    // knob() of -40 means -20.0.
    double knob() const { return pFader->getQmlProperty("value").toDouble(); }
};

// Knob range is -120 to 20, that is -60 and 10 divided by the 0.5 step. Sends use one decimal,
// e.g. position -25 sends "-12.5".
const Attributes kLevel { { "transform", "strV" }, { "minimum", "-60" }, { "maximum", "10" }, { "step", "0.5" },
                          { "format", "nn.n" } };

// A control of a design block whose title and range Properties the test
// gives.
struct Block
{
    HNode node;
    // The title Property alone decides the block, e.g. "Tone EQ" makes toneEqFader's fader a
    // tone-EQ control.
    explicit Block(const QString& title) { parseProperty(node, "title", title); }
};

} // namespace

// Lets Attributes be a QTest data column in attributes_data.
Q_DECLARE_METATYPE(Attributes)

// The fader with its real QML file: the 20 ms send delay, the device's
// replies shown without echo, linked widgets, the range and percent maths,
// the design's range limits and the label placeholders.
class TestSlider : public QObject
{
    Q_OBJECT

private slots:
    // Called by QTest before every test function and every data row.
    void init();
    void cleanup();
    void burstSendsOnceWithTheNewestValue();
    void valueEqualToTheLastOneStartsNothing();
    void replyMovesTheKnobWithoutWriteBack_data();
    void replyMovesTheKnobWithoutWriteBack();
    void dragBackAfterADeviceUpdateSendsAgain();
    void updateDuringTheDelayDoesNotCancelTheSend();
    void replyWithoutItemIsNotSentBack_data();
    void replyWithoutItemIsNotSentBack();
    void attributes_data();
    void attributes();
    void percentDisplay_data();
    void percentDisplay();
    void valueText_data();
    void valueText();
    void linkedFadersPassTheValueOnce();
    void linksEndWhereTheyComeRound_data();
    void linksEndWhereTheyComeRound();
    void textEditShowsTheFadersValue();
    void rangeLimits_data();
    void rangeLimits();
    void labelPlaceholders_data();
    void labelPlaceholders();
    void keys_data();
    void keys();
    void toneEqFader();
    void isTypeIsASubstringTest();
    void withoutTransformOrProtocolNothingIsSent();
    void detachStopsTheSendDelay();
    void dragOnTheItemSends();
    void pressOnTheKnobLeavesTheValue_data();
    void pressOnTheKnobLeavesTheValue();
    void captionTakesItsSecondLineFromTheTrack_data();
    void captionTakesItsSecondLineFromTheTrack();
    void captionIsJoinedAgainOnlyForANewText_data();
    void captionIsJoinedAgainOnlyForANewText();

private:
    // Returns null when the window is never exposed or no frame is drawn, so callers must QVERIFY
    // the result before using it.
    QQuickItem* showFader(BoundFader& bound);

    // Owns every widget and the view a test creates. Reset in cleanup, so no widget or timer
    // carries over to the next row.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestSlider::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestSlider::cleanup()
{
    m_pHarness.reset();
}

void TestSlider::burstSendsOnceWithTheNewestValue()
{
    BoundFader bound(*m_pHarness, kLevel);
    // Seven moves, from -10 down to -40 in steps of 5, all within one send delay. Only the last,
    // -40, should go out, as -40 × 0.5 = "-20.0".
    for (int position = -10; position >= -40; position -= 5)
        bound.pFader->outputValue(position);
    // Each move restarts the delay and sends nothing yet.
    QVERIFY(bound.pFader->sendDelayTimer().isActive());
    QCOMPARE(bound.pFader->sendDelayTimer().interval(), WSlider::sendDelayMs);
    QVERIFY(bound.sent().isEmpty());
    QVERIFY(bound.waitForSend(1));
    QCOMPARE(bound.sent(), QStringList { "-20.0" });
    QCOMPARE(bound.pFader->lastValue(), -20.0f);

    // Sentinel: the next burst goes out on its own, and nothing came between.
    bound.pFader->outputValue(-30);
    // -31 replaces -30 before the delay ends, so only -31 × 0.5 = "-15.5" is sent.
    bound.pFader->outputValue(-31);
    QVERIFY(bound.waitForSend(2));
    QCOMPARE(bound.sent(), (QStringList { "-20.0", "-15.5" }));
}

void TestSlider::valueEqualToTheLastOneStartsNothing()
{
    BoundFader bound(*m_pHarness, kLevel);
    // Position -12 sends "-6.0" and becomes the last value.
    bound.pFader->outputValue(-12);
    QVERIFY(bound.waitForSend(1));
    // The same value as the last one sent starts no timer.
    bound.pFader->outputValue(-12);
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    // Away and back within one delay: the device has the value already.
    bound.pFader->outputValue(-13);
    // Going back to -12 within the delay stops the timer that -13 started, because the device
    // already holds -6.0.
    bound.pFader->outputValue(-12);
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    // Firing the timeout by hand proves nothing was pending: still only "-6.0".
    bound.pFader->onSendDelayTimerTimeout();
    QCOMPARE(bound.sent(), QStringList { "-6.0" });
    bound.pFader->outputValue(-14);
    QVERIFY(bound.waitForSend(2));
    QCOMPARE(bound.sent(), (QStringList { "-6.0", "-7.0" }));
}

void TestSlider::replyMovesTheKnobWithoutWriteBack_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<double>("knob");
    // A reply is divided by the 0.5 step, so "-20.0" puts the knob at -40.
    QTest::newRow("in range") << "-20.0" << -40.0;
    // -80 lies below the -60 minimum, so the knob clamps to -120, and 30 clamps to the top of 20.
    QTest::newRow("below") << "-80" << -120.0;
    QTest::newRow("above") << "30" << 20.0;
    // Text that is not a number puts the knob at 0.
    QTest::newRow("no number") << "loud" << 0.0;
    // -20.25 is not a multiple of 0.5, yet the knob takes -40.5 without snapping to a step.
    QTest::newRow("off the grid") << "-20.25" << -40.5;
}

void TestSlider::replyMovesTheKnobWithoutWriteBack()
{
    QFETCH(QString, reply);
    QFETCH(double, knob);

    BoundFader bound(*m_pHarness, kLevel);
    bound.transform->setReplyText(reply);
    QCOMPARE(bound.knob(), knob);
    QVERIFY(bound.pFader->isSendEnabled());
    // The display text is the knob times 0.5 at one decimal, so it follows the clamped position,
    // not the raw reply.
    QCOMPARE(bound.transform->getDisplayText(), QString::number(knob * 0.5, 'f', 1));
    // The item reported the knob's move back while the reply was written:
    // nothing waits to be sent, not even at the delay's end.
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    bound.pFader->onSendDelayTimerTimeout();
    QCOMPARE(bound.protocol.count("setParameterValue"), 0);
}

// The device moved away from what was sent; going back must reach it.
void TestSlider::dragBackAfterADeviceUpdateSendsAgain()
{
    BoundFader bound(*m_pHarness, kLevel);
    bound.pFader->outputValue(0);
    QVERIFY(bound.waitForSend(1));
    bound.transform->setReplyText("-20.0");
    // The reply -20.0 puts the knob at -40. The device now holds -20.0, not the 0.0 that was sent.
    QCOMPARE(bound.knob(), -40.0);

    // 0 equals the last value sent but not the device's value, so it must be sent again: two "0.0"
    // sends.
    bound.pFader->outputValue(0);
    QVERIFY(bound.waitForSend(2));
    QCOMPARE(bound.sent(), (QStringList { "0.0", "0.0" }));
    // The position the device reported is the one not sent again.
    bound.transform->setReplyText("-20.0");
    // -40 × 0.5 = -20.0 matches the device's newest reply, so no timer starts.
    bound.pFader->outputValue(-40);
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
}

void TestSlider::updateDuringTheDelayDoesNotCancelTheSend()
{
    BoundFader bound(*m_pHarness, kLevel);
    // Subscribed, the device reports values on its own, as the echo below does.
    bound.protocol.subscribed = true;
    bound.pFader->outputValue(-8);
    // The device's echo of an earlier value arrives within the delay.
    bound.transform->setReplyText("-2.0");
    QVERIFY(bound.waitForSend(1));
    QCOMPARE(bound.sent(), QStringList { "-4.0" });
}

void TestSlider::replyWithoutItemIsNotSentBack_data()
{
    QTest::addColumn<bool>("subscribed");
    QTest::newRow("polling") << false;
    QTest::newRow("subscriptions") << true;
}

// Written straight to the widget, as a file without the item's help: the
// reply waits nowhere to be sent, and the user's next move is sent.
void TestSlider::replyWithoutItemIsNotSentBack()
{
    QFETCH(bool, subscribed);
    BoundFader bound(*m_pHarness, kLevel);
    bound.protocol.subscribed = subscribed;
    // The fader loses its QML item, so the reply goes straight to the widget and no item reports a
    // knob move.
    bound.pFader->setWidget(nullptr);
    bound.transform->setReplyText("-3.0");
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    bound.pFader->onSendDelayTimerTimeout();
    QCOMPARE(bound.protocol.count("setParameterValue"), 0);
    // The following user move still goes out, -10 × 0.5 = "-5.0", in both polling and subscription
    // modes.
    bound.pFader->outputValue(-10);
    QVERIFY(bound.waitForSend(1));
    QCOMPARE(bound.sent(), QStringList { "-5.0" });
}

void TestSlider::attributes_data()
{
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("minimumValue");
    QTest::addColumn<double>("maximumValue");
    QTest::addColumn<bool>("bipolar");

    // kLevel keeps its 0.5 step, and its range in knob positions is -60/0.5 to 10/0.5.
    QTest::newRow("gain") << kLevel << 0.5 << -120.0 << 20.0 << false;
    // A step of 0 becomes 1, so the knob runs over the raw range, and -60 to 60 counts as bipolar.
    QTest::newRow("step 0") << Attributes { { "minimum", "-60" }, { "maximum", "60" }, { "step", "0" } } << 1.0
                            << -60.0 << 60.0 << true;
    // A step of 0.01 also becomes 1, while 0.02 below is kept and turns -1 to 1 into -50 to 50
    // positions.
    QTest::newRow("step 0.01") << Attributes { { "minimum", "-60" }, { "maximum", "0" }, { "step", "0.01" } } << 1.0
                               << -60.0 << 0.0 << false;
    QTest::newRow("step 0.02") << Attributes { { "minimum", "-1" }, { "maximum", "1" }, { "step", "0.02" } } << 0.02
                               << -50.0 << 50.0 << true;
    // In these rows bipolar is true only where the minimum is the negative of a non-zero maximum.
    // Equal limits, including 0 to 0, are not bipolar.
    QTest::newRow("empty range") << Attributes { { "minimum", "5" }, { "maximum", "5" }, { "step", "1" } } << 1.0
                                 << 5.0 << 5.0 << false;
    QTest::newRow("no range") << Attributes { { "minimum", "0" }, { "maximum", "0" }, { "step", "1" } } << 1.0 << 0.0
                              << 0.0 << false;
    QTest::newRow("symmetric") << Attributes { { "minimum", "-12" }, { "maximum", "12" }, { "step", "1" } } << 1.0
                               << -12.0 << 12.0 << true;
    QTest::newRow("lopsided") << Attributes { { "minimum", "-60" }, { "maximum", "10" }, { "step", "1" } } << 1.0
                              << -60.0 << 10.0 << false;
}

void TestSlider::attributes()
{
    QFETCH(Attributes, attributes);
    QFETCH(double, step);
    QFETCH(double, minimumValue);
    QFETCH(double, maximumValue);
    QFETCH(bool, bipolar);

    BoundFader bound(*m_pHarness, attributes);
    // The knob shows the design's value; the item's report of it is no move.
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    QCOMPARE(bound.pFader->step(), float(step));
    QCOMPARE(bound.pFader->getQmlProperty("minimumValue").toDouble(), minimumValue);
    QCOMPARE(bound.pFader->getQmlProperty("maximumValue").toDouble(), maximumValue);
    QCOMPARE(bound.pFader->getQmlProperty("bipolar").toBool(), bipolar);
}

void TestSlider::percentDisplay_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("display");
    // Percent is (value − minimum) / (maximum − minimum): 100 in 0..200 gives 50%, -10 in -10..10
    // gives 0%.
    QTest::newRow("half of 0 to 200") << "0" << "200" << 100 << "50%";
    QTest::newRow("bottom of -10 to 10") << "-10" << "10" << -10 << "0%";
    // An empty range, 7 to 7, shows 0% instead of dividing by zero.
    QTest::newRow("empty range") << "7" << "7" << 6 << "0%";
}

void TestSlider::percentDisplay()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(int, position);
    QFETCH(QString, display);

    BoundFader bound(*m_pHarness, { { "minimum", minimum }, { "maximum", maximum }, { "step", "1" },
                                    { "units", "pct" }, { "format", "nn.n" } });
    QVERIFY(bound.pFader->isPercent());
    QCOMPARE(bound.control.attributes().precision(), 0);
    bound.pFader->outputValue(position);
    QVERIFY(bound.waitForSend(1));
    QCOMPARE(bound.transform->getDisplayText(), display);
    // The sent text keeps one decimal with step 1, e.g. "100.0", even though the display shows a
    // whole percent.
    QCOMPARE(bound.sent(), QStringList { QString::number(position) + ".0" });
}

void TestSlider::valueText_data()
{
    QTest::addColumn<float>("step");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("sent");
    QTest::newRow("step 1") << 1.0f << -12 << "-12.0";
    // With step 0.5, position -25 sends -25 × 0.5 = "-12.5".
    QTest::newRow("step 0.5") << 0.5f << -25 << "-12.5";
    QTest::newRow("step 0.1") << 0.1f << 3 << "0.3";
    // The sent text has as many decimals as the step. Step 0.05 at position 3 sends "0.15", and at
    // 2 sends "0.10", not "0.1".
    QTest::newRow("step 0.05") << 0.05f << 3 << "0.15";
    QTest::newRow("step 0.05 on a tenth") << 0.05f << 2 << "0.10";
    QTest::newRow("step 0.25") << 0.25f << 1 << "0.25";
    QTest::newRow("step 0.02") << 0.02f << -7 << "-0.14";
    // Step 0.025 needs three decimals: 5 × 0.025 = "0.125".
    QTest::newRow("step 0.025") << 0.025f << 5 << "0.125";
}

// One decimal would send 0.15 as 0.1 or 0.2.
void TestSlider::valueText()
{
    QFETCH(float, step);
    QFETCH(int, position);
    QFETCH(QString, sent);

    BoundFader bound(*m_pHarness, { { "minimum", "-100" }, { "maximum", "100" },
                                    { "step", QString::number(double(step)) } });
    bound.pFader->outputValue(position);
    QVERIFY(bound.waitForSend(1));
    QCOMPARE(bound.sent(), QStringList { sent });
    float read = 0.0f;
    bound.transform->getDataFloat(read);
    // The transform's float must equal position × step computed in float, so the text round-trips
    // exactly.
    QCOMPARE(read, float(position) * step);
}

void TestSlider::linkedFadersPassTheValueOnce()
{
    BoundFader bound(*m_pHarness, kLevel);
    // A second fader on the same control, linked both ways with the first. bind gives it the
    // transform and protocol.
    auto* pTwin = qobject_cast<WSlider*>(m_pHarness->create("slider", &bound.control));
    pTwin->setLinkedWidget(bound.pFader);
    bound.pFader->setLinkedWidget(pTwin);
    bound.bind();

    bound.pFader->outputValue(-20);
    QVERIFY(bound.waitForSend(1));
    // The twin shows the source's knob position, -20, and records -20 × 0.5 = -10 as its last
    // value, so it starts no send of its own.
    QCOMPARE(pTwin->getQmlProperty("value").toDouble(), -20.0);
    QCOMPARE(pTwin->lastValue(), -10.0f);
    QVERIFY(!pTwin->sendDelayTimer().isActive());
    // A device reply reaches both, and neither sends it back.
    bound.transform->setReplyText("-5.0");
    QCOMPARE(bound.knob(), -10.0);
    QCOMPARE(pTwin->getQmlProperty("value").toDouble(), -10.0);
    // After the reply, still the single send from the drag: neither fader sent the reply back.
    QCOMPARE(bound.protocol.count("setParameterValue"), 1);
}

// The links run on from widget to widget and end where they come round:
// back at the source, or behind it (fader, text, text, the first text
// again). Every widget reached shows the value once, and it is sent once.
void TestSlider::linksEndWhereTheyComeRound_data()
{
    // The widgets made after the fader, in order.
    QTest::addColumn<QStringList>("types");
    // The widget each one links to, the fader first: 0 is the fader, n the
    // n-th widget made after it.
    QTest::addColumn<QList<int>>("links");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    // Ring 0→1→2→0: fader to slider, slider to slider, last slider back to the fader. Position -30
    // shows -15.0 on each.
    QTest::newRow("ring of three faders") << QStringList { "slider", "slider" } << QList<int> { 1, 2, 0 } << -30
                                          << "-15.0";
    // Links 0→1, 1→2, 2→1: the second text edit points back to the first, so the walk must stop
    // there rather than circle. Position -31 shows -15.5.
    QTest::newRow("loop behind the source") << QStringList { "textedit", "textedit" } << QList<int> { 1, 2, 1 }
                                            << -31 << "-15.5";
}

void TestSlider::linksEndWhereTheyComeRound()
{
    QFETCH(QStringList, types);
    QFETCH(QList<int>, links);
    QFETCH(int, position);
    QFETCH(QString, shown);
    BoundFader bound(*m_pHarness, kLevel);
    QList<WWidget*> widgets { bound.pFader };
    for (const QString& type : types)
        widgets << m_pHarness->create(type, &bound.control);
    // links.at(i) is the index of the widget that widget i links to.
    for (int i = 0; i < widgets.size(); ++i)
        widgets.at(i)->setLinkedWidget(widgets.at(links.at(i)));
    bound.bind();

    bound.pFader->outputValue(position);
    QVERIFY(bound.waitForSend(1));
    for (WWidget* pWidget : widgets.mid(1)) {
        if (auto* pFader = qobject_cast<WSlider*>(pWidget)) {
            // A linked fader shows the source's knob position and takes the sent value as its last
            // value.
            QCOMPARE(pFader->getQmlProperty("value").toDouble(), double(position));
            QCOMPARE(pFader->lastValue(), shown.toFloat());
        } else {
            QCOMPARE(pWidget->getItemText(), shown);
        }
    }
    // Back at the source the ring ends: the source's own item is the user's.
    QCOMPARE(bound.pFader->lastValue(), shown.toFloat());
    // However many widgets the links reach, the device gets one send.
    QCOMPARE(bound.sent(), QStringList { shown });
}

// The fader and the value text beside it share the control's transform and
// link to each other: every change reaches the text once, and nothing comes
// back to the fader as a second send.
void TestSlider::textEditShowsTheFadersValue()
{
    // Percent from 0 to 200 with step 1: position 100 shows 50%, the reply 50 shows 25%, position
    // 150 shows 75%.
    const Attributes percent { { "transform", "strV" }, { "minimum", "0" }, { "maximum", "200" },
                               { "step", "1" }, { "units", "pct" } };
    BoundFader bound(*m_pHarness, percent);
    auto* pText = qobject_cast<WTextEdit*>(m_pHarness->create("textedit", &bound.control));
    QVERIFY(pText);
    pText->setLinkedWidget(bound.pFader);
    bound.pFader->setLinkedWidget(pText);
    bound.bind();

    bound.pFader->outputValue(100);
    QVERIFY(bound.waitForSend(1));
    QCOMPARE(pText->getItemText(), QString("50%"));
    // The text edit has finished applying the value it got through the link, so a later edit of
    // its own would not be taken for that one.
    QVERIFY(!pText->isApplyingLinkedValue());

    // A device reply reaches the text through the fader and is not sent.
    bound.transform->setReplyText("50");
    QCOMPARE(bound.knob(), 50.0);
    QCOMPARE(pText->getItemText(), QString("25%"));

    // Sentinel: the next drag is the second send; nothing came between.
    bound.pFader->outputValue(150);
    QVERIFY(bound.waitForSend(2));
    QCOMPARE(bound.sent().size(), 2);
    QCOMPARE(pText->getItemText(), QString("75%"));
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
}

void TestSlider::rangeLimits_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("channelLabel");
    QTest::addColumn<QString>("labelText");
    // Flat list read in threes: property name, maximum, minimum. A trailing group of fewer than
    // three is skipped by the loop below.
    QTest::addColumn<QStringList>("properties"); // name, max, min triples
    QTest::addColumn<bool>("written");
    QTest::addColumn<float>("maxLimit");
    QTest::addColumn<float>("minLimit");

    // Gain block with control "Level": the "level" property's 10 and -60 become the limits.
    QTest::newRow("block level") << "Gain" << "Level" << "" << "" << QStringList { "level", "10", "-60" } << true
                                 << 10.0f << -60.0f;
    // No property found, so the preset limits 0 and -40 stay and written is false.
    QTest::newRow("block without range") << "Gain" << "Level" << "" << "" << QStringList {} << false << 0.0f
                                         << -40.0f;
    // Equal maximum and minimum are not written.
    QTest::newRow("equal limits") << "Gain" << "Level" << "" << "" << QStringList { "level", "0", "0" } << false
                                  << 0.0f << -40.0f;
    QTest::newRow("group") << "Group" << "Level" << "" << "" << QStringList { "level", "12", "-80" } << true << 12.0f
                           << -60.0f;
    // A group whose maximum is -60 is not written, while 12 to -80 gives 12 and -60.
    QTest::newRow("group at -60") << "Group" << "Level" << "" << "" << QStringList { "level", "-60", "-80" } << false
                                  << 0.0f << -40.0f;
    // Tone EQ picks the band from the label text: LOW reads "low", MID reads "mid". The title
    // "ToneEQ" without a space works too. "Bass" names no band, so nothing is written.
    QTest::newRow("tone low") << "Tone EQ" << "Level 1" << "" << "LOW"
                              << QStringList { "low", "12", "-12", "mid", "6", "-6" } << true << 12.0f << -12.0f;
    QTest::newRow("tone mid") << "ToneEQ" << "Level 2" << "" << "MID"
                              << QStringList { "low", "12", "-12", "mid", "6", "-6" } << true << 6.0f << -6.0f;
    QTest::newRow("tone without band") << "Tone EQ" << "Level 1" << "" << "Bass"
                                       << QStringList { "low", "12", "-12" } << false << 0.0f << -40.0f;
    // Router and combiner controls map to their own properties, e.g. "Far End 1 Level" reads
    // "teleconLevel1".
    QTest::newRow("router program") << "Conference Room Router" << "Program Level" << "" << ""
                                    << QStringList { "programLevel", "6", "-70" } << true << 6.0f << -70.0f;
    QTest::newRow("router far end") << "Conference Room Router" << "Far End 1 Level" << "" << ""
                                    << QStringList { "teleconLevel1", "0", "-30" } << true << 0.0f << -30.0f;
    QTest::newRow("combiner music") << "Standard Room Combiner" << "Background Music Level" << "" << ""
                                    << QStringList { "bgmLevel", "3", "-50" } << true << 3.0f << -50.0f;
    QTest::newRow("combiner output") << "Standard Room Combiner" << "Output Level" << "" << ""
                                     << QStringList { "level", "4", "-44" } << true << 4.0f << -44.0f;
    // On a link the channel comes from channelLabel, either "Ch 2" or the label "Gtr" that label2
    // holds, and both select "level2".
    QTest::newRow("link channel 2") << "Tessbus" << "Output 2" << "Ch 2" << ""
                                    << QStringList { "level1", "1", "-1", "level2", "2", "-2" } << true << 2.0f
                                    << -2.0f;
    QTest::newRow("link channel by its label") << "Mirabus" << "Output 2" << "Gtr" << ""
                                               << QStringList { "level1", "1", "-1", "level2", "2", "-2" } << true
                                               << 2.0f << -2.0f;
}

void TestSlider::rangeLimits()
{
    QFETCH(QString, title);
    QFETCH(QString, controlName);
    QFETCH(QString, channelLabel);
    QFETCH(QString, labelText);
    QFETCH(QStringList, properties);
    QFETCH(bool, written);
    QFETCH(float, maxLimit);
    QFETCH(float, minLimit);

    HMirabus link;
    HNode block;
    // Titles ending in "bus" get an HMirabus node with channel labels Vox and Gtr, the others a
    // plain HNode.
    HNode& node = title.endsWith("bus") ? link : block;
    parseProperty(node, "title", title);
    if (&node == &link) {
        parseProperty(link, "label1", "Vox");
        parseProperty(link, "label2", "Gtr");
    }
    for (int i = 0; i + 2 < properties.size(); i += 3)
        parseProperty(node, properties.at(i), QString(), properties.at(i + 1), properties.at(i + 2));

    // "" from the data would still make a label, since the constructor tests isNull, so it is
    // turned into QString().
    BoundFader bound(*m_pHarness, {}, labelText.isEmpty() ? QString() : labelText, &node);
    bound.control.setName(controlName);
    // Set after construction, so only bindings that come later see this name and channel label.
    bound.control.setAttribute("range", "channelLabel", channelLabel);
    // The first binding reads the design; the control's name counts then.
    auto* pFresh = qobject_cast<WSlider*>(m_pHarness->create("slider", &bound.control));
    CAttributes& attributes = bound.control.attributes();
    // Known starting limits: any change from 0 and -40 shows that the binding wrote them.
    attributes.setMaxLimit(0.0f);
    attributes.setMinLimit(-40.0f);
    pFresh->setAttributes(&attributes);
    QCOMPARE(attributes.maxLimit() != 0.0f || attributes.minLimit() != -40.0f, written);
    QCOMPARE(attributes.maxLimit(), maxLimit);
    QCOMPARE(attributes.minLimit(), minLimit);
    // Later bindings leave the limits alone.
    attributes.setMaxLimit(99.0f);
    pFresh->setAttributes(&attributes);
    QCOMPARE(attributes.maxLimit(), 99.0f);
}

void TestSlider::labelPlaceholders_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<QString>("shown");

    // *LABEL* at the start is replaced, every occurrence of it, by the chassis label "Main DSP".
    QTest::newRow("device name") << "Gain" << "Level" << "*LABEL*" << "Main DSP";
    QTest::newRow("device name first") << "Gain" << "Level" << "*LABEL* Mix *LABEL*" << "Main DSP Mix Main DSP";
    // Text that does not start with *LABEL* is left as it stands.
    QTest::newRow("placeholder later") << "Gain" << "Level" << "Mix *LABEL*" << "Mix *LABEL*";
    // A link channel's title joins the link label and the channel label of the control's number:
    // "Output 3" gives "Link A-Ch 3".
    QTest::newRow("title of a link channel") << "Tessbus" << "Output 3" << "*TITLE*" << "Link A-Ch 3";
    // A second word that is not a number, or no second word, gives an empty title.
    QTest::newRow("title, second word no number") << "Mirabus" << "Output x" << "*TITLE*" << "";
    QTest::newRow("title, one word") << "Mirabus" << "Output" << "*TITLE*" << "";
    QTest::newRow("title of another block") << "Gain" << "Output 3" << "*TITLE*" << "*TITLE*";
    // Without a chassis *TITLE* becomes the control name.
    QTest::newRow("title without node") << "" << "Hall <Level>" << "*TITLE*" << "Hall <Level>";
    QTest::newRow("other text") << "Gain" << "Level" << "Hall" << "Hall";
}

void TestSlider::labelPlaceholders()
{
    QFETCH(QString, title);
    QFETCH(QString, controlName);
    QFETCH(QString, labelText);
    QFETCH(QString, shown);

    HMirabus link;
    parseProperty(link, "label", "Link A");
    for (const char* name : { "label1", "label2", "label3" })
        parseProperty(link, name, QString("Ch ") + name[5]);
    parseProperty(link, "title", title);
    CControl control;
    control.setName(controlName);
    control.setType("Slider");
    // The empty title is the row without a node, so the control gets no chassis at all.
    if (!title.isEmpty())
        control.setChassis(&link);
    if (title == "Gain")
        link.setLabel("Main DSP");
    auto* pFader = qobject_cast<WSlider*>(m_pHarness->create("slider", &control));
    auto* pLabel = qobject_cast<WLabel*>(m_pHarness->create("label", &control));
    pLabel->setText(labelText);
    // Placeholders are replaced when the fader updates its value, not when the label text is set.
    pFader->updateValue();
    QCOMPARE(pLabel->getItemText(), shown);
}

void TestSlider::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("orient") << "orient" << "vertical" << true;
    QTest::newRow("knob colour") << "knobcolor" << "#336699" << true;
    QTest::newRow("rotation") << "rotation" << "90" << true;
    // Taken, yet QString::toInt fails on "12.5" and returns 0, so the rotation checked below is 0.
    QTest::newRow("rotation no integer") << "rotation" << "12.5" << true;
    QTest::newRow("id") << "id" << "4" << true;
    QTest::newRow("fraction") << "heightfract" << "0.5" << true;
    // Keys are case-sensitive, and title is not a fader key: both return false.
    QTest::newRow("title is not the fader's") << "title" << "Level" << false;
    QTest::newRow("case-sensitive") << "Rotation" << "90" << false;
}

void TestSlider::keys()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    CControl control;
    auto* pFader = qobject_cast<WSlider*>(m_pHarness->create("slider", &control));
    // Any "declares no property" warning fails the row, so a taken key must match a property the
    // QML item declares.
    QTest::failOnWarning(QRegularExpression("declares no property"));
    QCOMPARE(pFader->parseWidgetProperty(key, value), taken);
    if (key == "rotation") {
        const int degrees = value.toInt();
        QCOMPARE(pFader->rotation(), degrees);
        QCOMPARE(pFader->getQmlProperty("rotation").toDouble(), double(degrees));
    } else if (key == "knobcolor") {
        QCOMPARE(pFader->getQmlProperty("knobColor").value<QColor>(), QColor(value));
    } else if (key == "title") {
        QCOMPARE(pFader->getItemText(), QString());
    }
}

void TestSlider::toneEqFader()
{
    Block tone("Tone EQ");
    Block gain("Gain");
    CControl control;
    auto* pFader = qobject_cast<WSlider*>(m_pHarness->create("slider", &control));
    QSignalSpy changed(pFader, &WSlider::isToneEqControlChanged);
    pFader->setChassis(&tone.node);
    QVERIFY(pFader->isToneEqControl());
    QVERIFY(pFader->qmlItem()->property("toneEq").toBool());
    pFader->setChassis(&gain.node);
    QVERIFY(!pFader->isToneEqControl());
    QVERIFY(!pFader->qmlItem()->property("toneEq").toBool());
    // Each switch between a tone-EQ block and another one emits the change signal once: two
    // switches, two signals.
    QCOMPARE(changed.count(), 2);
}

void TestSlider::isTypeIsASubstringTest()
{
    CControl control;
    WWidget* pFader = m_pHarness->create("slider", &control);
    QVERIFY(pFader->isType("slider"));
    // isType succeeds when the given text contains the fader's type, so "levelslider" passes,
    // while "Slider" and "" do not.
    QVERIFY(pFader->isType("levelslider"));
    QVERIFY(!pFader->isType("Slider"));
    QVERIFY(!pFader->isType(""));
}

void TestSlider::withoutTransformOrProtocolNothingIsSent()
{
    BoundFader bound(*m_pHarness, kLevel);
    bound.pFader->setProtocol(nullptr);
    bound.pFader->outputValue(-2);
    QTRY_VERIFY(!bound.pFader->sendDelayTimer().isActive());
    // The pending value is dropped: the knob's value counts as sent.
    QCOMPARE(bound.pFader->lastValue(), -1.0f);
    // Each null-transform call must log exactly this warning. QTest fails on an expected message
    // that never comes.
    QTest::ignoreMessage(QtWarningMsg, "Setting a null TTransform on WSlider");
    bound.pFader->setTransform(nullptr);
    QTest::ignoreMessage(QtWarningMsg, "Cannot set state on WSlider with no TTransform");
    bound.pFader->setState();
    QCOMPARE(bound.protocol.count("setParameterValue"), 0);
}

void TestSlider::detachStopsTheSendDelay()
{
    BoundFader bound(*m_pHarness, kLevel);
    bound.pFader->outputValue(-2);
    QVERIFY(bound.pFader->sendDelayTimer().isActive());
    // detach stops the pending -2 send, and even a timeout fired by hand afterwards sends nothing.
    bound.pFader->detach();
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    bound.pFader->onSendDelayTimerTimeout();
    QCOMPARE(bound.protocol.count("setParameterValue"), 0);
    // Replies no longer reach it.
    bound.transform->setReplyText("-30");
    // The knob stays at its bound value of 0 instead of moving to -60.
    QCOMPARE(bound.knob(), 0.0);
}

// The fader's item in a shown view, 60 x 310: a press and a drag on it are
// the user's.
QQuickItem* TestSlider::showFader(BoundFader& bound)
{
    QQuickView* pView = m_pHarness->view();
    pView->resize(400, 400);
    pView->show();
    if (!QTest::qWaitForWindowExposed(pView))
        return nullptr;
    auto* pItem = qobject_cast<QQuickItem*>(bound.pFader->qmlItem());
    // 60 × 310 at (20, 20) in a 400 × 400 view, so every press point used by the tests lies inside
    // the item.
    pItem->setPosition(QPointF(20, 20));
    pItem->setSize(QSizeF(60, 310));
    pItem->setVisible(true);
    return sra::test::waitForFrame(pView) ? pItem : nullptr;
}

void TestSlider::dragOnTheItemSends()
{
    QQuickView* pView = m_pHarness->view();
    // Range -60 to 0, step 1: a fraction f of the travel is the value -60 + 60f.
    BoundFader bound(*m_pHarness, { { "minimum", "-60" }, { "maximum", "0" }, { "step", "1" } });
    QQuickItem* pItem = showFader(bound);
    QVERIFY(pItem);
    const qreal knob = pItem->property("knobHeight").toReal();
    const qreal travel = pItem->property("travel").toReal();
    auto scenePoint = [&](double fraction) {
        // y runs from the bottom of the travel for fraction 0 to the top for 1, offset by half a
        // knob so the point is the knob's centre.
        return pItem->mapToScene(QPointF(30, knob / 2 + travel * (1 - fraction))).toPoint();
    };

    QTest::mousePress(pView, Qt::LeftButton, {}, scenePoint(0.5));
    // These moves end at 0.75, that is -60 + 45 = -15.
    for (double fraction : { 0.55, 0.6, 0.65, 0.7, 0.75 })
        QTest::mouseMove(pView, scenePoint(fraction));
    QVERIFY(bound.waitForSend(1));
    QTest::mouseRelease(pView, Qt::LeftButton, {}, scenePoint(0.75));
    QCOMPARE(bound.knob(), -15.0);
    // The moves within one delay went out as their newest position.
    QTRY_COMPARE(bound.sent().last(), QStringLiteral("-15.0"));
    // Moves may straddle a delay, so up to two sends are allowed, the last one being the newest
    // position.
    QVERIFY(bound.sent().size() <= 2);

    // A device reply moves the knob; the item does not send it back.
    bound.transform->setReplyText("-42");
    QCOMPARE(bound.knob(), -42.0);
    const QPointF knobCentre = pItem->findChild<QQuickItem*>("faderKnob")->mapToItem(pItem, QPointF(0, knob / 2));
    // Knob -42 lies 42/60 of the travel below the top.
    QCOMPARE(knobCentre.y(), knob / 2 + travel * 42 / 60);
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    const int sentBefore = bound.sent().size();
    QVERIFY(sra::test::waitForFrame(pView));

    // Taken 1 dB above its centre, the knob moves by the drag only.
    QTest::mousePress(pView, Qt::LeftButton, {}, scenePoint(1.0 - 41.0 / 60));
    QCOMPARE(bound.knob(), -42.0);
    QTest::mouseMove(pView, scenePoint(1.0 - 43.0 / 60));
    // The drag moves by the same two steps as the pointer: from -41 to -43 is 2, so -42 becomes
    // -44.
    QCOMPARE(bound.knob(), -44.0);
    QTest::mouseRelease(pView, Qt::LeftButton, {}, scenePoint(1.0 - 43.0 / 60));
    QVERIFY(bound.waitForSend(sentBefore + 1));
    QCOMPARE(bound.sent().mid(sentBefore), QStringList { "-44.0" });

    // A press on the groove away from the knob puts the knob there.
    QTest::mousePress(pView, Qt::LeftButton, {}, scenePoint(0.0));
    QCOMPARE(bound.knob(), -60.0);
    QVERIFY(bound.waitForSend(sentBefore + 2));
    QCOMPARE(bound.sent().mid(sentBefore), (QStringList { "-44.0", "-60.0" }));
    QTest::mouseRelease(pView, Qt::LeftButton, {}, scenePoint(0.0));
}

// Where the knob is pressed: its centre (0), just inside its top (-1) or
// bottom (1) edge.
void TestSlider::pressOnTheKnobLeavesTheValue_data()
{
    QTest::addColumn<double>("fromCentre");
    QTest::newRow("top edge") << -1.0;
    QTest::newRow("centre") << 0.0;
    QTest::newRow("bottom edge") << 1.0;
}

void TestSlider::pressOnTheKnobLeavesTheValue()
{
    QFETCH(double, fromCentre);
    QQuickView* pView = m_pHarness->view();
    BoundFader bound(*m_pHarness, { { "minimum", "-60" }, { "maximum", "10" }, { "step", "1" } });
    QQuickItem* pItem = showFader(bound);
    QVERIFY(pItem);
    bound.transform->setReplyText("0");
    QCOMPARE(bound.knob(), 0.0);
    const auto* pKnob = pItem->findChild<QQuickItem*>("faderKnob");
    // 1 pixel inside the knob's top or bottom edge for ±1, its centre for 0.
    const double y = pKnob->height() / 2 + fromCentre * (pKnob->height() / 2 - 1);
    const QPoint point = pKnob->mapToScene(QPointF(pKnob->width() / 2, y)).toPoint();
    QVERIFY(sra::test::waitForFrame(pView));

    QTest::mousePress(pView, Qt::LeftButton, {}, point);
    QTest::mouseRelease(pView, Qt::LeftButton, {}, point);
    // A press and release on the knob with no movement keeps the value 0 and sends nothing.
    QCOMPARE(bound.knob(), 0.0);
    QVERIFY(!bound.pFader->sendDelayTimer().isActive());
    QCOMPARE(bound.sent(), QStringList());
}

namespace {
QRectF sceneRectOf(const QQuickItem* pItem)
{
    // The item's own rectangle in scene coordinates, so rectangles of different parents can be
    // compared.
    return pItem->mapRectToScene(QRectF(0, 0, pItem->width(), pItem->height()));
}
} // namespace

// A caption too long for one line at the minimum size, whose row holds one
// line, takes the height of a second line from its fader's track when it
// stands over or under the fader; a value text between them moves with it,
// so that nothing covers anything. A caption beside its fader, or with a
// row of two lines, takes nothing.
void TestSlider::captionTakesItsSecondLineFromTheTrack_data()
{
    QTest::addColumn<QRectF>("caption");
    QTest::addColumn<bool>("takes");
    QTest::addColumn<bool>("elided");
    // The fader lies at (0, 30 64x200), its value text under it at (0, 234
    // 64x16).
    QTest::newRow("under the value") << QRectF(0, 252, 64, 16) << true << false;
    QTest::newRow("over the fader") << QRectF(0, 10, 64, 16) << true << false;
    // A row of 34 already holds two lines, so nothing is taken.
    QTest::newRow("row of two lines") << QRectF(0, 252, 64, 34) << false << false;
    // Beside the fader nothing is taken: the caption stays on one line and is elided.
    QTest::newRow("beside the fader") << QRectF(70, 120, 64, 16) << false << true;
}

void TestSlider::captionTakesItsSecondLineFromTheTrack()
{
    QFETCH(QRectF, caption);
    QFETCH(bool, takes);
    QFETCH(bool, elided);
    QQuickView* pView = m_pHarness->view();
    pView->resize(200, 320);
    pView->show();
    QVERIFY(QTest::qWaitForWindowExposed(pView));
    CControl control;
    control.setType(QStringLiteral("Slider"));
    // Places each widget with x, y, width and height keys, as a design file would.
    const auto place = [&](const QString& type, const QRectF& rect) {
        WWidget* pWidget = m_pHarness->create(type, &control);
        for (const auto& [key, value] : Attributes { { "x", QString::number(rect.x()) },
                                                     { "y", QString::number(rect.y()) },
                                                     { "width", QString::number(rect.width()) },
                                                     { "height", QString::number(rect.height()) } })
            pWidget->parseWidgetProperty(key, value);
        return pWidget;
    };
    WWidget* pFader = place(QStringLiteral("slider"), QRectF(0, 30, 64, 200));
    WWidget* pValue = place(QStringLiteral("textedit"), QRectF(0, 234, 64, 16));
    WWidget* pCaption = place(QStringLiteral("label"), caption);
    pCaption->parseWidgetProperty(QStringLiteral("text"), QStringLiteral("Wireless Microphone"));
    pValue->setQmlProperty("text", QStringLiteral("-12.5"));
    for (WWidget* pWidget : { pFader, pValue, pCaption }) {
        pWidget->updateValue();
        pWidget->setItemVisible(true);
    }
    QVERIFY(sra::test::waitForFrame(pView));

    auto* pFaderItem = qobject_cast<QQuickItem*>(pFader->qmlItem());
    auto* pCaptionItem = qobject_cast<QQuickItem*>(pCaption->qmlItem());
    const qreal taken = pCaptionItem->property("takenHeight").toReal();
    QCOMPARE(taken > 0.0, takes);
    // The track shrinks by exactly what the caption took: 200 when nothing is taken.
    QCOMPARE(pFaderItem->property("trackHeight").toReal(), 200.0 - taken);

    auto* pText = pCaptionItem->findChild<QQuickItem*>("labelText");
    QVERIFY(pText);
    QCOMPARE(pText->property("truncated").toBool(), elided);
    QCOMPARE(pText->property("lineCount").toInt(), elided ? 1 : 2);
    // Within half a pixel, the lines fit in the text item's height.
    QVERIFY(pText->property("contentHeight").toReal() <= pText->height() + 0.5);
    // The track, the value and the caption's lines, one under the other.
    const QRectF track = sceneRectOf(pFaderItem->findChild<QQuickItem*>("faderMouseArea"));
    const QRectF value = sceneRectOf(pValue->qmlItem()->findChild<QQuickItem*>("valueText"));
    const QRectF lines = sceneRectOf(pText);
    QVERIFY(!track.intersects(lines) && !value.intersects(lines));
    // The half pixel allows for rounding of scene coordinates.
    QVERIFY(track.bottom() <= value.top() + 0.5);
}

// The fader joins its caption (and the value text between them) when it is
// bound; after that a new text of the caption or of the value joins them
// again, seeing where they now lie, and a device value that leaves the value
// text as it was does not. The caption moves beside the fader before the
// change, so that only a new join lets go of it.
void TestSlider::captionIsJoinedAgainOnlyForANewText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("joinedAgain");
    QTest::newRow("caption's new text") << "Main Level" << QString() << true;
    QTest::newRow("value's new text") << QString() << "-10" << true;
    QTest::newRow("value's text as it was") << QString() << "-20" << false;
}

void TestSlider::captionIsJoinedAgainOnlyForANewText()
{
    QFETCH(QString, caption);
    QFETCH(QString, reply);
    QFETCH(bool, joinedAgain);
    BoundFader bound(*m_pHarness, kLevel);
    WWidget* pValue = m_pHarness->create("textedit", &bound.control);
    WWidget* pCaption = m_pHarness->create("label", &bound.control);
    // The value lies just under the 300-high fader, and the caption under the value.
    pValue->setItemRect(QRectF(0, 302, 60, 16));
    pCaption->setItemRect(QRectF(0, 320, 60, 16));
    pCaption->setText(QStringLiteral("Level"));
    bound.pFader->setLinkedWidget(pValue);
    pValue->setLinkedWidget(bound.pFader);
    bound.bind();
    QObject* pFaderItem = bound.pFader->qmlItem();
    QObject* pCaptionItem = pCaption->qmlItem();
    // True while fader, caption and value text all point at each other as joined.
    const auto joinedUnder = [&] {
        return pFaderItem->property("caption").value<QObject*>() == pCaptionItem
            && pCaptionItem->property("captionOf").value<QObject*>() == pFaderItem
            && pValue->getQmlProperty("caption").value<QObject*>() == pCaptionItem;
    };
    // The first reply gives the value text "-20.0" and leaves everything joined.
    bound.transform->setReplyText("-20");
    QCOMPARE(pValue->getItemText(), QString("-20.0"));
    QVERIFY(joinedUnder());

    // Beside the fader only a new join would let go of the caption, so joinedUnder stays true
    // until one happens.
    pCaption->setItemRect(QRectF(70, 120, 60, 16));
    if (!caption.isEmpty())
        pCaption->setText(caption);
    if (!reply.isEmpty())
        bound.transform->setReplyText(reply);
    // Without a new reply the knob keeps -20 / 0.5 = -40. Otherwise it is the reply divided by
    // 0.5, e.g. -10 gives -20.
    QCOMPARE(bound.knob(), reply.isEmpty() ? -40.0 : reply.toDouble() * 2);
    // The reply -20 leaves the value text "-20.0" as it was, so no new join happens and the old
    // one remains.
    QCOMPARE(joinedUnder(), !joinedAgain);
    if (joinedAgain) {
        // Beside the fader the caption takes nothing, and the value text
        // does not move with it.
        QCOMPARE(pFaderItem->property("caption").value<QObject*>(), nullptr);
        QCOMPARE(pCaptionItem->property("captionOf").value<QObject*>(), nullptr);
        QCOMPARE(pValue->getQmlProperty("caption").value<QObject*>(), nullptr);
    }
}

SRA_TEST_MAIN(TestSlider)
#include "tst_slider.moc"
