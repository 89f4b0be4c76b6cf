// Start-up to the first frame: the program (bench_startup_program, which
// starts as the program's main does) against a bare Qt Quick window
// (bench_startup_bare), started in turns as new processes (what it prints:
// its --help, in main).

#include "BenchArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

struct Start
{
    double ms = 0;
    double residentMb = 0;
};

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// The process's own report is of main's start; the wall time from
// QProcess::start also counts loading the program and its libraries.
Start startOnce(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(program));
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            qFatal("%s drew no frame: %s", qPrintable(program), process.readAllStandardError().constData());
    }
    const double ms = double(clock.nsecsElapsed()) / 1.0e6;
    const QList<QByteArray> fields = process.readLine().trimmed().split(' ');
    process.waitForFinished(10000);
    return { ms, fields.value(1).toDouble() / (1024.0 * 1024.0) };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The platform both start on: the one the environment names; else xcb on
// the display, or offscreen without one, which is said, with why.
void choosePlatform(QProcessEnvironment& environment)
{
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        return;
    const bool display = environment.contains(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       display ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    if (display) {
        QTextStream(stderr) << "QT_QPA_PLATFORM is not set: starting on xcb, on display "
                            << environment.value(QStringLiteral("DISPLAY")) << ".\n";
    } else {
        QTextStream(stderr) << "QT_QPA_PLATFORM and DISPLAY are not set: starting offscreen, where no window "
                               "system takes part; run under Xvfb to count it.\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    BenchArguments arguments(QStringLiteral("bench_startup"), QStringLiteral(R"(
Starts the program (bench_startup_program, started as the program's main
starts it, up to the first frame of its panel view) and a bare Qt Quick
window (bench_startup_bare) in turns, each as a new process, one of each
first uncounted. Each time counts from the process started to the first
frame it reports. Prints the median time in ms and the median resident
memory at the first frame in MB of each, then the program's time and
memory over the bare window's (ratios; the median of the pairs' own time
ratios beside). Runs on the platform QT_QPA_PLATFORM names; without it on
xcb when DISPLAY is set, else offscreen, and says so on stderr.)"));
    arguments.setNumbers(QStringLiteral("pairs"), QStringLiteral("pairs of starts"), { 25 },
                         BenchArguments::Count::One);
    arguments.readOrExit(argc, argv);

    QCoreApplication application(argc, argv);
    const int pairs = arguments.numbers().constFirst();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString bare = folder + QStringLiteral("/bench_startup_bare");
    const QString program = folder + QStringLiteral("/bench_startup_program");

    // The program keeps settings: give it a home of its own.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    choosePlatform(environment);

    // One of each first, not counted: the disk cache warms.
    startOnce(bare, environment);
    startOnce(program, environment);
    std::vector<double> bareMs, programMs, bareMb, programMb, ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        // The order alternates, so neither always runs second.
        const bool bareFirst = pair % 2 == 0;
        const Start first = startOnce(bareFirst ? bare : program, environment);
        const Start second = startOnce(bareFirst ? program : bare, environment);
        const Start& b = bareFirst ? first : second;
        const Start& p = bareFirst ? second : first;
        bareMs.push_back(b.ms);
        programMs.push_back(p.ms);
        bareMb.push_back(b.residentMb);
        programMb.push_back(p.residentMb);
        ratios.push_back(p.ms / b.ms);
    }
    out() << "Start-up to the first frame on " << environment.value(QStringLiteral("QT_QPA_PLATFORM")) << ", median of "
          << pairs << " pairs\n";
    out() << qSetRealNumberPrecision(1) << Qt::fixed;
    out() << "  bare Qt Quick window: " << median(bareMs) << " ms, " << median(bareMb) << " MB resident\n";
    out() << "  program:              " << median(programMs) << " ms, " << median(programMb) << " MB resident\n";
    out() << qSetRealNumberPrecision(2);
    out() << "  program / bare: time " << median(programMs) / median(bareMs) << " (median of the pairs' ratios "
          << median(ratios) << "), memory " << median(programMb) / median(bareMb) << "\n";
    return 0;
}
