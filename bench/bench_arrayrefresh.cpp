// A loudspeaker array's card refreshed over loopback from a fake array that
// answers every request so many milliseconds late (what it prints: its
// --help, in main).
#include "ArrayHealthScript.h"
#include "ArrayLink.h"
#include "BenchArguments.h"
#include "BenchPlatform.h"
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

// Per delay, unless the command line says otherwise.
constexpr int kRefreshes = 3;
// Printed beside the datagrams each refresh wrote, and multiplied by the delay to give the
// expected duration: at 600 ms, 9 × 600 / 1000 gives 5.4 s.
constexpr int kRequestsPerRefresh = 9;

// Runs a local event loop until the device signals its data ready, and returns whether that signal
// came.
bool refresh(DeviceStatusInterfaceObject& device)
{
    QEventLoop loop;
    bool done = false;
    // Connected before the request so that an answer emitted at once is not missed; with the loop
    // as context, the connection goes when refresh returns.
    QObject::connect(&device, &DeviceStatusInterfaceObject::interfaceObjectDataReady, &loop, [&] {
        done = true;
        loop.quit();
    });
    device.requestData();
    // A signal emitted inside requestData has already quit a loop that was not yet running, so
    // entering the loop then would never end.
    if (!done)
        loop.exec();
    return done;
}

} // namespace

int main(int argc, char* argv[])
{
    BenchArguments arguments(QStringLiteral("bench_arrayrefresh"), QStringLiteral(R"(
Refreshes a loudspeaker array's card (three modules, healthy) from a fake
array on loopback that answers every request 0 ms, 600 ms, 1.5 s and 4 s
late, the given number of times per delay. Prints per refresh: the delay,
the datagrams the refresh wrote against the requests it made (nine), the
time it took in s against the requests times the delay, and the card's
state. A slow array that answers every request gets about one write per
request from the second refresh on. Draws offscreen unless QT_QPA_PLATFORM
names a platform.)"));
    arguments.setNumbers(QStringLiteral("refreshes"), QStringLiteral("refreshes per delay"), { kRefreshes },
                         BenchArguments::Count::One);
    arguments.readOrExit(argc, argv);
    // Runs before QGuiApplication, which picks its platform when it is constructed.
    BenchPlatform::offscreenUnlessNamed();
    QGuiApplication application(argc, argv);
    const int refreshes = arguments.numbers().constFirst();
    // Keeps the bench's files out of the user's own standard locations.
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    QTextStream out(stdout);
    out << "delay   refresh  datagrams (requests)  time    (requests x delay)  state\n";
    for (int delayMs : { 0, 600, 1500, 4000 }) {
        sra::test::ArrayLink link;
        sra::test::ArrayHealthScript::healthy(3).applyTo(link.array);
        link.array.setReplyDelayMs(delayMs);
        // One device per delay, so every round after the first refreshes a device that has already
        // refreshed once.
        std::unique_ptr<DeviceStatusInterfaceObject> pDevice(
            DeviceStatusObjectFactory::create(QStringLiteral("LDQ57V")));
        pDevice->setTitle(QStringLiteral("Array"));
        pDevice->setChannel(&link.protocol);
        for (int round = 1; round <= refreshes; ++round) {
            // Clears the array's datagrams so the count printed below holds only this refresh's
            // writes.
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
            // Flushes each line so a row appears as its round ends: at 4000 ms a refresh is
            // expected to take 9 × 4 = 36 s.
            out.flush();
        }
    }
    return 0;
}
