// Reads generated designs of growing size and prints the reading time per
// node, to show that reading stays linear in the size of the design.
//
//   bench_designreader [nodes ...]      (default: 1000 10000 100000)
#include "HRoot.h"
#include "UDesignGenerator.h"
#include "ULoggedProgress.h"
#include "UPrompts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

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

struct Run
{
    double readMs = 0;
    double pruneMs = 0;
    int children = 0;
};

Run readOnce(const QString& path)
{
    Run run;
    auto root = std::make_unique<HRoot>();
    QElapsedTimer timer;
    timer.start();
    if (!root->loadDesignFile(path, false, nullptr))
        return run;
    run.readMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    root->deleteUnselected();
    run.pruneMs = timer.nsecsElapsed() / 1e6;
    run.children = root->childCount();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    qInstallMessageHandler(quietDebug);
    PrintedPrompts prompts;
    UPrompts::setInstance(&prompts);

    std::vector<int> sizes;
    for (const QString& argument : application.arguments().mid(1))
        sizes.push_back(argument.toInt());
    if (sizes.empty())
        sizes = { 1000, 10000, 100000 };

    QTemporaryDir folder;
    QTextStream out(stdout);
    out << "nodes      read ms   prune ms   us/node (read)   us/node (read+prune)\n";
    double firstPerNode = 0;
    double lastPerNode = 0;
    for (int nodes : sizes) {
        const QString path = folder.filePath(QStringLiteral("design-%1.mvt").arg(nodes));
        if (nodes < 1 || !UDesignGenerator::write(path, nodes)) {
            QTextStream(stderr) << "cannot write a design of " << nodes << " nodes\n";
            return 1;
        }
        // Each size is read about a million nodes' worth (at least three
        // times); the fastest run counts.
        const int repeats = std::max(3, 1000000 / nodes);
        Run best;
        best.readMs = -1;
        for (int i = 0; i < repeats; ++i) {
            const Run run = readOnce(path);
            if (run.children == 0) {
                QTextStream(stderr) << "the design of " << nodes << " nodes was not read\n";
                return 1;
            }
            if (best.readMs < 0 || run.readMs + run.pruneMs < best.readMs + best.pruneMs)
                best = run;
        }
        const double perNode = best.readMs * 1000.0 / nodes;
        const double perNodeWithPrune = (best.readMs + best.pruneMs) * 1000.0 / nodes;
        if (firstPerNode == 0)
            firstPerNode = perNode;
        lastPerNode = perNode;
        out << qSetFieldWidth(6) << nodes << qSetFieldWidth(0) << "  " << qSetFieldWidth(9)
            << QString::number(best.readMs, 'f', 2) << qSetFieldWidth(0) << "  " << qSetFieldWidth(9)
            << QString::number(best.pruneMs, 'f', 2) << qSetFieldWidth(0) << "  " << qSetFieldWidth(15)
            << QString::number(perNode, 'f', 2) << qSetFieldWidth(0) << "  " << qSetFieldWidth(21)
            << QString::number(perNodeWithPrune, 'f', 2) << qSetFieldWidth(0) << "\n";
        out.flush();
    }
    if (sizes.size() > 1)
        out << "time per node, largest size / first size: " << QString::number(lastPerNode / firstPerNode, 'f', 2)
            << "\n";
    UPrompts::setInstance(nullptr);
    return 0;
}
