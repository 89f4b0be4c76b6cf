// Meters under load, in an offscreen window (what it prints: its --help, in
// main). The devices run on a thread of their own, so that what is
// measured is the GUI thread's work.
#include "BenchArguments.h"
#include "FakeProcessor.h"
#include "FakeWebSocketPeer.h"
#include "GwxModelRepository.h"
#include "GwxReplies.h"
#include "HChassis.h"
#include "IWebSocketClient.h"
#include "MDeviceLinks.h"
#include "MeterChannel.h"
#include "ProcessorLink.h"
#include "WMeter.h"
#include "WidgetHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using sra::test::FakeProcessor;
using sra::test::FakeWebSocketPeer;
using sra::test::MeterChannel;
using sra::test::WidgetHarness;

namespace {

// Eight amplifiers of eight meters give 64 bar meters; the layout below puts 16 in a row, so they
// fill four rows.
constexpr int kAmplifiers = 8;
constexpr int kMetersPerAmplifier = 8;
// The frame clock's interval is 1000 / 25 = 40 ms, so every peer sends 25 frames a second and the
// eight peers send 200 together.
constexpr int kFramesPerSecond = 25;
constexpr int kProcessorMeters = 20;

// Counts only the calling thread's CPU time, in seconds. When measure calls it on the GUI thread,
// the device thread's work is left out.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the event loop until the condition holds or the time is up.
bool runUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // Each round handles events for at most 10 ms before the condition is checked again. The
    // timeout is checked only between rounds, so the wait can run up to one round past timeoutMs.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void runFor(int ms)
{
    // The local loop keeps this thread's timers and queued signals running for ms milliseconds. It
    // returns when the single-shot timer quits it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Calls the function on the object's thread and waits for it.
void onThreadOf(QObject* pObject, const std::function<void()>& call)
{
    // With a blocking queued connection, call runs on pObject's thread and this returns only after
    // it finishes. Locals captured by reference, such as address, port and total, are therefore
    // filled in when it returns. pObject must not live on the calling thread, or the call
    // deadlocks.
    QMetaObject::invokeMethod(pObject, call, Qt::BlockingQueuedConnection);
}

// One frame holds eight output meters with an RMS value in [0, 40) and four inputs with a peak in
// [0, 1). readingsFrame wraps it as the text each peer sends.
QString metersFrame(QRandomGenerator& random)
{
    QJsonArray outputs;
    for (int i = 0; i < kMetersPerAmplifier; ++i)
        outputs.append(QJsonObject { { "meter_v_post_rms", random.bounded(40.0) } });
    QJsonArray inputs;
    for (int i = 0; i < 4; ++i)
        inputs.append(QJsonObject { { "meter_peak_0", random.bounded(1.0) } });
    return sra::test::gwx::readingsFrame(
        QJsonObject { { "meters", QJsonObject { { "source_selection", inputs }, { "output_process", outputs } } } });
}

// The devices' thread: the amplifiers' WebSocket peers with their frame
// clock, and the processor.
class DeviceThread : public QThread
{
public:
    // run sets this to an object on the device thread's stack. main waits for it to be set, then
    // uses it as the target of onThreadOf, so the peers, processor and clock are touched only on
    // their own thread.
    QObject* context = nullptr;
    std::vector<std::unique_ptr<FakeWebSocketPeer>> peers;
    std::unique_ptr<FakeProcessor> processor;
    QTimer* pFrameClock = nullptr;
    // Written only on the device thread, once for each frame that sendText reports as sent.
    long framesSent = 0;

protected:
    void run() override
    {
        // The object is created inside run, so it belongs to the device thread. As the frame
        // clock's connection context, it makes the lambda run there too.
        QObject here;
        context = &here;
        // The fixed seed gives every run the same sequence of readings.
        QRandomGenerator random(7);
        for (int i = 0; i < kAmplifiers; ++i) {
            peers.push_back(std::make_unique<FakeWebSocketPeer>());
            peers.back()->listen();
        }
        processor = std::make_unique<FakeProcessor>();
        processor->listen();
        // The clock is created in run, so it belongs to the device thread. main starts and stops
        // it only through onThreadOf.
        QTimer frameClock;
        pFrameClock = &frameClock;
        frameClock.setInterval(1000 / kFramesPerSecond);
        QObject::connect(&frameClock, &QTimer::timeout, &here, [this, &random] {
            for (auto& pPeer : peers) {
                if (pPeer->sendText(metersFrame(random)))
                    ++framesSent;
            }
        });
        // Returns when main calls devices.quit(). The clock is stopped and the peers and processor
        // are destroyed on this thread, before run returns.
        exec();
        frameClock.stop();
        peers.clear();
        processor.reset();
    }
};

struct Figures
{
    double cpuPercent = 0.0;
    double perSecond = 0.0;
};

// count is read before and after the run. For example, 6000 frames and 4.5 s of CPU over 30 s give
// 200 /s and 15 %.
Figures measure(int ms, const std::function<long()>& count)
{
    const long before = count();
    const double cpuBefore = threadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    runFor(ms);
    const double wall = double(clock.elapsed()) / 1000.0;
    return { 100.0 * (threadCpuSeconds() - cpuBefore) / wall, double(count() - before) / wall };
}

// Each widget bound to each channel's control is detached before the channels are cleared; null
// entries are skipped.
void detachAll(const std::vector<std::unique_ptr<MeterChannel>>& channels)
{
    for (const auto& pChannel : channels) {
        for (const auto& pWidget : pChannel->control.widgets()) {
            if (pWidget)
                pWidget->detach();
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    BenchArguments arguments(QStringLiteral("bench_meters"), QStringLiteral(R"(
Meters under load, drawn in an offscreen window with the software renderer:
first eight GWX amplifiers on loopback WebSockets each push 25 meter frames
a second to 64 bar meters; then twenty processor meters poll a processor on
loopback at "4x/s". The devices run on a thread of their own. Prints, for
each run, the GUI thread's CPU time in % of one core and the rate in 1/s of
the frames the amplifiers' meters took in, or of the meter requests that
reached the processor beside the rate asked for (4 a second and the
visibility ticks: 5 a second per meter).)"));
    arguments.setNumbers(QStringLiteral("seconds"), QStringLiteral("length of each run, in s"), { 30 },
                         BenchArguments::Count::One);
    arguments.readOrExit(argc, argv);
    // The default of 30 s gives 30000 ms for each run.
    const int runMs = arguments.numbers().constFirst() * 1000;
    // Both variables are set before QApplication is built, which is when the platform and the Qt
    // Quick backend are chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication application(argc, argv);
    MDeviceLinks links;
    // links becomes the global instance. It is reset to nullptr at the end, before links goes out
    // of scope.
    UDeviceLinks::setInstance(&links);
    QTextStream out(stdout);

    DeviceThread devices;
    devices.start();
    // run assigns processor after pushing every peer, so once processor is set all eight peers
    // exist and listen.
    if (!runUntil([&] { return devices.context && devices.processor; }, 10000)) {
        out << "the device thread did not start\n";
        return 1;
    }

    WidgetHarness harness;
    QQuickWindow* pWindow = harness.rootItem()->window();
    pWindow->resize(1280, 800);

    // 1. GWX amplifiers.
    std::vector<std::unique_ptr<MeterChannel>> channels;
    long framesTaken = 0;
    for (int a = 0; a < kAmplifiers; ++a) {
        QString address;
        onThreadOf(devices.context, [&] { address = devices.peers[a]->address(); });
        for (int m = 0; m < kMetersPerAmplifier; ++m) {
            // For m > 0, channels.back() is the previous meter of the same amplifier, so the eight
            // meters share the device that the first one created.
            HChassis* pDevice = m == 0 ? nullptr : channels.back()->device;
            auto pChannel = pDevice ? std::make_unique<MeterChannel>(pDevice, sra::test::audioCard(m + 1))
                                    : std::make_unique<MeterChannel>("GWX5307D", sra::test::audioCard(m + 1));
            // Only the first channel of an amplifier configures its device, opens its WebSocket
            // and counts audioModelUpdate. framesTaken therefore counts the updates of all eight
            // devices together.
            if (m == 0) {
                pDevice = pChannel->device;
                sra::test::setDesignProperty(*pDevice, "deviceType", "GWX5307D");
                sra::test::setDesignProperty(*pDevice, "ipAddress", address);
                pDevice->completeParse();
                pDevice->webSocketClient()->open(address);
                QObject::connect(pDevice->gwxModelRepository(), &GwxModelRepository::audioModelUpdate,
                                 [&framesTaken] { ++framesTaken; });
            }
            auto* pMeter = qobject_cast<WMeter*>(harness.create("meter", &pChannel->control));
            const int slot = a * kMetersPerAmplifier + m;
            // Slots are 78 px apart in rows of 16, and the rows are 196 px apart. Slot 17 sits at
            // x = 1 * 78 + 8 = 86 and y = 1 * 196 + 4 = 200. The last row ends at 3 * 196 + 4 +
            // 190 = 782, inside the 800 px window.
            pMeter->setItemRect(QRectF(slot % 16 * 78 + 8, slot / 16 * 196 + 4, 70, 190));
            pChannel->bind(pMeter, nullptr);
            channels.push_back(std::move(pChannel));
        }
    }
    pWindow->show();
    const bool connected = runUntil([&] {
        for (int a = 0; a < kAmplifiers; ++a) {
            // Index a * 8 is each amplifier's first channel, the one that holds the open client.
            // All eight sockets must be in the connected state.
            auto* pSocket = channels[a * kMetersPerAmplifier]->device->webSocketClient()->findChild<QWebSocket*>();
            if (!pSocket || pSocket->state() != QAbstractSocket::ConnectedState)
                return false;
        }
        return true;
    }, 10000);
    if (!connected) {
        out << "the amplifiers' WebSockets did not open\n";
        return 1;
    }
    // Frames start only after every socket is open. The second of warm-up that follows keeps the
    // start from being measured.
    onThreadOf(devices.context, [&] { devices.pFrameClock->start(); });
    runFor(1000);
    const Figures gwx = measure(runMs, [&] { return framesTaken; });
    // The clock stops here, so amplifier traffic does not load the processor run.
    onThreadOf(devices.context, [&] { devices.pFrameClock->stop(); });
    out << "GWX: " << kAmplifiers << " amplifiers x " << kFramesPerSecond << " frames/s to "
        << kAmplifiers * kMetersPerAmplifier << " bar meters, " << runMs / 1000 << " s\n"
        << "  GUI thread CPU: " << QString::number(gwx.cpuPercent, 'f', 1) << " % of one core\n"
        << "  frames taken: " << QString::number(gwx.perSecond, 'f', 1) << " /s (meter requests: 0)\n";
    out.flush();
    detachAll(channels);
    channels.clear();

    // 2. Processor meters.
    sra::test::ProcessorLink link;
    PZPDProtocol& protocol = link.protocol;
    quint16 port = 0;
    // The port is read on the device thread, where the processor lives.
    onThreadOf(devices.context, [&] { port = devices.processor->port(); });
    if (!link.open(port)) {
        out << "the processor did not connect\n";
        return 1;
    }
    QSet<QByteArray> requests;
    for (int i = 0; i < kProcessorMeters; ++i) {
        // The meters use cards 1 to 4 in turn: meter i gets card i % 4 + 1.
        auto pChannel = std::make_unique<MeterChannel>("ZPD-1200", sra::test::audioCard(i % 4 + 1), "Outputs");
        pChannel->node->setTitle(QStringLiteral("In %1").arg(i + 1));
        // The request key is "GL " followed by the meter number in upper-case hex; meter number 26
        // gives "GL 1A". Duplicate keys fold into one in the set, so each distinct request is
        // summed only once.
        const QByteArray request = "GL " + QByteArray::number(pChannel->node->getMeterNumber(), 16).toUpper();
        requests.insert(request);
        // The fake processor answers this request with the same four fixed levels every time.
        onThreadOf(devices.context, [&] { devices.processor->setMeter(request, "-40,-30,-12,-3"); });
        auto* pMeter = qobject_cast<WMeter*>(harness.create("meter", &pChannel->control));
        // Ten meters fit in a row, 120 px apart, and the rows are 380 px apart. Meter 13 sits at x
        // = 3 * 120 + 8 = 368 and y = 388.
        pMeter->setItemRect(QRectF(i % 10 * 120 + 8, i / 10 * 380 + 8, 110, 370));
        pMeter->parseWidgetProperty("meterRate", "4x/s");
        pChannel->bind(pMeter, &protocol);
        channels.push_back(std::move(pChannel));
    }
    protocol.onOnlineStateChanged(true);
    runFor(1000);
    // The processor's counts are summed on the device thread. measure takes the difference between
    // the totals before and after the run.
    const auto answered = [&] {
        long total = 0;
        onThreadOf(devices.context, [&] {
            for (const QByteArray& request : requests)
                total += devices.processor->count(request);
        });
        return total;
    };
    const Figures processor = measure(runMs, answered);
    out << "Processor: " << kProcessorMeters << " meters at 4x/s, " << runMs / 1000 << " s\n"
        << "  GUI thread CPU: " << QString::number(processor.cpuPercent, 'f', 1) << " % of one core\n"
        << "  meter requests reaching the processor: " << QString::number(processor.perSecond, 'f', 1)
        << " /s (asked for: " << kProcessorMeters * 5 << " /s with the visibility ticks)\n";
    out.flush();

    detachAll(channels);
    // quit ends the device thread's event loop. wait blocks until run has torn down the peers and
    // processor.
    devices.quit();
    devices.wait();
    UDeviceLinks::setInstance(nullptr);
    return 0;
}
