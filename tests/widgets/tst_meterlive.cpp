/*
 * Runs meters against fake devices listening on the loopback address, waiting with QTRY for
 * results that arrive through the event loop. The GWX test configures a device with a
 * FakeWebSocketPeer's address, opens its WebSocket and binds a bar meter and an image meter to one
 * control. It then pushes meter frames and checks the segment colours and the picture after each
 * one. The processor test opens a ProcessorLink to a FakeProcessor, sets a poll rate and checks
 * that the status timer keeps requesting the channel's meter reading and that the segments and
 * peak follow the replies.
 */
#include "FakeProcessor.h"
#include "FakeWebSocketPeer.h"
#include "GwxReplies.h"
#include "HChassis.h"
#include "IWebSocketClient.h"
#include "MeterChannel.h"
#include "ProcessorLink.h"
#include "TestEnvironment.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "WidgetHarness.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

using sra::test::FakeProcessor;
using sra::test::FakeWebSocketPeer;
using sra::test::MeterChannel;
using sra::test::WidgetHarness;
using sra::test::audioCard;
using sra::test::setDesignProperty;

namespace {

using Colours = QList<QColor>;

// Expected colours of the three bar segments; kUnlit is what a segment shows when the level does
// not reach it.
const QColor kUnlit("#C3C3C3");
const QColor kGreen("#21f321");
const QColor kYellow("#fff780");
const QColor kOrange("#ff8000");

// Reads the three segment colours in order, as a list that QCOMPARE can check as a whole.
Colours coloursOf(const WWidget* pWidget)
{
    return { pWidget->getQmlProperty("colorAtPoint1").value<QColor>(),
             pWidget->getQmlProperty("colorAtPoint2").value<QColor>(),
             pWidget->getQmlProperty("colorAtPoint3").value<QColor>() };
}

// A meters frame whose fourth output carries the RMS value.
QString fourthOutputFrame(double rms)
{
    // Four outputs with only the fourth non-zero, so the channel for audio card 4 sees the RMS
    // value and any other output sees 0.
    QJsonArray outputs;
    for (int i = 0; i < 4; ++i)
        outputs.append(QJsonObject { { "meter_v_post_rms", i == 3 ? rms : 0.0 } });
    return sra::test::gwx::readingsFrame(QJsonObject {
        { "meters", QJsonObject { { "source_selection", QJsonArray() }, { "output_process", outputs } } } });
}

} // namespace

// Meters against devices on the loopback address: a GWX amplifier pushing
// meter frames over its WebSocket, a processor answering meter requests.
class TestMeterLive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void barMeterFollowsGwxFrames();
    void processorMeterPollsAtItsRate();

private:
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestMeterLive::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestMeterLive::cleanup()
{
    m_pHarness.reset();
}

void TestMeterLive::barMeterFollowsGwxFrames()
{
    FakeWebSocketPeer peer;
    QVERIFY(peer.listen());
    MeterChannel channel("GWX5307D", audioCard(4));
    // Type and address are set before completeParse, and the socket is opened before any widget
    // binds.
    setDesignProperty(*channel.device, "deviceType", "GWX5307D");
    setDesignProperty(*channel.device, "ipAddress", peer.address());
    QVERIFY(channel.device->completeParse());
    channel.device->webSocketClient()->open(peer.address());
    QVERIFY(peer.waitForOpenConnection(1));

    auto* pMeter = qobject_cast<WMeter*>(m_pHarness->create("meter", &channel.control));
    auto* pImage = qobject_cast<WMeterImage*>(m_pHarness->create("meterimage", &channel.control));
    QVERIFY(pMeter && pImage);
    // Binding replaces "*LABEL*" with the channel's name, checked below as "Analog Out 4".
    QVERIFY(pMeter->parseWidgetProperty("text", "*LABEL*"));
    channel.bind(pMeter, channel.device->protocol());
    channel.bind(pImage, channel.device->protocol());
    QCOMPARE(pMeter->getItemText(), QString("Analog Out 4"));
    // Bound to a socket already open: no second connection.
    QCOMPARE(peer.connectionCount(), 1);

    // Frames are sent in this order: each RMS value with the segment colours and picture it must
    // produce, the last one returning everything to unlit and grey.
    const struct
    {
        double rms;
        Colours colours;
        const char* picture;
    } frames[] = {
        { 1.0, { kGreen, kUnlit, kUnlit }, "../images/meterGreen.png" },
        { 4.0, { kGreen, kYellow, kUnlit }, "../images/meterYellow.png" },
        { 40.0, { kGreen, kYellow, kOrange }, "../images/meterOrange.png" },
        { 0.0, { kUnlit, kUnlit, kUnlit }, "../images/meterGrey.png" },
    };
    for (const auto& frame : frames) {
        QVERIFY(peer.sendText(fourthOutputFrame(frame.rms)));
        QTRY_COMPARE(coloursOf(pMeter), frame.colours);
        QTRY_COMPARE(pImage->getQmlProperty("path").toString(), QString(frame.picture));
    }
    // After silence, a loud frame lights all three segments again and leaves the peak point above
    // 0.9.
    QVERIFY(peer.sendText(fourthOutputFrame(40.0)));
    QTRY_COMPARE(coloursOf(pMeter), (Colours { kGreen, kYellow, kOrange }));
    QVERIFY(pMeter->getQmlProperty("peakLevelPoint").toDouble() > 0.9);

    // Closing the socket from the peer's side must clear the bar to unlit.
    peer.closeFromServer();
    QTRY_COMPARE(coloursOf(pMeter), (Colours { kUnlit, kUnlit, kUnlit }));
}

void TestMeterLive::processorMeterPollsAtItsRate()
{
    FakeProcessor processor;
    QVERIFY(processor.listen());
    sra::test::ProcessorLink link;
    QVERIFY(link.open(processor.port()));
    PZPDProtocol& protocol = link.protocol;

    MeterChannel channel("ZPD-1200", audioCard(4), "Outputs");
    // The request is "GL " followed by the meter number in upper-case hex, e.g. meter 26 gives "GL
    // 1A"; the fake processor answers that request with the set reply.
    const int meterNumber = channel.node->getMeterNumber();
    QVERIFY(meterNumber >= 0);
    const QByteArray request = "GL " + QByteArray::number(meterNumber, 16).toUpper();
    processor.setMeter(request, "-40,-38,-20,-3");

    auto* pMeter = qobject_cast<WMeter*>(m_pHarness->create("meter", &channel.control));
    QVERIFY(pMeter);
    // "5x/s" gives the 200 ms interval checked below: 1000 / 5.
    QVERIFY(pMeter->parseWidgetProperty("meterRate", "5x/s"));
    channel.bind(pMeter, &protocol);
    // Polling starts only once the protocol reports itself online.
    protocol.onOnlineStateChanged(true);
    QVERIFY(pMeter->statusTimer().isActive());
    QCOMPARE(pMeter->statusTimer().interval(), 200);

    QTRY_COMPARE(coloursOf(pMeter), (Colours { kGreen, kYellow, kOrange }));
    // At least three requests show the timer repeats rather than asking once.
    QTRY_VERIFY(processor.count(request) >= 3);
    QVERIFY(std::abs(pMeter->getQmlProperty("colorStopPoint3").toDouble() - 0.05) < 1e-3);

    // Only the last field changes, from -3 to -70, and that alone unlights every segment.
    processor.setMeter(request, "-40,-38,-20,-70");
    QTRY_COMPARE(coloursOf(pMeter), (Colours { kUnlit, kUnlit, kUnlit }));
    // The peak of -3 holds above the silence.
    QVERIFY(pMeter->getQmlProperty("isPeakEnabled").toBool());
    QVERIFY(pMeter->getQmlProperty("peakLevelPoint").toDouble() > 0.9);
}

SRA_TEST_MAIN(TestMeterLive)
#include "tst_meterlive.moc"
