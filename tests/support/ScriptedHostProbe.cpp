#include "ScriptedHostProbe.h"

#include <QTimer>

namespace sra::test {

ScriptedHostProbe::ScriptedHostProbe(bool reachableHost)
    : reachable(reachableHost)
{
}

bool ScriptedHostProbe::start(const QString& host)
{
    if (m_running)
        return false;
    m_running = true;
    probedHosts.append(host);
    QTimer::singleShot(0, this, [this] {
        m_running = false;
        emit finished(reachable);
    });
    return true;
}

} // namespace sra::test
