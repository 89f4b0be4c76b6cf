#ifndef SCRIPTEDHOSTPROBE_H
#define SCRIPTEDHOSTPROBE_H

#include "IHostProbe.h"

#include <QStringList>

namespace sra::test {

// A host check that answers as scripted, once the event loop runs, and
// records which hosts it was asked about.
class ScriptedHostProbe : public IHostProbe
{
    Q_OBJECT

public:
    explicit ScriptedHostProbe(bool reachable = true);

    bool start(const QString& host) override;
    bool isRunning() const override { return m_running; }

    bool reachable;
    // While set, a check answers only when answer() is called.
    bool holdAnswers = false;
    QStringList probedHosts;

    // Ends the running check with the scripted answer.
    void answer();

private:
    bool m_running = false;
};

} // namespace sra::test

#endif // SCRIPTEDHOSTPROBE_H
