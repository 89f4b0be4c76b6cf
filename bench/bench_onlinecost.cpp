// What being online costs the program (what it prints: its --help, in
// main). The fake processors run on a thread of their own ("fakes") whose
// CPU is not the program's and is taken out.

#include "BenchArguments.h"
#include "BenchPlatform.h"
#include "CCanvas.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "FakeProcessorFarm.h"
#include "MModel.h"
#include "ProcessorFleet.h"
#include "ProcessUsage.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TimerCensus.h"
#include "UArchive.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>

namespace {

// The fleet case opens 50 processors of 10 faders each, so it polls 500 fader labels.
constexpr int kFleetDevices = 50;
constexpr int kFleetFaders = 10;
constexpr int kWarmUpMs = 3000;
// The exact attribute text in the demo design. writeDemoPackage requires it to be present and
// replaces it with the fake processor's port.
const QByteArray kDemoPort = "name=\"serialPortNumber\" value=\"10055\"";

// A single stdout stream is used for every line. Its field width and precision persist between
// writes, which is why free text is written after qSetFieldWidth(0).
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns an empty array when the file cannot be opened. For the design, the contains check then
// stops the bench.
QByteArray demoFile(const QString& name)
{
    QFile file(QStringLiteral(SRA_SOURCE_DIR "/examples/demo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeDemoPackage(quint16 port)
{
    QByteArray design = demoFile(QStringLiteral("Demo.mvt"));
    if (!design.contains(kDemoPort))
        qFatal("the demo design no longer names its port as expected");
    // The value is replaced with the fake's port: port 40123 gives value="40123".
    design.replace(kDemoPort, "name=\"serialPortNumber\" value=\"" + QByteArray::number(port) + '"');
    return ProcessorFleet::writePackage(QStringLiteral("demo.cpz"), demoFile(QStringLiteral("Demo.cpf")), design);
}

struct Case
{
    const char* name;
    int devices;
    bool subscriptions;
    bool online;
};

void measure(const Case& test, int seconds)
{
    FakeProcessorFarm farm;
    QList<QByteArray> addresses;
    // The single-device case answers the demo's three level labels. The fleet case answers every
    // device's ten fader labels.
    if (test.devices == 1) {
        for (const char* label : { "Program Level", "Mic Level", "Lobby Level" })
            addresses << ProcessorFleet::gainAddresses(label);
    } else {
        for (int device = 0; device < test.devices; ++device) {
            for (int fader = 0; fader < kFleetFaders; ++fader)
                addresses << ProcessorFleet::gainAddresses(ProcessorFleet::faderLabel(device, fader));
        }
    }
    // Each fake answers with a gain of -10.0. A port is returned for each fake that listens, so a
    // short list means some failed.
    const QList<quint16> ports = farm.start(test.devices, test.subscriptions, addresses, "-10.0");
    const ProcessorFleet fleet(kFleetFaders);
    if (ports.size() != test.devices)
        qFatal("the fake processors cannot listen");
    const QString package = test.devices == 1
        ? writeDemoPackage(ports.first())
        : ProcessorFleet::writePackage(QStringLiteral("fleet.cpz"), fleet.panel(test.devices), fleet.design(ports));

    sra::test::ScriptedPrompts prompts;
    CCanvas canvas;
    sra::test::DesktopView desktop(QSize(282, 502));
    MModel& model = *desktop.model();
    // Sized as the main window sizes it, by the view's screen.
    canvas.overrideLogicalDpi(desktop.view()->logicalDpi());
    model.setCanvas(&canvas);
    // The package counts as refused when openFile fails or when any prompt is shown. The last
    // prompt's text is printed if there is one.
    if (!model.openFile(package) || !prompts.shown.isEmpty())
        qFatal("the package was refused: %s",
               prompts.shown.isEmpty() ? "" : qPrintable(prompts.shown.constLast().text));
    desktop.settle();
    if (test.online) {
        // As the Go Online action does it.
        model.setOnline(true);
        model.rebuildConnections();
        model.pollCurrentPanel();
        QElapsedTimer waited;
        waited.start();
        // Polls in 50 ms steps, for up to 20 s, until every fake has accepted a connection. The
        // case goes on even if the time runs out.
        while (farm.acceptedCount() < test.devices && waited.elapsed() < 20000)
            runEventLoop(50);
    }
    // Each case settles for 3 s before the clock starts.
    runEventLoop(kWarmUpMs);

    const double cpuBefore = ProcessUsage::cpuSeconds();
    // The fakes' thread is read on its own so its CPU can be taken out of the process total.
    const double fakesBefore = ProcessUsage::threadCpuSeconds(farm.threadId());
    const QHash<QString, double> threadsBefore = ProcessUsage::cpuSecondsByThreadName();
    const qint64 messagesBefore = farm.messageCount();
    TimerCensus census;
    QElapsedTimer clock;
    clock.start();
    runEventLoop(seconds * 1000);
    const double elapsed = double(clock.nsecsElapsed()) / 1.0e9;
    const double fakes = ProcessUsage::threadCpuSeconds(farm.threadId()) - fakesBefore;
    // For example, 6 s of process CPU with 1.5 s in the fakes over 60 s gives 4.5 / 60 = 7.5 %.
    const double program = ProcessUsage::cpuSeconds() - cpuBefore - fakes;
    const qint64 messages = farm.messageCount() - messagesBefore;
    const QHash<QString, double> threadsAfter = ProcessUsage::cpuSecondsByThreadName();

    // threadCount() - 1 leaves the fakes' thread out of the thread count.
    out() << qSetFieldWidth(28) << Qt::left << test.name << Qt::right << qSetFieldWidth(9)
          << qSetRealNumberPrecision(3) << Qt::fixed << 100.0 * program / elapsed << qSetFieldWidth(9)
          << ProcessUsage::threadCount() - 1 << qSetFieldWidth(11) << qSetRealNumberPrecision(1)
          << double(messages) / elapsed << qSetFieldWidth(0) << "   ";
    // Each kind of thread's share of a core, busiest first.
    QList<std::pair<double, QString>> kinds;
    for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it) {
        if (it.key() == QLatin1String("fakes"))
            continue;
        // A thread kind missing from the earlier sample starts at 0. For example, 2 s more over 60
        // s gives 3.3 %.
        kinds.append({ 100.0 * (it.value() - threadsBefore.value(it.key())) / elapsed, it.key() });
    }
    std::sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [share, name] : std::as_const(kinds)) {
        // Kinds that used no CPU during the run are not printed.
        if (share > 0.0)
            out() << name << " " << qSetRealNumberPrecision(3) << share << "  ";
    }
    // Timers fired on the GUI thread per second, by owner, most first.
    QList<std::pair<qint64, QString>> owners;
    for (auto it = census.counts().cbegin(); it != census.counts().cend(); ++it)
        owners.append({ it.value(), it.key() });
    std::sort(owners.begin(), owners.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    out() << "\n    GUI-thread timers per second:";
    for (const auto& [count, owner] : std::as_const(owners))
        out() << "  " << owner << " " << qSetRealNumberPrecision(1) << double(count) / elapsed;
    out() << "\n";
    out().flush();
    // The model goes offline before the project closes, in that order.
    if (test.online)
        model.setOnline(false);
    model.closeProject();
    // Running deferred deletes and making the archive forget its state let the next case start
    // from the same state.
    sra::test::runDeferredDeletes();
    UArchive::instance()->forget();
}

} // namespace

int main(int argc, char** argv)
{
    BenchArguments arguments(QStringLiteral("bench_onlinecost"), QStringLiteral(R"(
What being online costs the program: the demo package opened in the desktop
view, offline (for comparison), then online against a fake processor on
loopback in polling mode and in subscription mode, and a package of 50
processors of 10 faders each online in polling mode. Each case settles for
3 s, then runs for the given time. Prints per case: the program's CPU in %
of one core (the fake processors' thread left out), its thread count (the
fakes' left out), the commands the processors received per second, each
kind of thread's CPU in % of one core by thread name, busiest first, and
on the next line the timers that fired on the GUI thread per second, by
owner, most first. Draws offscreen unless QT_QPA_PLATFORM names a
platform.)"));
    arguments.setNumbers(QStringLiteral("seconds"), QStringLiteral("length of each case, in s"), { 60 },
                         BenchArguments::Count::One);
    arguments.readOrExit(argc, argv);
    BenchPlatform::offscreenUnlessNamed();
    sra::test::TestEnvironment environment;
    QApplication application(argc, argv);
    environment.activate();
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    const int seconds = arguments.numbers().constFirst();

    out() << "Online cost over " << seconds << " s (CPU in % of one core, the fake processors' thread left out)\n";
    out() << qSetFieldWidth(28) << Qt::left << "case" << Qt::right << qSetFieldWidth(9) << "CPU %" << "threads"
          << qSetFieldWidth(11) << "commands/s" << qSetFieldWidth(0) << "   CPU % by thread name\n";
    // The offline case runs first, as the baseline for the online ones.
    const Case cases[] = {
        { "demo, offline", 1, false, false },
        { "demo, polling", 1, false, true },
        { "demo, subscription", 1, true, true },
        { "50 processors x 10, polling", kFleetDevices, false, true },
    };
    for (const Case& test : cases)
        measure(test, seconds);
    return 0;
}
