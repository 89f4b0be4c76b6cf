// The program as bench_startup starts it (what it prints: its --help, in
// main).
#include "BenchArguments.h"
#include "MProgram.h"
#include "MainWindow.h"
#include "ProcessUsage.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Started before the arguments, QApplication and MProgram, so their construction counts toward
    // the printed time.
    QElapsedTimer clock;
    clock.start();
    BenchArguments arguments(QStringLiteral("bench_startup_program"), QStringLiteral(R"(
The program started as its main starts it, up to the first frame of its
panel view, as bench_startup starts it beside a bare window. Prints the
microseconds from the start of main to that frame and its resident bytes
then, on one line, and quits.)"));
    arguments.readOrExit(argc, argv);
    QApplication application(argc, argv);
    MProgram program;
    // Connected before start(), so the view's first frame cannot pass unseen. Single-shot, so only
    // that frame prints and quits.
    QObject::connect(program.window().view(), &QQuickWindow::frameSwapped, &application, [&] {
        QTextStream(stdout) << clock.nsecsElapsed() / 1000 << " " << ProcessUsage::residentBytes() << "\n";
        application.quit();
    }, Qt::SingleShotConnection);
    // A program that fails to start exits with 1 before the event loop, printing nothing.
    if (!program.start())
        return 1;
    return application.exec();
}
