/*
 * Drives the meter and meter-image widgets through a per-test harness and checks the QML
 * properties they publish: three colour stops with their colours, the peak point and the caption
 * text. Each test builds a MeterChannel for a device and card, creates the widget on the channel's
 * control, binds it (optionally to a RecordingProtocol), then feeds levels either as processor
 * reply text through the channel's transform or as GWX model updates from the device's repository.
 * Timers are checked for state and interval, or their slots are called directly so the outcome
 * does not depend on timing. The helpers in the anonymous namespace read the published properties
 * back into lists that QCOMPARE and sameStops can compare.
 */
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "GwxWebSocketModel.h"
#include "HAudioIO.h"
#include "HMirabus.h"
#include "MeterChannel.h"
#include "RecordingProtocol.h"
#include "TestEnvironment.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "WidgetHarness.h"

#include <QColor>
#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

using sra::test::MeterChannel;
using sra::test::RecordingProtocol;
using sra::test::WidgetHarness;
using sra::test::audioCard;

namespace {

// Expected segment colours. Unlit is what every segment shows when the meter is silent, below its
// scale, offline or has no data.
const QColor kUnlit("#C3C3C3");
const QColor kGreen("#21f321");
const QColor kYellow("#fff780");
const QColor kOrange("#ff8000");

using Stops = QList<double>;
using Colours = QList<QColor>;

// Reads the three stop properties as fractions of the bar length, in segment order. The three
// values are compared against the sizes of the green, yellow and orange segments.
Stops stopsOf(const WWidget* pWidget)
{
    return { pWidget->getQmlProperty("colorStopPoint1").toDouble(), pWidget->getQmlProperty("colorStopPoint2").toDouble(),
             pWidget->getQmlProperty("colorStopPoint3").toDouble() };
}

// Reads the colour of each of the three segments. Its order matches stopsOf, so entry i of each
// list describes the same segment.
Colours coloursOf(const WWidget* pWidget)
{
    return { pWidget->getQmlProperty("colorAtPoint1").value<QColor>(),
             pWidget->getQmlProperty("colorAtPoint2").value<QColor>(),
             pWidget->getQmlProperty("colorAtPoint3").value<QColor>() };
}

// Allows 1e-3 because the expected stops are written to three decimals. For example, 0.667 and 2/3
// differ by about 0.00033, so they count as equal.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-3;
}

// Compares only the first three entries. Both lists must hold at least three, because at() asserts
// on a shorter list.
bool sameStops(const Stops& actual, const Stops& expected)
{
    for (int i = 0; i < 3; ++i) {
        if (!near(actual.at(i), expected.at(i)))
            return false;
    }
    return true;
}

// Gives null when the widget's QML item is not a QQuickItem. The callers dereference the result
// straight away.
QQuickItem* itemOf(WWidget* pWidget)
{
    return qobject_cast<QQuickItem*>(pWidget->qmlItem());
}

// Builds a model in which only the output list is filled, so a meter that reads an input list
// finds nothing to show.
GwxWebSocketModel outputLevels(const QList<double>& levels)
{
    GwxWebSocketModel model;
    model.outputLevels = levels;
    return model;
}

} // namespace

// The bar meter: its keys and rates, the segments and the peak of both
// level sources, polling by visibility and online state, the captions, and
// binding and teardown.
class TestMeter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void meterRates_data();
    void meterRates();
    void processorZones_data();
    void processorZones();
    void degenerateScales_data();
    void degenerateScales();
    void peakHoldsThenFalls();
    void hiddenItemStopsPolling();
    void offlineGreysBothMetersWhileRequestsGoOn();
    void scaleKeysNeedBoundNode();
    void gwxZones_data();
    void gwxZones();
    void gwxChannelPick_data();
    void gwxChannelPick();
    void gwxPeakHoldsThenFallsToTheBottom();
    void captions_data();
    void captions();
    void bindingTwiceConnectsOnce();
    void detachStopsEverything();
    void devicesGoneWhilePolling();

private:
    // Creates a "meter" on the channel's control. The result is null if the harness builds
    // something that is not a WMeter, which is why callers QVERIFY it.
    WMeter* createMeter(MeterChannel& channel);

    // Recreated by init and destroyed by cleanup, so no widget carries over from one test to the
    // next.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestMeter::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestMeter::cleanup()
{
    m_pHarness.reset();
}

// Passing the channel's control is what lets the widget find its node later. Without it, as in
// scaleKeysNeedBoundNode, scale keys are refused.
WMeter* TestMeter::createMeter(MeterChannel& channel)
{
    return qobject_cast<WMeter*>(m_pHarness->create("meter", &channel.control));
}

// Runs the same table against both widget types. A row with several rates applies them in order,
// and the expected interval is the one left after the last accepted rate.
void TestMeter::meterRates_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<int>("intervalMs");
    for (const char* type : { "meter", "meterimage" }) {
        const QByteArray t(type);
        QTest::newRow(t + ", default") << type << QStringList() << 250;
        QTest::newRow(t + ", 1x/s") << type << QStringList { "1x/s" } << 1000;
        QTest::newRow(t + ", 2x/s") << type << QStringList { "2x/s" } << 500;
        // 1000 ms split three ways gives 333 ms, so the interval is truncated rather than rounded.
        QTest::newRow(t + ", 3x/s") << type << QStringList { "3x/s" } << 333;
        QTest::newRow(t + ", 4x/s") << type << QStringList { "5x/s", "4x/s" } << 250;
        QTest::newRow(t + ", 5x/s") << type << QStringList { "5x/s" } << 200;
        QTest::newRow(t + ", outside the table keeps") << type << QStringList { "2x/s", "6x/s" } << 500;
        // The rate names match case-sensitively, so "1X/S" leaves the 250 ms default in place.
        QTest::newRow(t + ", case matters") << type << QStringList { "1X/S" } << 250;
    }
}

void TestMeter::meterRates()
{
    QFETCH(QString, type);
    QFETCH(QStringList, rates);
    QFETCH(int, intervalMs);
    WWidget* pWidget = m_pHarness->create(type);
    QVERIFY(pWidget);
    for (const QString& rate : rates)
        QVERIFY(pWidget->parseWidgetProperty("meterRate", rate));
    if (auto* pMeter = qobject_cast<WMeter*>(pWidget)) {
        QCOMPARE(pMeter->statusTimer().interval(), intervalMs);
        // Setting a rate alone never starts polling: the widget is not bound and not online.
        QVERIFY(!pMeter->statusTimer().isActive());
        // With no rate given, the name reports "4x/s", which matches the 250 ms default interval.
        QCOMPARE(pMeter->meterRate(), rates.isEmpty() ? QString("4x/s") : rates.last());
    } else {
        auto* pImage = qobject_cast<WMeterImage*>(pWidget);
        QVERIFY(pImage);
        QCOMPARE(pImage->statusTimer().interval(), intervalMs);
    }
}

void TestMeter::processorZones_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("typenum");
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<Colours>("colours");
    // At or below the bottom, the stops keep the item's full-bar lengths: green 0.667, yellow
    // 0.233, orange 0.1. These put break 1 at -20 and break 2 at -6, and only the colours show
    // that nothing is lit.
    const Stops itemDefaults { 0.667, 0.233, 0.1 };
    QTest::newRow("at the bottom all unlit") << "-60" << "" << itemDefaults << Colours { kUnlit, kUnlit, kUnlit };
    QTest::newRow("below the bottom") << "-75" << "" << itemDefaults << Colours { kUnlit, kUnlit, kUnlit };
    QTest::newRow("-40 green") << "-40" << "" << Stops { 1.0 / 3, 0, 0 } << Colours { kGreen, kUnlit, kUnlit };
    QTest::newRow("at break 1 green only") << "-20" << "" << Stops { 0.667, 0, 0 }
                                           << Colours { kGreen, kUnlit, kUnlit };
    // -10 fills all of green and (-10 - (-20)) / 60 = 1/6 of the bar in yellow. Orange keeps its
    // default length but stays unlit.
    QTest::newRow("-10 yellow") << "-10" << "" << Stops { 0.667, 1.0 / 6, 0.1 } << Colours { kGreen, kYellow, kUnlit };
    // -3 is 3 dB past break 2 at -6, so orange is 3 / 60 = 0.05 of the bar long.
    QTest::newRow("-3 three segments") << "-3" << "" << Stops { 0.667, 0.233, 0.05 }
                                       << Colours { kGreen, kYellow, kOrange };
    QTest::newRow("+3 clamped to the top") << "3" << "" << Stops { 0.667, 0.233, 0.1 }
                                           << Colours { kGreen, kYellow, kOrange };
    // A reply that is not a number reads as 0 dB, the top of the bar, so it lights all three
    // segments in full.
    QTest::newRow("not a number reads 0") << "loud" << "" << Stops { 0.667, 0.233, 0.1 }
                                          << Colours { kGreen, kYellow, kOrange };
    // For typenum 2, -27 is shown as -27 + 24 = -3, which gives the same stops as the -3 row.
    QTest::newRow("output of type 2 reads 24 dB up") << "-27" << "2" << Stops { 0.667, 0.233, 0.05 }
                                                     << Colours { kGreen, kYellow, kOrange };
    // For typenum 1 there is no offset: -27 is (-27 + 60) / 60 = 33/60 of the bar, all of it
    // green.
    QTest::newRow("output of type 1 as it is") << "-27" << "1" << Stops { 33.0 / 60, 0, 0 }
                                               << Colours { kGreen, kUnlit, kUnlit };
}

// The typenum is set before the widget is created and bound, so the meter reads it when the reply
// arrives.
void TestMeter::processorZones()
{
    QFETCH(QString, reply);
    QFETCH(QString, typenum);
    QFETCH(Stops, stops);
    QFETCH(Colours, colours);
    MeterChannel channel("ZPD-1200", audioCard(2));
    channel.node->setTypenum(typenum);
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    // Binding with no protocol is enough here, because replies are pushed straight into the
    // transform with setReplyText.
    channel.bind(pMeter, nullptr);
    channel.transform.setReplyText(reply);
    // On failure, prints the three actual stops, since sameStops only reports true or false.
    QVERIFY2(sameStops(stopsOf(pMeter), stops), qPrintable(QString("%1 %2 %3").arg(stopsOf(pMeter)[0])
                                                                .arg(stopsOf(pMeter)[1]).arg(stopsOf(pMeter)[2])));
    QCOMPARE(coloursOf(pMeter), colours);
    QVERIFY(pMeter->getQmlProperty("isPeakEnabled").toBool());
    // A bound processor meter runs its peak-fall timer at 2500 ms. A GWX meter does not run it
    // (see gwxZones).
    QVERIFY(pMeter->peakFallTimer().isActive());
    QCOMPARE(pMeter->peakFallTimer().interval(), 2500);
    QVERIFY(pMeter->isSendEnabled());
}

// Scales the panel file may give: the bar never shows more than its length,
// and a scale without range shows nothing lit.
void TestMeter::degenerateScales_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Colours>("colours");
    // Minimum and maximum are both -10, so the scale has no range. Even a -3 reading, which is
    // above the top, lights nothing.
    QTest::newRow("zero range") << QStringList { "minimum=-10", "maximum=-10" } << "-3"
                                << Colours { kUnlit, kUnlit, kUnlit };
    // Both breaks lie above the top of the bar, so a reading of 5 fills the bar with green alone.
    QTest::newRow("breaks above the top") << QStringList { "colorBreakValue1=10", "colorBreakValue2=20" } << "5"
                                          << Colours { kGreen, kUnlit, kUnlit };
    // Break 2 lies below break 1, yet a -3 reading still lights all three segments.
    QTest::newRow("break 2 below break 1") << QStringList { "colorBreakValue1=-6", "colorBreakValue2=-40" } << "-3"
                                           << Colours { kGreen, kYellow, kOrange };
}

void TestMeter::degenerateScales()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, reply);
    QFETCH(Colours, colours);
    MeterChannel channel("ZPD-1200", audioCard(2));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    for (const QString& key : keys)
        QVERIFY(pMeter->parseWidgetProperty(key.section('=', 0, 0), key.section('=', 1)));
    channel.bind(pMeter, nullptr);
    channel.transform.setReplyText(reply);
    QCOMPARE(coloursOf(pMeter), colours);
    // Whatever the scale, no stop may be negative and the stops together may not cover more than
    // the whole bar. The 1e-9 slack absorbs rounding.
    double sum = 0;
    for (double stop : stopsOf(pMeter)) {
        QVERIFY(stop >= 0.0);
        sum += stop;
    }
    QVERIFY(sum <= 1.0 + 1e-9);
    const double peak = pMeter->getQmlProperty("peakLevelPoint").toDouble();
    QVERIFY(peak >= 0.0 && peak <= 1.0);
    // One fall tick on a degenerate scale must still leave the peak point a finite number.
    pMeter->onSendDelayTimerTimeout();
    QVERIFY(std::isfinite(pMeter->getQmlProperty("peakLevelPoint").toDouble()));
}

// A new peak holds for three lower readings, the fourth sets the decay
// step, then each reading takes 0.08 dB off until one reaches the peak;
// once readings stop, every tick of the fall timer takes 1 dB more.
void TestMeter::peakHoldsThenFalls()
{
    MeterChannel channel("ZPD-1200", audioCard(2));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    channel.bind(pMeter, nullptr);
    // Each step gives the reply text and the peak expected after it. The four -20 readings after
    // -10 hold the peak. The next two -20 readings take 0.08 dB each, giving -10.08 and then
    // -10.16. The -30 reading gives -10.24, -10.3 lands above the decayed peak and becomes the new
    // one, -10.4 holds, -5 sets a new peak, and -60 holds it.
    const struct
    {
        const char* reading;
        double peak;
    } script[] = {
        { "-10", -10.0 },   { "-20", -10.0 },   { "-20", -10.0 },  { "-20", -10.0 },
        { "-20", -10.0 },   { "-20", -10.08 },  { "-20", -10.16 }, { "-30", -10.24 },
        { "-10.3", -10.3 }, { "-10.4", -10.3 }, { "-5", -5.0 },    { "-60", -5.0 },
    };
    for (const auto& step : script) {
        channel.transform.setReplyText(QString::fromLatin1(step.reading));
        QVERIFY2(near(pMeter->peakLevel(), step.peak),
                 qPrintable(QString("after %1: %2").arg(step.reading).arg(pMeter->peakLevel())));
        // While readings arrive, the expected peak point places the peak 0.1 dB lower on the 60 dB
        // bar. For example, -10 gives (-10 + 60 - 0.1) / 60.
        QVERIFY(near(pMeter->getQmlProperty("peakLevelPoint").toDouble(), (step.peak + 60 - 0.1) / 60));
    }

    // The slot is called directly instead of waiting on the timer. The first call brings -5 to
    // -6.1 and the second brings it to -7.1.
    QVERIFY(pMeter->peakFallTimer().isActive());
    pMeter->onSendDelayTimerTimeout();
    QVERIFY(near(pMeter->peakLevel(), -6.1));
    pMeter->onSendDelayTimerTimeout();
    QVERIFY(near(pMeter->peakLevel(), -7.1));
    // After fall ticks, the expected point has no 0.1 dB offset: (-7.1 + 60) / 60.
    QVERIFY(near(pMeter->getQmlProperty("peakLevelPoint").toDouble(), (-7.1 + 60) / 60));
    // Down to the bottom of the bar and no further.
    for (int tick = 0; tick < 70; ++tick)
        pMeter->onSendDelayTimerTimeout();
    // Seventy more ticks would carry the peak about 70 dB lower. The point stops at exactly 0, and
    // the level stays within 1 dB of the bottom.
    QCOMPARE(pMeter->getQmlProperty("peakLevelPoint").toDouble(), 0.0);
    QVERIFY(pMeter->peakLevel() >= -61.0 - 1e-9);
}

// The panel hides the item without telling the widget: the next visibility
// tick stops the polling, and nothing is asked until it is shown again.
void TestMeter::hiddenItemStopsPolling()
{
    MeterChannel channel("ZPD-1200", audioCard(2));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    RecordingProtocol protocol;
    channel.bind(pMeter, &protocol);
    // After binding, the visibility check repeats every second. The status timer is checked only
    // after the first tick.
    QVERIFY(pMeter->visibilityTimer().isActive());
    QCOMPARE(pMeter->visibilityTimer().interval(), 1000);

    QSignalSpy ticks(&pMeter->visibilityTimer(), &QTimer::timeout);
    // Waits for a real tick, for up to QSignalSpy's default timeout. That first tick starts
    // polling and sends at least one request.
    QVERIFY(ticks.wait());
    QVERIFY(pMeter->statusTimer().isActive());
    QVERIFY(protocol.count("requestMeterStatus") >= 1);

    // Hiding the QQuickItem directly sends the widget no signal. Only the next visibility tick
    // notices the change.
    itemOf(pMeter)->setVisible(false);
    QVERIFY(ticks.wait());
    QVERIFY(!pMeter->statusTimer().isActive());
    const int asked = protocol.count("requestMeterStatus");
    // A whole tick with the item hidden adds no request.
    QVERIFY(ticks.wait());
    QCOMPARE(protocol.count("requestMeterStatus"), asked);

    itemOf(pMeter)->setVisible(true);
    QVERIFY(ticks.wait());
    QVERIFY(pMeter->statusTimer().isActive());
    // Showing the item again restarts the status timer and sends exactly one request on that tick.
    QCOMPARE(protocol.count("requestMeterStatus"), asked + 1);
}

// The meter and the meter image share one channel and one protocol, so a single online-state
// signal reaches both.
void TestMeter::offlineGreysBothMetersWhileRequestsGoOn()
{
    MeterChannel channel("ZPD-1200", audioCard(2));
    auto* pMeter = createMeter(channel);
    auto* pImage = qobject_cast<WMeterImage*>(m_pHarness->create("meterimage", &channel.control));
    QVERIFY(pMeter && pImage);
    RecordingProtocol protocol;
    channel.bind(pMeter, &protocol);
    channel.bind(pImage, &protocol);
    // A rate set after binding still does not start the image's timer while the protocol has not
    // reported online.
    QVERIFY(pImage->parseWidgetProperty("meterRate", "5x/s"));
    QVERIFY(!pImage->statusTimer().isActive());

    emit protocol.onlineStateChanged(true);
    QVERIFY(pMeter->isOnline());
    QVERIFY(pMeter->statusTimer().isActive());
    QVERIFY(pImage->statusTimer().isActive());
    channel.transform.setReplyText("-3");
    QCOMPARE(coloursOf(pMeter), (Colours { kGreen, kYellow, kOrange }));
    // The image shows its state through a picture path, and a -3 reading picks the orange picture.
    QCOMPARE(pImage->getQmlProperty("path").toString(), QString("../images/meterOrange.png"));

    // Going offline greys both widgets and resets the peak to the -60 bottom with its marker
    // hidden. The status timers keep running.
    emit protocol.onlineStateChanged(false);
    QCOMPARE(coloursOf(pMeter), (Colours { kUnlit, kUnlit, kUnlit }));
    QVERIFY(!pMeter->getQmlProperty("isPeakEnabled").toBool());
    QCOMPARE(pMeter->getQmlProperty("peakLevelPoint").toDouble(), 0.0);
    QCOMPARE(pMeter->peakLevel(), -60.0);
    QCOMPARE(pImage->getQmlProperty("path").toString(), QString("../images/meterGrey.png"));
    QVERIFY(pMeter->statusTimer().isActive());
    QVERIFY(pImage->statusTimer().isActive());
    const int asked = protocol.count("requestMeterStatus");
    // QTRY_VERIFY waits for at least two more requests, which shows that polling goes on while
    // offline.
    QTRY_VERIFY(protocol.count("requestMeterStatus") >= asked + 2);
}

// A meter created without a control has no node to read a scale from.
void TestMeter::scaleKeysNeedBoundNode()
{
    WMeter* pLoose = qobject_cast<WMeter*>(m_pHarness->create("meter"));
    QVERIFY(pLoose);
    QSignalSpy minimumChanges(pLoose, &WMeter::minimumChanged);
    // Each of the four scale keys is refused on the unbound meter. The minimum keeps its -60
    // default and emits no change.
    for (const char* key : { "minimum", "maximum", "colorBreakValue1", "colorBreakValue2" })
        QVERIFY(!pLoose->parseWidgetProperty(key, "-40"));
    QCOMPARE(pLoose->minimum(), -60.0f);
    QCOMPARE(minimumChanges.count(), 0);
    // Keys that need no channel are taken all the same.
    QSignalSpy unitsChanges(pLoose, &WMeter::unitsTextChanged);
    QVERIFY(pLoose->parseWidgetProperty("unitsText", "dBu"));
    QCOMPARE(pLoose->unitsText(), QString("dBu"));
    QCOMPARE(unitsChanges.count(), 1);
    // "x3" is not a number, yet the key is accepted and the offset stays 0.
    QVERIFY(pLoose->parseWidgetProperty("indexOffset", "x3"));
    QCOMPARE(pLoose->indexOffset(), 0);
    // "id" is refused here, while "xfract" is accepted.
    QVERIFY(!pLoose->parseWidgetProperty("id", "3"));
    QVERIFY(pLoose->parseWidgetProperty("xfract", "0.5"));

    MeterChannel channel("ZPD-1200", audioCard(2));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    QSignalSpy changes(pMeter, &WMeter::minimumChanged);
    // On a meter with a control, a new minimum also moves the peak level to -40 and emits exactly
    // one change.
    QVERIFY(pMeter->parseWidgetProperty("minimum", "-40"));
    QCOMPARE(pMeter->minimum(), -40.0f);
    QCOMPARE(pMeter->peakLevel(), -40.0);
    QCOMPARE(changes.count(), 1);
    // The gauge's scale follows the properties.
    QCOMPARE(pMeter->getQmlProperty("scaleMinimum").toDouble(), -40.0);
    // With the scale at -40..0, a marker at -10 sits at (-10 + 40) / 40 = 0.75 of the bar, and
    // setting it turns the marker on.
    QVERIFY(pMeter->parseWidgetProperty("markerLevelPoint", "-10"));
    QVERIFY(pMeter->getQmlProperty("isMarkerEnabled").toBool());
    QVERIFY(near(pMeter->getQmlProperty("markerLevelPoint").toDouble(), 0.75));
    // A marker above the top is held at the full length, 1.0.
    QVERIFY(pMeter->parseWidgetProperty("markerLevelPoint", "10"));
    QVERIFY(near(pMeter->getQmlProperty("markerLevelPoint").toDouble(), 1.0));
}

// GWX levels are already fractions of full scale. Break 1 is at 40/60, about 0.667, and break 2 is
// at 0.9.
void TestMeter::gwxZones_data()
{
    QTest::addColumn<double>("level");
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<Colours>("colours");
    const Stops itemDefaults { 0.667, 0.233, 0.1 };
    QTest::newRow("silence greys") << 0.0 << itemDefaults << Colours { kUnlit, kUnlit, kUnlit };
    QTest::newRow("half is green") << 0.5 << Stops { 0.5, 0, 0 } << Colours { kGreen, kUnlit, kUnlit };
    QTest::newRow("at break 1 green") << 40.0 / 60 << Stops { 0.667, 0, 0 } << Colours { kGreen, kUnlit, kUnlit };
    // 0.8 - 0.667 gives 0.133 of the bar in yellow. Orange keeps its default length but stays
    // unlit.
    QTest::newRow("yellow") << 0.8 << Stops { 0.667, 0.133, 0.1 } << Colours { kGreen, kYellow, kUnlit };
    // 0.95 - 0.9 gives 0.05 of the bar in orange.
    QTest::newRow("orange") << 0.95 << Stops { 0.667, 0.233, 0.05 } << Colours { kGreen, kYellow, kOrange };
    // Levels above 1 are held at the full bar.
    QTest::newRow("above full scale") << 1.2 << Stops { 0.667, 0.233, 0.1 } << Colours { kGreen, kYellow, kOrange };
}

void TestMeter::gwxZones()
{
    QFETCH(double, level);
    QFETCH(Stops, stops);
    QFETCH(Colours, colours);
    // On audioCard(4) the meter reads entry 3 of the output list, so the level under test goes in
    // the fourth slot.
    MeterChannel channel("GWX5307D", audioCard(4));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    channel.bind(pMeter, nullptr);
    GwxModelRepository* pRepository = channel.device->gwxModelRepository();
    QVERIFY(pRepository);
    // The update is emitted by the device's repository, so this checks the connection made at bind
    // time rather than a direct call.
    emit pRepository->audioModelUpdate(outputLevels({ 0.0, 0.0, 0.0, level }));
    QVERIFY(sameStops(stopsOf(pMeter), stops));
    QCOMPARE(coloursOf(pMeter), colours);
    QVERIFY(pMeter->getQmlProperty("isPeakEnabled").toBool());
    // A GWX meter does not run the peak-fall timer. Its peak falls with each update instead (see
    // gwxPeakHoldsThenFallsToTheBottom).
    QVERIFY(!pMeter->peakFallTimer().isActive());
    // Processor replies do not reach a GWX meter.
    channel.transform.setReplyText("-40");
    QCOMPARE(coloursOf(pMeter), colours);

    // Losing the web socket greys the meter in the same way that going offline greys a processor
    // meter.
    emit pRepository->websocketDisconnect();
    QCOMPARE(coloursOf(pMeter), (Colours { kUnlit, kUnlit, kUnlit }));
}

// Which list and entry a GWX meter reads, and the channels a picture lacks.
void TestMeter::gwxChannelPick_data()
{
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<QString>("message"); // empty: the level is shown
    // Direction 1 is an input and 2 is an output. The port index picks the entry in the list that
    // matches the card type.
    QTest::newRow("analog input") << "Analog In" << 1 << 1 << "";
    QTest::newRow("digital input") << "Digital In" << 1 << 0 << "";
    QTest::newRow("output") << "Analog Out" << 2 << 1 << "";
    // The message numbers the channel as the port index plus one, so index 2 appears as channel 3.
    QTest::newRow("output beyond the list") << "Analog Out" << 2 << 2
                                            << "No output meter data available for gwx channel 3";
    QTest::newRow("analog input beyond") << "Analog In" << 1 << 5
                                         << "No analog input meter data available for gwx channel 6";
    QTest::newRow("digital input beyond") << "Digital In" << 1 << 2
                                          << "No digital input meter data available for gwx channel 3";
    // With no I/O index (-1), the message reports channel 0.
    QTest::newRow("no I/O index") << "Analog Out" << 2 << -1
                                  << "No output meter data available for gwx channel 0";
    // Direction 0 is neither input nor output, so the meter reads no list and logs a warning.
    QTest::newRow("neither input nor output") << "Dante" << 0 << 0 << "WMeter can't tell if it is input or output.";
}

// The card is made by hand so that its type, direction and port index can be set before the
// channel takes it.
void TestMeter::gwxChannelPick()
{
    QFETCH(QString, cardType);
    QFETCH(int, direction);
    QFETCH(int, portIndex);
    QFETCH(QString, message);
    auto* pCard = new HAudioIO(cardType, direction);
    pCard->setTitle(cardType + " 1");
    pCard->setPortIndex(portIndex);
    MeterChannel channel("GWX6807D", pCard);
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    channel.bind(pMeter, nullptr);
    GwxWebSocketModel model;
    // Only the list the channel reads holds a level that lights orange.
    model.analogInputLevels = { 0.0, cardType == "Analog In" ? 1.0 : 0.0 };
    model.digitalInputLevels = { cardType == "Digital In" ? 1.0 : 0.0, 0.0 };
    model.outputLevels = { 0.0, cardType == "Analog Out" ? 1.0 : 0.0 };
    // The direction warning comes at QtWarningMsg and the missing-data messages at QtDebugMsg.
    // ignoreMessage also makes the test fail if the expected message is not logged.
    if (!message.isEmpty())
        QTest::ignoreMessage(message.startsWith("WMeter") ? QtWarningMsg : QtDebugMsg, qPrintable(message));
    // Calls the slot directly with a model built here, instead of going through the repository.
    pMeter->onGwxWebSocketUpdate(model);
    const Colours lit = coloursOf(pMeter);
    if (message.isEmpty())
        QCOMPARE(lit, (Colours { kGreen, kYellow, kOrange }));
    else
        QCOMPARE(lit, (Colours { kUnlit, kUnlit, kUnlit }));
    QCOMPARE(pMeter->getQmlProperty("isPeakEnabled").toBool(), message.isEmpty());
}

// A GWX peak holds for 30 updates below it. On the 31st it drops by 0.001 per update.
void TestMeter::gwxPeakHoldsThenFallsToTheBottom()
{
    MeterChannel channel("GWX5307D", audioCard(1));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    channel.bind(pMeter, nullptr);
    // The peak level and the peak point are the same fraction here, since GWX levels are not in
    // dB.
    pMeter->applyGwxLevel(0.5);
    QCOMPARE(pMeter->peakLevel(), 0.5);
    for (int update = 0; update < 30; ++update)
        pMeter->applyGwxLevel(0.1);
    QCOMPARE(pMeter->getQmlProperty("peakLevelPoint").toDouble(), 0.5);
    pMeter->applyGwxLevel(0.1);
    QVERIFY(near(pMeter->peakLevel(), 0.499));
    QVERIFY(near(pMeter->getQmlProperty("peakLevelPoint").toDouble(), 0.499));

    // A peak just above the bottom sinks to it and stays there.
    MeterChannel quiet("GWX5307D", audioCard(1));
    WMeter* pQuiet = createMeter(quiet);
    QVERIFY(pQuiet);
    quiet.bind(pQuiet, nullptr);
    // 0.0005 is less than one 0.001 step, so the first drop after the 30 held updates reaches 0
    // and does not go below it.
    pQuiet->applyGwxLevel(0.0005);
    for (int update = 0; update < 40; ++update)
        pQuiet->applyGwxLevel(0.0);
    QCOMPARE(pQuiet->peakLevel(), 0.0);
    QCOMPARE(pQuiet->getQmlProperty("peakLevelPoint").toDouble(), 0.0);
}

// Caption macros are replaced when the widget is bound. The channel-name column is the transform's
// name afterwards, and it is empty wherever the macro does not set it.
void TestMeter::captions_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("nodeKind");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("channelName"); // the transform's afterwards
    for (const char* type : { "meter", "meterimage" }) {
        const QByteArray t(type);
        QTest::newRow(t + ", label") << type << "output" << "Meter 1" << "*LABEL*" << "Analog Out 4" << "";
        QTest::newRow(t + ", title of a plain node") << type << "output" << "Meter 1" << "*TITLE*" << "Meter 1" << "";
        // The control name "Level 2 left" on a link node with labels "Bus", "A" and "B" shows
        // "Bus-B". The same text becomes the transform's channel name.
        QTest::newRow(t + ", title of a link channel") << type << "mirabus" << "Level 2 left" << "*TITLE*"
                                                       << "Bus-B" << "Bus-B";
        // When the control name has no usable second word, or that word is not a number, the title
        // comes out empty.
        QTest::newRow(t + ", one-word name") << type << "mirabus" << "Level" << "*TITLE*" << "" << "";
        QTest::newRow(t + ", second word no number") << type << "mirabus" << "Level two" << "*TITLE*" << "" << "";
        // *CHLABEL* reads the control's "channelLabel" list attribute only on a Dante node. On
        // other nodes the macro is shown unchanged.
        QTest::newRow(t + ", channel label of Dante") << type << "dante" << "Meter 1" << "*CHLABEL*" << "Dante-7"
                                                      << "Dante-7";
        QTest::newRow(t + ", channel label elsewhere") << type << "output" << "Meter 1" << "*CHLABEL*"
                                                       << "*CHLABEL*" << "";
        // On a USB card the caption combines the node label with the port name "Right", from the
        // outName2 property.
        QTest::newRow(t + ", USB port") << type << "usb" << "Meter 1" << "*USB*" << "USB In Right" << "";
        QTest::newRow(t + ", plain text") << type << "output" << "Meter 1" << "Left" << "Left" << "";
    }
}

// Each row builds a different kind of node. Nodes made here with new are handed to the
// MeterChannel.
void TestMeter::captions()
{
    QFETCH(QString, type);
    QFETCH(QString, nodeKind);
    QFETCH(QString, controlName);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, channelName);
    HNode* pNode = nullptr;
    if (nodeKind == "mirabus") {
        auto* pBus = new HMirabus;
        sra::test::setDesignProperty(*pBus, "label", "Bus");
        sra::test::setDesignProperty(*pBus, "label1", "A");
        sra::test::setDesignProperty(*pBus, "label2", "B");
        pBus->setTitle("Mirabus");
        pNode = pBus;
    } else if (nodeKind == "dante") {
        pNode = audioCard(1, false);
        pNode->setTitle("Dante In");
    } else if (nodeKind == "usb") {
        pNode = audioCard(1, false);
        pNode->setTitle("USB In");
        pNode->setLabel("USB In");
        sra::test::setDesignProperty(*pNode, "outName1", "Left");
        sra::test::setDesignProperty(*pNode, "outName2", "Right");
    } else {
        pNode = audioCard(4);
    }
    MeterChannel channel("ZPD-1200", pNode);
    channel.control.setName(controlName);
    // Every row sets the channel label, so the *CHLABEL* rows differ only in the kind of node.
    channel.control.attributes().setAttribute("list", "channelLabel", "Dante-7");
    WWidget* pWidget = m_pHarness->create(type, &channel.control);
    QVERIFY(pWidget);
    // The index offset and caption are set before binding, because the caption is resolved at bind
    // time. The offset is also passed on to the transform.
    QVERIFY(pWidget->parseWidgetProperty("indexOffset", "1"));
    pWidget->setText(caption);
    channel.bind(pWidget, nullptr);
    QCOMPARE(pWidget->getItemText(), shown);
    QCOMPARE(channel.transform.channelName(), channelName);
    QCOMPARE(channel.transform.indexOffset(), 1);
}

// The same widget is bound twice to the same channel and protocol. Each source must still deliver
// a value only once.
void TestMeter::bindingTwiceConnectsOnce()
{
    MeterChannel channel("GWX5307D", audioCard(1));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    RecordingProtocol protocol;
    channel.bind(pMeter, &protocol);
    channel.bind(pMeter, &protocol);
    GwxModelRepository* pRepository = channel.device->gwxModelRepository();
    // A peak holds for 30 frames; a doubled connection would count two per
    // frame and let it fall after 15.
    emit pRepository->audioModelUpdate(outputLevels({ 0.5 }));
    for (int frame = 0; frame < 30; ++frame)
        emit pRepository->audioModelUpdate(outputLevels({ 0.1 }));
    QCOMPARE(pMeter->peakLevel(), 0.5);

    MeterChannel processor("ZPD-1200", audioCard(1));
    WMeter* pPolled = createMeter(processor);
    QVERIFY(pPolled);
    processor.bind(pPolled, &protocol);
    processor.bind(pPolled, &protocol);
    // Four lower readings are the processor meter's full hold. If replies arrived twice, the peak
    // would already have started to fall from -10.
    processor.transform.setReplyText("-10");
    for (int reading = 0; reading < 4; ++reading)
        processor.transform.setReplyText("-20");
    QCOMPARE(pPolled->peakLevel(), -10.0);
    const int asked = protocol.count("requestMeterStatus");
    // A single status tick must send exactly one request, not one for each binding.
    pPolled->onGetStatusTimerTimeout();
    QCOMPARE(protocol.count("requestMeterStatus"), asked + 1);
}

// After detach, no timer runs and signals from the repository or protocol no longer change the
// display.
void TestMeter::detachStopsEverything()
{
    MeterChannel channel("GWX5307D", audioCard(1));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    RecordingProtocol protocol;
    channel.bind(pMeter, &protocol);
    emit protocol.onlineStateChanged(true);
    pMeter->applyGwxLevel(0.5);
    QVERIFY(pMeter->statusTimer().isActive());
    QVERIFY(pMeter->visibilityTimer().isActive());

    pMeter->detach();
    QVERIFY(!pMeter->statusTimer().isActive());
    QVERIFY(!pMeter->visibilityTimer().isActive());
    QVERIFY(!pMeter->peakFallTimer().isActive());
    // The colours are captured after detach, so any later change would have to come from a signal
    // that was still connected.
    const Colours before = coloursOf(pMeter);
    emit channel.device->gwxModelRepository()->audioModelUpdate(outputLevels({ 0.95 }));
    emit channel.device->gwxModelRepository()->websocketDisconnect();
    emit protocol.onlineStateChanged(true);
    QCOMPARE(coloursOf(pMeter), before);
    QVERIFY(!pMeter->statusTimer().isActive());
}

// The design tree with its devices and protocols may go before the panel's
// items: a meter still shown asks nothing of what is gone.
void TestMeter::devicesGoneWhilePolling()
{
    // The protocol and the device are destroyed while the meter lives on. The meter must drop its
    // pointers to them and go on handling timer calls without them.
    MeterChannel channel("GWX5307D", audioCard(1));
    WMeter* pMeter = createMeter(channel);
    QVERIFY(pMeter);
    auto pProtocol = std::make_unique<RecordingProtocol>();
    channel.bind(pMeter, pProtocol.get());
    emit pProtocol->onlineStateChanged(true);
    pMeter->onGetStatusTimerTimeout();
    QCOMPARE(pProtocol->count("requestMeterStatus"), 1);

    // The protocol is destroyed first and then the channel's own device, and a real visibility
    // tick is let through after both are gone.
    pProtocol.reset();
    channel.ownDevice.reset();
    QSignalSpy ticks(&pMeter->visibilityTimer(), &QTimer::timeout);
    QVERIFY(ticks.wait());
    pMeter->onGetStatusTimerTimeout();
    pMeter->onSendDelayTimerTimeout();
    pMeter->setState();
    // ignoreMessage entries must arrive in the order listed. The web-socket update logs all five,
    // including the transform-node warning twice.
    QTest::ignoreMessage(QtWarningMsg, "Attempting to get Transform Node and Transform doesn't have a Node set.");
    QTest::ignoreMessage(QtWarningMsg, "The Meter does not have a transformNode");
    QTest::ignoreMessage(QtWarningMsg, "Trying to get Meter IO Type and WMeter doesn't have a transform node.");
    QTest::ignoreMessage(QtWarningMsg, "Trying to get Meter IO Type and WMeter doesn't have a transform node.");
    QTest::ignoreMessage(QtWarningMsg, "WMeter can't tell if it is input or output.");
    pMeter->onGwxWebSocketUpdate(outputLevels({ 0.5 }));
    // Both pointers are null once the objects they referred to are destroyed.
    QVERIFY(!pMeter->protocol());
    QVERIFY(!pMeter->boundNode());
}

SRA_TEST_MAIN(TestMeter)
#include "tst_meter.moc"
