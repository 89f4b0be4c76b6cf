// The program started as its main function starts it, up to the first frame
// of its panel view. Prints the microseconds from the start of main to that
// frame and its resident bytes then, and quits. Run by bench_startup.
#include "MProgram.h"
#include "MainWindow.h"
#include "ProcessUsage.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    MProgram program;
    QObject::connect(program.window().view(), &QQuickWindow::frameSwapped, &application, [&] {
        QTextStream(stdout) << clock.nsecsElapsed() / 1000 << " " << ProcessUsage::residentBytes() << "\n";
        application.quit();
    }, Qt::SingleShotConnection);
    if (!program.start())
        return 1;
    return application.exec();
}
