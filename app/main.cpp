#include "MDeviceLinks.h"
#include "MainWindow.h"
#include "SraLog.h"
#include "UQtPrompts.h"

#include <QApplication>
#include <QDebug>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The services that the code below the shell calls, installed first so
    // that they outlive the window.
    UQtPrompts prompts;
    UPrompts::setInstance(&prompts);
    MDeviceLinks deviceLinks;
    UDeviceLinks::setInstance(&deviceLinks);
    MainWindow window;
    if (!window.hasBridge()) {
        // The bridge is compiled in: failing to create it is a build fault.
        qCCritical(lcApp) << "The QML bridge could not be created; see the QML errors above.";
        return 1;
    }
    window.init();
    window.show();
    return application.exec();
}
