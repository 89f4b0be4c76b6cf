// A loudspeaker array's card refreshed three times over loopback, from a
// fake array that answers every request so many milliseconds late: the
// datagrams each refresh writes against the requests it makes (nine for a
// healthy array of three modules), and how long it takes against their
// number times the delay.
#include "ArrayHealthScript.h"
#include "ArrayLink.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

namespace {

constexpr int kRefreshes = 3;
constexpr int kRequestsPerRefresh = 9;

bool refresh(DeviceStatusInterfaceObject& device)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(&device, &DeviceStatusInterfaceObject::interfaceObjectDataReady, &loop, [&] {
        done = true;
        loop.quit();
    });
    device.requestData();
    if (!done)
        loop.exec();
    return done;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    QTextStream out(stdout);
    out << "delay   refresh  datagrams (requests)  time    (requests x delay)  state\n";
    for (int delayMs : { 0, 600, 1500, 4000 }) {
        sra::test::ArrayLink link;
        sra::test::ArrayHealthScript::healthy(3).applyTo(link.array);
        link.array.setReplyDelayMs(delayMs);
        std::unique_ptr<DeviceStatusInterfaceObject> pDevice(
            DeviceStatusObjectFactory::create(QStringLiteral("LDQ57V")));
        pDevice->setTitle(QStringLiteral("Array"));
        pDevice->setChannel(&link.protocol);
        for (int round = 1; round <= kRefreshes; ++round) {
            link.array.clearDatagrams();
            QElapsedTimer timer;
            timer.start();
            refresh(*pDevice);
            out << QStringLiteral("%1 ms  %2        %3        (%4)          %5 s  (%6 s)             %7\n")
                       .arg(delayMs, 4)
                       .arg(round)
                       .arg(link.array.datagramCount(), 2)
                       .arg(kRequestsPerRefresh)
                       .arg(timer.elapsed() / 1000.0, 5, 'f', 1)
                       .arg(kRequestsPerRefresh * delayMs / 1000.0, 4, 'f', 1)
                       .arg(pDevice->networkStateText());
            out.flush();
        }
    }
    return 0;
}
