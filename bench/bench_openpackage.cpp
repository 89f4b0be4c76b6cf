// Opens generated packages in the real desktop view, as File > Open does,
// and prints the time of each stage of the open and what it costs per
// control (what it prints: its --help, in main). Run it on a RelWithDebInfo
// build.
//
// Each package is opened several times and the fastest open counts; the
// resident memory per control is what the first open in a view of its own
// added. A small package is opened once before any size, uncounted, so
// that what the process sets up once (type caches, fonts, shared images)
// falls on no size: every size is measured the same way.

#include "BenchArguments.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "MModel.h"
#include "ProcessUsage.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UArchiveWriter.h"
#include "UDesignGenerator.h"
#include "UPanelGenerator.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTextStream>

#include <algorithm>

namespace {
constexpr int runs = 3;
constexpr int kWarmUpControls = 10;
// The goal of the whole open, per control, at this many controls.
constexpr int kGoalControls = 10000;
constexpr double kGoalUs = 100.0;
constexpr double kGoalKB = 15.0;

// The model's stage times, the first page shown counting the frame drawn.
using Stages = MModel::OpenTimes;

qint64 total(const Stages& stages)
{
    return stages.check + stages.extract + stages.design + stages.panel + stages.bind + stages.show;
}

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QByteArray generated(int controls, bool design)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int nodes = UPanelGenerator::designNodesFor(controls);
    if (design)
        UDesignGenerator::write(buffer, nodes);
    else
        UPanelGenerator::write(buffer, controls, nodes);
    return buffer.data();
}

QString writePackage(int controls)
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/Generated.cpf"), generated(controls, false));
    writer.addMember(QStringLiteral("/Generated.mvt"), generated(controls, true));
    const QString path =
        sra::test::TestEnvironment::current()->workFolder() + QStringLiteral("/generated-%1.cpz").arg(controls);
    if (!writer.write(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

Stages openOnce(sra::test::DesktopView& view, const QString& path)
{
    MModel* pModel = view.model();
    pModel->closeProject();
    sra::test::runDeferredDeletes();
    QSignalSpy frames(view.view(), &QQuickWindow::frameSwapped);
    QElapsedTimer clock;
    if (!pModel->openFile(path))
        qFatal("%s was refused", qPrintable(path));
    clock.start();
    view.view()->update();
    if (!frames.wait(60000))
        qFatal("no frame drawn after opening %s", qPrintable(path));
    const qint64 frameNs = clock.nsecsElapsed();
    Stages stages = pModel->lastOpenTimes();
    stages.show += frameNs;
    return stages;
}

struct Measured
{
    Stages stages;
    // Resident bytes the first open added, with the panel shown.
    qint64 residentGrowth = 0;
};

Measured fastest(sra::test::DesktopView& view, const QString& path)
{
    Measured measured;
    Stages& best = measured.stages;
    for (int run = 0; run < runs; ++run) {
        sra::test::runDeferredDeletes();
        ProcessUsage::releaseFreedMemory();
        const qint64 residentBefore = ProcessUsage::residentBytes();
        const Stages stages = openOnce(view, path);
        if (run == 0)
            measured.residentGrowth = ProcessUsage::residentBytes() - residentBefore;
        if (run == 0 || total(stages) < total(best))
            best = stages;
    }
    return measured;
}

double ms(qint64 ns)
{
    return double(ns) / 1.0e6;
}

// Per control: the whole open and its bind stage in us, the resident
// memory it added in KB.
struct PerControl
{
    int controls = 0;
    double openUs = 0;
    double bindUs = 0;
    double kb = 0;
};

PerControl perControl(int controls, const Measured& measured)
{
    return { controls, double(total(measured.stages)) / 1000.0 / controls,
             double(measured.stages.bind) / 1000.0 / controls, double(measured.residentGrowth) / 1024.0 / controls };
}

void printHeader()
{
    out() << "Opening generated packages, fastest of " << runs << " opens; stage times in ms\n"
          << "per control (/c): the whole open and its bind stage in us, resident memory the first open added in KB\n";
    out() << qSetFieldWidth(8) << "controls" << qSetFieldWidth(9) << "check" << "extract" << "design" << "panel"
          << "bind" << "shown" << "total" << qSetFieldWidth(11) << "open us/c" << "bind us/c" << "KB/c"
          << qSetFieldWidth(0) << "\n";
}

void printRow(const Measured& measured, const PerControl& each)
{
    const Stages& stages = measured.stages;
    out() << qSetFieldWidth(8) << each.controls << qSetFieldWidth(9) << qSetRealNumberPrecision(1) << Qt::fixed
          << ms(stages.check) << ms(stages.extract) << ms(stages.design) << ms(stages.panel) << ms(stages.bind)
          << ms(stages.show) << ms(total(stages)) << qSetFieldWidth(11) << qSetRealNumberPrecision(2) << each.openUs
          << each.bindUs << each.kb << qSetFieldWidth(0) << "\n";
    out().flush();
}

// Whether the open scales linearly: the cost per control at the largest
// size against that at the size below it (near 1 when linear). The
// smallest sizes are left out: there the fixed cost of an open dominates.
void printScaling(QList<PerControl> sizes)
{
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.controls < b.controls; });
    if (sizes.size() < 2)
        return;
    const PerControl& large = sizes.constLast();
    const PerControl& small = sizes.at(sizes.size() - 2);
    out() << "per control at " << large.controls << " / at " << small.controls << " controls: open "
          << qSetRealNumberPrecision(2) << large.openUs / small.openUs << ", bind " << large.bindUs / small.bindUs
          << ", memory " << large.kb / small.kb << " (near 1: the open scales linearly)\n";
}

void printGoal(const QList<PerControl>& sizes)
{
    for (const PerControl& each : sizes) {
        if (each.controls != kGoalControls)
            continue;
        out() << "goal at " << kGoalControls << " controls, the whole open: " << qSetRealNumberPrecision(0)
              << kGoalUs << " us per control (" << qSetRealNumberPrecision(2) << each.openUs << ": "
              << (each.openUs <= kGoalUs ? "met" : "missed") << "), " << qSetRealNumberPrecision(0) << kGoalKB
              << " KB per control (" << qSetRealNumberPrecision(2) << each.kb << ": "
              << (each.kb <= kGoalKB ? "met" : "missed") << ")\n";
    }
}

Measured measure(const QString& path, sra::test::ScriptedPrompts& prompts, int controls)
{
    sra::test::DesktopView view(QSize(300, 500));
    const Measured measured = fastest(view, path);
    if (!prompts.shown.isEmpty())
        qFatal("the package of %d controls was refused: %s", controls, qPrintable(prompts.shown.constLast().text));
    view.model()->closeProject();
    sra::test::runDeferredDeletes();
    return measured;
}
} // namespace

int main(int argc, char** argv)
{
    BenchArguments arguments(QStringLiteral("bench_openpackage"), QStringLiteral(R"(
Opens generated packages of each size (a panel of that many controls, each
bound to a block of its generated design) in the desktop view through
MModel::openFile, three times each, and prints for the fastest open the
time in ms of each stage: the package checked (extracted beside the open
project, its panel and design read through), put in place (extract), the
design read, the panel read, its controls bound, the first page shown (the
model's work and the next frame drawn), and the total. Per control: the
whole open and its bind stage in us, and the resident memory (RSS) the
first open of the size added, in KB. Then the cost per control at the
largest size divided by that at the size below it (near 1 when the open
scales linearly) and, at 10000 controls, the goal: the whole open at most
100 us and 15 KB per control. Draws offscreen with the software renderer.)"));
    arguments.setNumbers(QStringLiteral("controls"), QStringLiteral("sizes of the packages, in controls"),
                         { 100, 1000, 10000 });
    arguments.readOrExit(argc, argv);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    sra::test::TestEnvironment environment;
    QApplication application(argc, argv);
    environment.activate();
    // The model's own debug lines would time the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    sra::test::ScriptedPrompts prompts;

    measure(writePackage(kWarmUpControls), prompts, kWarmUpControls);
    printHeader();
    QList<PerControl> sizes;
    for (int controls : arguments.numbers()) {
        const Measured measured = measure(writePackage(controls), prompts, controls);
        sizes << perControl(controls, measured);
        printRow(measured, sizes.constLast());
    }
    printScaling(sizes);
    printGoal(sizes);
    return 0;
}
