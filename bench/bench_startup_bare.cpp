// The yardstick bench_startup starts beside the program (what it prints:
// its --help, in main).
#include "BenchArguments.h"
#include "ProcessUsage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QTextStream>

int main(int argc, char** argv)
{
    // The clock starts before arguments are read and the application is built, so the printed time
    // covers all of main up to the first frame.
    QElapsedTimer clock;
    clock.start();
    BenchArguments arguments(QStringLiteral("bench_startup_bare"), QStringLiteral(R"(
A bare Qt Quick window (one rectangle in a QQuickView, 282 x 502): the
yardstick bench_startup starts beside the program. Prints the microseconds
from the start of main to its first frame and its resident bytes then, on
one line, and quits.)"));
    arguments.readOrExit(argc, argv);
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The QML is given inline as a data URL, so no file is read before the window can draw.
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Rectangle { color: \"white\" }")));
    view.resize(282, 502);
    // With a single-shot connection, only the first swapped frame prints and quits. Nanoseconds
    // are divided into microseconds, e.g. 412345678 ns prints 412345.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &application, [&] {
        QTextStream(stdout) << clock.nsecsElapsed() / 1000 << " " << ProcessUsage::residentBytes() << "\n";
        application.quit();
    }, Qt::SingleShotConnection);
    view.show();
    return application.exec();
}
