// A bare Qt Quick window: one rectangle in a QQuickView. Prints the
// microseconds from the start of main to its first frame and its resident
// bytes then, and quits. Run by bench_startup as the yardstick.
#include "ProcessUsage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QTextStream>

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; Rectangle { color: \"white\" }")));
    view.resize(282, 502);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &application, [&] {
        QTextStream(stdout) << clock.nsecsElapsed() / 1000 << " " << ProcessUsage::residentBytes() << "\n";
        application.quit();
    }, Qt::SingleShotConnection);
    view.show();
    return application.exec();
}
