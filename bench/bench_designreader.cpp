// Reads generated designs of growing size and prints the reading time per
// node, to show that reading stays linear in the size of the design: a
// first read, a second read of the same design into the tree the first one
// left (every node matched with its counterpart), one device of that many
// blocks read once and twice, and one panel list whose targets are that
// many parameter sets. The last line of each case divides the time per node
// at the largest size by that at the first.
//
// The time is the reading thread's CPU time, which on a shared machine is
// far steadier than the wall clock; the reader runs on that one thread.
//
//   bench_designreader [nodes ...]      (default: 1000 10000 100000)
#include "HRoot.h"
#include "MDeviceLinks.h"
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

bool runCase(const Case& run, const std::vector<int>& sizes, const QTemporaryDir& folder, QTextStream& out)
{
    out << "\n" << run.name << "\n   nodes    read ms   us/node   (CPU time)\n";
    double firstPerNode = 0;
    double lastPerNode = 0;
    for (int nodes : sizes) {
        const QString path = folder.filePath(QStringLiteral("design-%1-%2.mvt").arg(int(run.shape)).arg(nodes));
        if (nodes < 1 || !UDesignGenerator::write(path, nodes, run.shape)) {
            QTextStream(stderr) << "cannot write a design of " << nodes << " nodes\n";
            return false;
        }
        // Each size is read about half a million nodes' worth, at least
        // five times; the fastest read counts.
        const int repeats = std::max(5, 500000 / nodes);
        double best = -1;
        for (int i = 0; i < repeats; ++i) {
            const double ms = timeRead(path, run.secondRead);
            if (ms < 0) {
                QTextStream(stderr) << "the design of " << nodes << " nodes was not read\n";
                return false;
            }
            if (best < 0 || ms < best)
                best = ms;
        }
        const double perNode = best * 1000.0 / nodes;
        if (firstPerNode == 0)
            firstPerNode = perNode;
        lastPerNode = perNode;
        out << qSetFieldWidth(8) << nodes << qSetFieldWidth(0) << "  " << qSetFieldWidth(9)
            << QString::number(best, 'f', 2) << qSetFieldWidth(0) << "  " << qSetFieldWidth(8)
            << QString::number(perNode, 'f', 2) << qSetFieldWidth(0) << "\n";
        out.flush();
    }
    if (sizes.size() > 1)
        out << "time per node, largest size / first size: " << QString::number(lastPerNode / firstPerNode, 'f', 2)
            << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(quietDebug);
    PrintedPrompts prompts;
    UPrompts::setInstance(&prompts);
    // The devices get their protocols as in the program; nothing is sent
    // before a device goes online.
    MDeviceLinks links;
    UDeviceLinks::setInstance(&links);

    std::vector<int> sizes;
    for (const QString& argument : application.arguments().mid(1))
        sizes.push_back(argument.toInt());
    if (sizes.empty())
        sizes = { 1000, 10000, 100000 };

    QTemporaryDir folder;
    QTextStream out(stdout);
    bool ok = true;
    for (const Case& run : Cases)
        ok = runCase(run, sizes, folder, out) && ok;
    UDeviceLinks::setInstance(nullptr);
    UPrompts::setInstance(nullptr);
    return ok ? 0 : 1;
}
