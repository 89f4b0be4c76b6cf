// Opens generated packages of 100, 1,000 and 10,000 controls (or the counts
// given) in the real desktop view, as File > Open does, and prints how long
// each stage of the open took: the package checked (extracted beside the
// open project, its panel and design read through), put in place, the design
// read, the panel read, its controls bound, and the first page shown (the
// model's work and the next frame drawn). Each package is opened several times; the fastest time of
// each stage counts. Beside the time per control it prints the resident
// memory per control that the first open added. Run it on a RelWithDebInfo
// build.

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

void printRow(int controls, const Measured& measured)
{
    const Stages& stages = measured.stages;
    out() << qSetFieldWidth(8) << controls << qSetFieldWidth(10) << qSetRealNumberPrecision(1)
          << Qt::fixed << ms(stages.check) << ms(stages.extract) << ms(stages.design) << ms(stages.panel) << ms(stages.bind)
          << ms(stages.show) << ms(total(stages)) << qSetFieldWidth(12) << qSetRealNumberPrecision(2)
          << double(total(stages)) / 1000.0 / controls << double(measured.residentGrowth) / 1024.0 / controls
          << qSetFieldWidth(0) << "\n";
    out().flush();
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    sra::test::TestEnvironment environment;
    QApplication application(argc, argv);
    environment.activate();
    // The model's own debug lines would time the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    sra::test::ScriptedPrompts prompts;

    QList<int> counts;
    for (const QString& argument : application.arguments().mid(1))
        counts << argument.toInt();
    counts.removeAll(0);
    if (counts.isEmpty())
        counts = { 100, 1000, 10000 };

    out() << "Opening generated packages, fastest of " << runs << " opens (times in ms)\n";
    out() << qSetFieldWidth(8) << "controls" << qSetFieldWidth(10) << "check" << "extract" << "design" << "panel" << "bind"
          << "shown" << "total" << qSetFieldWidth(12) << "us/control" << "KB/control" << qSetFieldWidth(0) << "\n";
    QList<double> perControl;
    QList<double> residentPerControl;
    for (int controls : std::as_const(counts)) {
        const QString path = writePackage(controls);
        sra::test::DesktopView view(QSize(300, 500));
        const Measured measured = fastest(view, path);
        if (!prompts.shown.isEmpty())
            qFatal("the package of %d controls was refused: %s", controls, qPrintable(prompts.shown.constLast().text));
        printRow(controls, measured);
        perControl << double(total(measured.stages)) / controls;
        residentPerControl << double(measured.residentGrowth) / controls;
        view.model()->closeProject();
        sra::test::runDeferredDeletes();
    }
    if (perControl.size() > 1) {
        out() << "time per control at " << counts.constLast() << " controls / at " << counts.constFirst()
              << " controls: " << qSetRealNumberPrecision(2) << Qt::fixed
              << perControl.constLast() / perControl.constFirst() << "; memory per control: "
              << residentPerControl.constLast() / residentPerControl.constFirst() << "\n";
    }
    return 0;
}
