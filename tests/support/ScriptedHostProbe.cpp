/*
 * Answers host checks as scripted, one check at a time, recording each host asked about.
 */
#include "ScriptedHostProbe.h"

#include <QTimer>

namespace sra::test {

ScriptedHostProbe::ScriptedHostProbe(bool reachableHost)
    : reachable(reachableHost)
{
}

bool ScriptedHostProbe::start(const QString& host)
{
    // A start while a check runs is refused and not recorded.
    if (m_running)
        return false;
    m_running = true;
    probedHosts.append(host);
    if (!holdAnswers)
        QTimer::singleShot(0, this, &ScriptedHostProbe::answer);
    return true;
}

void ScriptedHostProbe::answer()
{
    // With no check running this does nothing, so a check answers at most once.
    if (!m_running)
        return;
    m_running = false;
    emit finished(reachable);
}

} // namespace sra::test
