// Reads generated designs of growing size, to show that reading stays
// linear in the size of the design (what it prints: its --help, in main).
//
// The time is the reading thread's CPU time, which on a shared machine is
// far steadier than the wall clock; the reader runs on that one thread.
// Each case runs in rounds, and every round reads every size once with
// about the same number of nodes at each (a design of 1,000 nodes read 100
// times beside one of 100,000 read once), so that a slow spell of the
// machine falls on all sizes alike and no size gets more tries at a lucky
// reading than another. Per size the fastest round counts.
//
// The devices get the base links: a protocol that reaches nothing, so that
// what is timed is the design layer's own work.
#include "BaseDeviceLinks.h"
#include "BenchArguments.h"
#include "HRoot.h"
#include "UDesignGenerator.h"
#include "ULoggedProgress.h"
#include "UPrompts.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

#include <time.h>

namespace {

// A benchmark asks nobody anything: a failed read is printed.
class PrintedPrompts : public UPrompts
{
public:
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return QString(); }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        QTextStream(stderr) << title << ": " << text << "\n";
    }
    bool question(QWidget*, const QString&, const QString&) override { return false; }
    void message(QWidget*, const QString&, const QString&) override {}
    void about(QWidget*, const QString&, const QString&) override {}
    bool askMobileAddress(QHostAddress&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    std::unique_ptr<UProgress> progress(QWidget*, const QString& label, const QString&, qint64 maximum) override
    {
        return std::make_unique<ULoggedProgress>(label, maximum);
    }
};

// Only the benchmark's own lines reach the terminal.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        QTextStream(stderr) << message << "\n";
}

struct Case
{
    const char* name;
    UDesignGenerator::Shape shape;
    bool secondRead;
};

const Case Cases[] = {
    { "first read", UDesignGenerator::Shape::Spread, false },
    { "second read into the same tree", UDesignGenerator::Shape::Spread, true },
    { "one device of that many blocks, first read", UDesignGenerator::Shape::OneDevice, false },
    { "one device of that many blocks, second read", UDesignGenerator::Shape::OneDevice, true },
    { "panel list of that many targets, first read", UDesignGenerator::Shape::PanelTargets, false },
    { "panel list of that many targets, second read", UDesignGenerator::Shape::PanelTargets, true },
};

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The time of the read the case measures, in ms; negative when the design
// was not read.
double timeRead(const QString& path, bool secondRead)
{
    auto root = std::make_unique<HRoot>();
    if (secondRead && !root->loadDesignFile(path, false, nullptr))
        return -1;
    const double start = threadCpuMs();
    if (!root->loadDesignFile(path, secondRead, nullptr))
        return -1;
    const double ms = threadCpuMs() - start;
    return root->childCount() > 0 ? ms : -1;
}

struct Size
{
    int nodes = 0;
    QString path;
    // Reads per round.
    int reads = 1;
    // Fastest round so far, ms per read; negative before the first.
    double bestMs = -1;
};

// One round's reads of one size; false when a read failed.
bool readRound(Size& size, bool secondRead)
{
    double total = 0;
    for (int i = 0; i < size.reads; ++i) {
        const double ms = timeRead(size.path, secondRead);
        if (ms < 0) {
            QTextStream(stderr) << "the design of " << size.nodes << " nodes was not read\n";
            return false;
        }
        total += ms;
    }
    const double perRead = total / size.reads;
    if (size.bestMs < 0 || perRead < size.bestMs)
        size.bestMs = perRead;
    return true;
}

bool runCase(const Case& run, const std::vector<int>& sizes, int rounds, const QTemporaryDir& folder,
             QTextStream& out)
{
    out << "\n" << run.name << "\n   nodes    read ms   us/node   (CPU time)\n";
    out.flush();
    const int largest = *std::max_element(sizes.begin(), sizes.end());
    std::vector<Size> measured;
    for (int nodes : sizes) {
        Size size;
        size.nodes = nodes;
        size.path = folder.filePath(QStringLiteral("design-%1-%2.mvt").arg(int(run.shape)).arg(nodes));
        size.reads = std::max(1, largest / nodes);
        if (!UDesignGenerator::write(size.path, nodes, run.shape)) {
            QTextStream(stderr) << "cannot write a design of " << nodes << " nodes\n";
            return false;
        }
        measured.push_back(size);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Size& size : measured) {
            if (!readRound(size, run.secondRead))
                return false;
        }
    }
    for (const Size& size : measured) {
        out << qSetFieldWidth(8) << size.nodes << qSetFieldWidth(0) << "  " << qSetFieldWidth(9)
            << QString::number(size.bestMs, 'f', 2) << qSetFieldWidth(0) << "  " << qSetFieldWidth(8)
            << QString::number(size.bestMs * 1000.0 / size.nodes, 'f', 2) << qSetFieldWidth(0) << "\n";
    }
    if (measured.size() > 1) {
        const double first = measured.front().bestMs * 1000.0 / measured.front().nodes;
        const double last = measured.back().bestMs * 1000.0 / measured.back().nodes;
        out << "time per node at " << measured.back().nodes << " nodes / at " << measured.front().nodes
            << " nodes: " << QString::number(last / first, 'f', 2) << "\n";
    }
    out.flush();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    BenchArguments arguments(QStringLiteral("bench_designreader"), QStringLiteral(R"(
Reads generated designs of each size with the program's design reader and
prints, per case, the CPU time of one read (ms) and per node (us), and the
time per node at the last size divided by that at the first: near 1 when
reading is linear in the size. The cases: a first read; a second read into
the tree the first left; one device of that many blocks, read once and
twice; one panel list of that many targets, read once and twice. Each
round reads every size with about as many nodes; per size the fastest round
counts.)"));
    arguments.addOption(QStringLiteral("rounds"), QStringLiteral("rounds of reads; per size the fastest counts"), 5);
    arguments.setNumbers(QStringLiteral("nodes"), QStringLiteral("sizes of the designs, in nodes"),
                         { 1000, 10000, 100000 });
    arguments.readOrExit(argc, argv);

    QCoreApplication application(argc, argv);
    qInstallMessageHandler(quietDebug);
    PrintedPrompts prompts;
    UPrompts::setInstance(&prompts);
    sra::test::BaseDeviceLinks links;
    UDeviceLinks::setInstance(&links);

    const QList<int> given = arguments.numbers();
    const std::vector<int> sizes(given.begin(), given.end());
    const int rounds = arguments.option(QStringLiteral("rounds"));

    QTemporaryDir folder;
    QTextStream out(stdout);
    bool ok = true;
    for (const Case& run : Cases)
        ok = runCase(run, sizes, rounds, folder, out) && ok;
    UDeviceLinks::setInstance(nullptr);
    UPrompts::setInstance(nullptr);
    return ok ? 0 : 1;
}
