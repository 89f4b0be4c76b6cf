// What being online costs the program: the demo package opened in the real
// desktop view and taken online against the fake processor on loopback, in
// polling mode and in subscription mode, and a package of 50 processors of
// 10 faders each; for each, the program's CPU over a minute (as a share of
// one core), its thread count, the commands the processors received per
// second, the CPU of each kind of thread and the timers that fire on the GUI
// thread per second, by owner. The fake processors run on a
// thread of their own ("fakes") whose CPU is not the program's and is taken
// out. The first row is the demo package offline, for comparison.
//
//   bench_onlinecost [seconds]      (60 by default)

#include "CCanvas.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "FakeProcessorFarm.h"
#include "MModel.h"
#include "ProcessUsage.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TimerCensus.h"
#include "UArchive.h"
#include "UArchiveWriter.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kFleetDevices = 50;
constexpr int kFleetFaders = 10;
constexpr int kWarmUpMs = 3000;
const QByteArray kDemoPort = "name=\"serialPortNumber\" value=\"10055\"";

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

QByteArray demoFile(const QString& name)
{
    QFile file(QStringLiteral(SRA_SOURCE_DIR "/examples/demo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both parameters of a gain block: its level and its mute.
QList<QByteArray> gainAddresses(const QByteArray& label)
{
    return { "GA\"" + label + "\">1", "GA\"" + label + "\">2" };
}

QString writePackage(const QString& name, const QByteArray& panel, const QByteArray& design)
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/Bench.cpf"), panel);
    writer.addMember(QStringLiteral("/Bench.mvt"), design);
    const QString path = sra::test::TestEnvironment::current()->workFolder() + QLatin1Char('/') + name;
    if (!writer.write(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString writeDemoPackage(quint16 port)
{
    QByteArray design = demoFile(QStringLiteral("Demo.mvt"));
    if (!design.contains(kDemoPort))
        qFatal("the demo design no longer names its port as expected");
    design.replace(kDemoPort, "name=\"serialPortNumber\" value=\"" + QByteArray::number(port) + '"');
    return writePackage(QStringLiteral("demo.cpz"), demoFile(QStringLiteral("Demo.cpf")), design);
}

QByteArray fleetLabel(int device, int fader)
{
    return "DSP " + QByteArray::number(device + 1) + " Level " + QByteArray::number(fader + 1);
}

QByteArray fleetDesign(const QList<quint16>& ports)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n<Nodes>\n";
    int nodeId = 1;
    for (int device = 0; device < ports.size(); ++device) {
        xml += "<Node className=\"Tarvik.Atelier.Nodes.Devices.LUM\" typeNumber=\"0\" portIndex=\"0\">"
               "<Property name=\"title\" value=\"LUM-3570 (RTC)\"/><Property name=\"label\" value=\"DSP "
            + QByteArray::number(device + 1) + "\"/><Property name=\"nodeID\" value=\"" + QByteArray::number(nodeId++)
            + "\"/><Property name=\"deviceType\" value=\"LUM-3570\"/>"
              "<Property name=\"isMainLUM\" value=\"True\"/><Property name=\"ipAddress\" value=\"127.0.0.1\"/>"
              "<Property name=\"serialPortNumber\" value=\""
            + QByteArray::number(ports.at(device)) + "\"/></Node>\n";
        for (int fader = 0; fader < kFleetFaders; ++fader) {
            xml += "<Node className=\"Tarvik.Atelier.Nodes.Gain\" typeNumber=\"0\">"
                   "<Property name=\"title\" value=\"Gain\"/><Property name=\"label\" value=\""
                + fleetLabel(device, fader) + "\"/><Property name=\"nodeID\" value=\"" + QByteArray::number(nodeId++)
                + "\"/><Property name=\"level\" max=\"10\" min=\"-60\"/></Node>\n";
        }
    }
    return xml + "</Nodes>\n</Project>\n";
}

// One page per processor with its ten faders, in one scene.
QByteArray fleetPanel(int devices)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Panel><Version><fileVersion>3.1</fileVersion>"
                     "</Version><Canvas><Property name=\"attributes\"><size>6</size><aspect>1.7778</aspect>"
                     "<orientation>1</orientation><multiplyScaleFactor>1</multiplyScaleFactor></Property></Canvas>"
                     "<Scenes><Scene name=\"Fleet\"><Panels>\n";
    for (int device = 0; device < devices; ++device) {
        xml += "<Panel name=\"DSP " + QByteArray::number(device + 1) + "\" type=\"complete\"><Controls>"
               "<Control name=\"Page\" type=\"Frame\"><Property name=\"widget\"><bounds><x>0</x><y>0</y>"
               "<width>190</width><height>340</height></bounds></Property></Control>\n";
        for (int fader = 0; fader < kFleetFaders; ++fader) {
            const QByteArray x = QByteArray::number(2 + (fader % 5) * 37);
            const QByteArray y = QByteArray::number(10 + (fader / 5) * 165);
            xml += "<Control name=\"" + fleetLabel(device, fader) + "\" type=\"Slider\"><block>"
                + fleetLabel(device, fader) + "</block><connection>DSP " + QByteArray::number(device + 1)
                + "</connection><Property name=\"attributes\"><range><index1>1</index1><struct>0</struct>"
                  "<transform>strV</transform><minimum>-60</minimum><maximum>10</maximum></range></Property>"
                  "<Property name=\"widget\"><slider><x>"
                + x + "</x><y>" + y + "</y><width>35</width><height>150</height></slider></Property></Control>\n";
        }
        xml += "</Controls></Panel>\n";
    }
    return xml + "</Panels></Scene></Scenes></Panel>\n";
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
    if (test.devices == 1) {
        for (const char* label : { "Program Level", "Mic Level", "Lobby Level" })
            addresses << gainAddresses(label);
    } else {
        for (int device = 0; device < test.devices; ++device) {
            for (int fader = 0; fader < kFleetFaders; ++fader)
                addresses << gainAddresses(fleetLabel(device, fader));
        }
    }
    const QList<quint16> ports = farm.start(test.devices, test.subscriptions, addresses, "-10.0");
    if (ports.size() != test.devices)
        qFatal("the fake processors cannot listen");
    const QString package = test.devices == 1 ? writeDemoPackage(ports.first())
                                              : writePackage(QStringLiteral("fleet.cpz"), fleetPanel(test.devices),
                                                             fleetDesign(ports));

    sra::test::ScriptedPrompts prompts;
    CCanvas canvas;
    sra::test::DesktopView desktop(QSize(282, 502));
    MModel& model = *desktop.model();
    model.setCanvas(&canvas);
    model.openPanelFile(package);
    if (!prompts.shown.isEmpty())
        qFatal("the package was refused: %s", qPrintable(prompts.shown.constLast().text));
    model.showSceneAt(0);
    desktop.settle();
    if (test.online) {
        // As the Go Online action does it.
        model.setOnline(true);
        model.rebuildConnections();
        model.pollCurrentPanel();
        QElapsedTimer waited;
        waited.start();
        while (farm.acceptedCount() < test.devices && waited.elapsed() < 20000)
            runEventLoop(50);
    }
    runEventLoop(kWarmUpMs);

    const double cpuBefore = ProcessUsage::cpuSeconds();
    const double fakesBefore = ProcessUsage::threadCpuSeconds(farm.threadId());
    const QHash<QString, double> threadsBefore = ProcessUsage::cpuSecondsByThreadName();
    const qint64 messagesBefore = farm.messageCount();
    TimerCensus census;
    QElapsedTimer clock;
    clock.start();
    runEventLoop(seconds * 1000);
    const double elapsed = double(clock.nsecsElapsed()) / 1.0e9;
    const double fakes = ProcessUsage::threadCpuSeconds(farm.threadId()) - fakesBefore;
    const double program = ProcessUsage::cpuSeconds() - cpuBefore - fakes;
    const qint64 messages = farm.messageCount() - messagesBefore;
    const QHash<QString, double> threadsAfter = ProcessUsage::cpuSecondsByThreadName();

    out() << qSetFieldWidth(28) << Qt::left << test.name << Qt::right << qSetFieldWidth(9)
          << qSetRealNumberPrecision(3) << Qt::fixed << 100.0 * program / elapsed << qSetFieldWidth(9)
          << ProcessUsage::threadCount() - 1 << qSetFieldWidth(11) << qSetRealNumberPrecision(1)
          << double(messages) / elapsed << qSetFieldWidth(0) << "   ";
    // Each kind of thread's share of a core, busiest first.
    QList<std::pair<double, QString>> kinds;
    for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it) {
        if (it.key() == QLatin1String("fakes"))
            continue;
        kinds.append({ 100.0 * (it.value() - threadsBefore.value(it.key())) / elapsed, it.key() });
    }
    std::sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [share, name] : std::as_const(kinds)) {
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
    if (test.online)
        model.setOnline(false);
    model.closeProject();
    sra::test::runDeferredDeletes();
    UArchive::instance()->forget();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    sra::test::TestEnvironment environment;
    QApplication application(argc, argv);
    environment.activate();
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 60;

    out() << "Online cost over " << seconds << " s (CPU in % of one core, the fake processors' thread left out)\n";
    out() << qSetFieldWidth(28) << Qt::left << "case" << Qt::right << qSetFieldWidth(9) << "CPU %" << "threads"
          << qSetFieldWidth(11) << "commands/s" << qSetFieldWidth(0) << "   CPU % by thread name\n";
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
