// Device links on loopback, as the GUI thread feels them (what it prints:
// its --help, in main). Each section prints its own figures; main() runs
// them in turn.
//
// Going online: a package of 1, 20 and 100 processors and a GWX amplifier
// behind them is opened in the main window and taken online with its Go
// Online action, as the user does, each round with a fresh settings file
// (the amplifier's proxy choice is written to it). Half the processors never
// complete a TCP handshake (a listener whose accept queue is full drops
// their SYNs); the good half are fake processors on a thread of their own
// that answer what they are asked. A 1 ms heartbeat on the GUI thread
// measures its longest stall from the click over the connect time-outs and
// retries of the bad half that follow; the time until the good half is
// Running (answered) is printed beside it.
#include "BenchArguments.h"
#include "BenchPlatform.h"
#include "DeferredDeletes.h"
#include "FakeProcessorFarm.h"
#include "HChassis.h"
#include "HRoot.h"
#include "ITcpClient.h"
#include "LinkSendBench.h"
#include "MModel.h"
#include "MainWindow.h"
#include "ProcessorFleet.h"
#include "ScriptedPrompts.h"
#include "SlowHandshakeListener.h"
#include "TestEnvironment.h"
#include "UProxySettings.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kGoalStallMs = 50;
constexpr int kRounds = 3;
// Long enough for the first connect time-out of the bad half and the
// retries after it.
constexpr int kObservedMs = ITcpClient::ConnectTimeoutMs + 2 * ITcpClient::RetryIntervalMs;

// The longest gap between two ticks of a 1 ms timer on the GUI thread.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct OnlineFigures
{
    double openMs = 0;
    double goodRunningMs = -1;
    double longestStallMs = 0;
};

double median(std::vector<OnlineFigures> rounds, double OnlineFigures::*figure)
{
    std::sort(rounds.begin(), rounds.end(),
              [figure](const OnlineFigures& a, const OnlineFigures& b) { return a.*figure < b.*figure; });
    return rounds.at(rounds.size() / 2).*figure;
}

double longest(const std::vector<OnlineFigures>& rounds, double OnlineFigures::*figure)
{
    double value = 0;
    for (const OnlineFigures& round : rounds)
        value = std::max(value, round.*figure);
    return value;
}

void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The links of the devices at these ports.
QList<IInterface*> linksAt(const MModel& model, const QList<quint16>& ports)
{
    QList<HNode*> nodes;
    model.designRoot()->collectByCategory(QStringLiteral("Chassis"), &nodes);
    QList<IInterface*> links;
    for (HNode* pNode : std::as_const(nodes)) {
        auto* pDevice = qobject_cast<HChassis*>(pNode);
        if (pDevice && ports.contains(pDevice->connectionPort().toUShort()))
            links.append(pDevice->getInterface());
    }
    return links;
}

QAction* goOnlineAction(MainWindow& window)
{
    for (QAction* pAction : window.findChildren<QAction*>()) {
        if (pAction->text() == QLatin1String("&Go Online..."))
            return pAction;
    }
    qFatal("the window has no Go Online action");
}

// An amplifier of the GWX family, reached through the design's RTC, that
// no control uses.
QByteArray withAmplifier(QByteArray design)
{
    const QByteArray amplifier
        = "<Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\" typeNumber=\"0\" portIndex=\"0\">"
          "<Property name=\"title\" value=\"GWX5307D\"/><Property name=\"label\" value=\"Amplifier\"/>"
          "<Property name=\"nodeID\" value=\"90000\"/><Property name=\"deviceType\" value=\"GWX5307D\"/>"
          "<Property name=\"ipAddress\" value=\"127.0.0.1\"/></Node>\n";
    return design.replace("</Nodes>", amplifier + "</Nodes>");
}

// Each round goes online as on a machine where the program never ran.
void removeSettingsFile()
{
    UProxySettings::waitForWrites();
    QFile::remove(UProxySettings::store().fileName());
}

OnlineFigures goOnline(MainWindow& window, const QList<quint16>& goodPorts, quint16 badPort, int badCount)
{
    QList<quint16> ports = goodPorts;
    for (int i = 0; i < badCount; ++i)
        ports.append(badPort);
    const ProcessorFleet fleet(1);
    const QString package = ProcessorFleet::writePackage(
        QStringLiteral("fleet.cpz"), fleet.panel(int(ports.size())), withAmplifier(fleet.design(ports)));
    removeSettingsFile();
    MModel& model = *window.model();
    if (!model.openFile(package))
        qFatal("the fleet package was refused");
    runEventsFor(200);

    OnlineFigures figures;
    StallMeter stalls;
    stalls.start();
    runEventsFor(50);
    QElapsedTimer clock;
    clock.start();
    goOnlineAction(window)->trigger();
    figures.openMs = double(clock.nsecsElapsed()) / 1e6;
    const auto goodAreRunning = [&model, &goodPorts] {
        const QList<IInterface*> links = linksAt(model, goodPorts);
        if (links.size() < goodPorts.size())
            return false;
        return std::all_of(links.cbegin(), links.cend(),
                           [](const IInterface* pLink) { return pLink && pLink->state() == IInterface::Running; });
    };
    while (clock.elapsed() < kObservedMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (figures.goodRunningMs < 0 && goodAreRunning())
            figures.goodRunningMs = double(clock.nsecsElapsed()) / 1e6;
    }
    figures.longestStallMs = stalls.longestMs();
    goOnlineAction(window)->trigger();
    model.closeProject();
    sra::test::runDeferredDeletes();
    return figures;
}

// Fake processors that answer the subscription probe and the level and
// mute of the fleet's first devices' faders: a link runs once its device
// has answered.
QList<quint16> answeringProcessors(FakeProcessorFarm& farm, int count)
{
    QList<QByteArray> addresses;
    for (int device = 0; device < count; ++device)
        addresses << ProcessorFleet::gainAddresses(ProcessorFleet::faderLabel(device, 0));
    return farm.start(count, true, addresses, "-10.0");
}

int benchGoingOnline(QTextStream& out)
{
    sra::test::ScriptedPrompts prompts;
    MainWindow window;
    window.init();
    window.show();

    out << "Going online with the window's Go Online: processors and a GWX amplifier, a fresh settings file each "
           "round, half the processors never complete the handshake, the other half answer ("
        << kObservedMs << " ms observed, median of " << kRounds << " rounds; the longest of all in brackets)\n";
    out << "  devices  Go Online click  good half Running  longest GUI stall\n";
    bool metGoal = true;
    for (int devices : { 1, 20, 100 }) {
        std::vector<OnlineFigures> rounds;
        for (int round = 0; round < kRounds; ++round) {
            const int badCount = devices / 2;
            FakeProcessorFarm goodDevices;
            const QList<quint16> goodPorts = answeringProcessors(goodDevices, devices - badCount);
            sra::test::SlowHandshakeListener badDevices;
            if (goodPorts.size() != devices - badCount || !badDevices.listen()) {
                out << "  cannot listen on loopback\n";
                return 1;
            }
            rounds.push_back(goOnline(window, goodPorts, badDevices.port(), badCount));
        }
        const double stall = median(rounds, &OnlineFigures::longestStallMs);
        const double running = median(rounds, &OnlineFigures::goodRunningMs);
        out << "  " << qSetFieldWidth(7) << devices << qSetFieldWidth(0) << "  " << qSetFieldWidth(12)
            << QString::number(median(rounds, &OnlineFigures::openMs), 'f', 2) << qSetFieldWidth(0) << " ms  "
            << qSetFieldWidth(14) << (running < 0 ? QStringLiteral("never") : QString::number(running, 'f', 1))
            << qSetFieldWidth(0) << " ms  " << qSetFieldWidth(14) << QString::number(stall, 'f', 1)
            << qSetFieldWidth(0) << " ms  (" << QString::number(longest(rounds, &OnlineFigures::longestStallMs), 'f', 1)
            << " ms)\n";
        metGoal = metGoal && (devices < 20 || stall < kGoalStallMs);
    }
    out << "  goal at 20 and 100 devices: longest stall under " << kGoalStallMs << " ms: " << (metGoal ? "met" : "MISSED")
        << "\n";
    out.flush();
    return 0;
}

int benchPackageSend(QTextStream& out)
{
    out.flush();
    runLinkSendBench();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    BenchArguments arguments(QStringLiteral("bench_links"), QStringLiteral(R"(
Device links on loopback, as the GUI thread feels them, in two sections.
Going online: a package of 1, 20 and 100 processors and a GWX amplifier is
opened in the main window and taken online with its Go Online action, three
rounds each, each with a fresh settings file; half the processors never
complete the TCP handshake, the other half answer. Prints per size, as
medians of the rounds in ms: the Go Online click itself, the time until the
answering half is Running, and the longest stall of the GUI thread (the
largest gap between ticks of a 1 ms timer on it) over the connect time-outs
and retries that follow, the longest of all rounds in brackets; then the
goal: the median stall under 50 ms at 20 and 100 devices, met or MISSED.
Package send: 64 MiB to a receiver on loopback that stops reading for 5 s
after 8 MiB, with the progress box up. Prints whether it was sent and the
bytes received, the longest GUI-thread stall and when it ended, the longest
once the box is up and connected (after the first 200 ms), and how long the
send took in s. Draws offscreen unless QT_QPA_PLATFORM names a platform.)"));
    arguments.readOrExit(argc, argv);
    BenchPlatform::offscreenUnlessNamed();
    sra::test::TestEnvironment environment;
    // The main window, and the package send's progress box: a widget
    // application.
    QApplication application(argc, argv);
    environment.activate();
    // Refused and timed-out connects are the point here, not news; the
    // amplifier has no REST side on loopback.
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false\nsra.comms.warning=false\nsra.gwx.warning=false"));
    QTextStream out(stdout);

    // Each section prints its figures and answers 0, or non-zero when it
    // could not run; a new section is one more entry.
    const std::vector<std::function<int(QTextStream&)>> sections = { benchGoingOnline, benchPackageSend };
    int result = 0;
    for (const auto& section : sections)
        result = section(out) != 0 ? 1 : result;
    return result;
}
