/*
 * Runs ping as a child process whose exit gives the verdict, with a timer that kills it after
 * MaxRunMs. Normal finishes, kills and start failures all pass through report. Because report is
 * guarded by m_running, finished is emitted once per accepted start.
 */
#include "IPingHostProbe.h"

#include "SraLog.h"

#include <QDebug>

IPingHostProbe::IPingHostProbe(const QString& program)
    : m_program(program)
{
    // Output and errors are merged into one channel, which is read and discarded when ping ends.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_limit.setSingleShot(true);
    m_limit.setInterval(MaxRunMs);
    connect(&m_process, &QProcess::finished, this, &IPingHostProbe::onFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &IPingHostProbe::onErrorOccurred);
    // A killed ping ends in finished with a crash exit status, which onFinished reports as
    // unreachable.
    connect(&m_limit, &QTimer::timeout, this, [this] { m_process.kill(); });
}

IPingHostProbe::~IPingHostProbe()
{
    // Disconnected first, so that killing the process here cannot call onFinished and emit on an
    // object being destroyed.
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits at most one second for the killed process.
        m_process.waitForFinished(1000);
    }
}

QStringList IPingHostProbe::arguments(const QString& host)
{
    return { QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"), host };
}

bool IPingHostProbe::start(const QString& host)
{
    if (m_running)
        return false;
    // Set before the process starts, so that report still emits finished should the start failure
    // be signalled from within start.
    m_running = true;
    qCDebug(lcComms) << "Host check:" << m_program << arguments(host);
    m_limit.start();
    m_process.start(m_program, arguments(host), QIODevice::ReadOnly);
    return true;
}

bool IPingHostProbe::isRunning() const
{
    return m_running;
}

void IPingHostProbe::onFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // The merged output is drained and ignored; only the exit status matters.
    m_process.readAll();
    report(exitStatus == QProcess::NormalExit && exitCode == 0);
}

void IPingHostProbe::onErrorOccurred(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // a crash or a stop ends in finished as well
    qCWarning(lcComms) << "Host check not possible:" << m_process.errorString();
    // Counts as reachable, so a missing ping never makes the client write a probe.
    report(true);
}

void IPingHostProbe::report(bool reachable)
{
    // A second report for the same start, such as an error followed by finished, is ignored.
    if (!m_running)
        return;
    m_running = false;
    m_limit.stop();
    emit finished(reachable);
}
