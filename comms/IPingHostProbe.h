#ifndef IPINGHOSTPROBE_H
#define IPINGHOSTPROBE_H

#include "IHostProbe.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

// The host check through the system's ping: one echo request with a wait of
// one second ("ping -c 1 -W 1 <host>"); the host is reachable when ping
// exits normally with status 0. A ping that cannot be started gives no
// verdict and counts as reachable, so that nothing is written because of it.
class IPingHostProbe : public IHostProbe
{
    Q_OBJECT

public:
    // program: the ping to run, replaceable so that its verdicts can be
    // checked without the network.
    explicit IPingHostProbe(const QString& program = QStringLiteral("ping"));
    ~IPingHostProbe() override;

    bool start(const QString& host) override;
    bool isRunning() const override;

    static QStringList arguments(const QString& host);
    // A ping that has not ended by then is stopped and the host counts as
    // unreachable.
    static constexpr int MaxRunMs = 5000;

private:
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onErrorOccurred(QProcess::ProcessError error);
    void report(bool reachable);

    QString m_program;
    QProcess m_process;
    QTimer m_limit;
    bool m_running = false;
};

#endif // IPINGHOSTPROBE_H
