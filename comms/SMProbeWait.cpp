#include "SMProbeWait.h"

void SMProbeWait::start()
{
    m_awaited = true;
    m_setsAheadOfProbe = m_unansweredSets;
    m_askedSinceProbe.clear();
}

bool SMProbeWait::end()
{
    const bool wasAwaited = m_awaited;
    m_awaited = false;
    m_setsAheadOfProbe.clear();
    m_askedSinceProbe.clear();
    return wasAwaited;
}

void SMProbeWait::noteAsked(const QString& key)
{
    if (m_awaited)
        m_askedSinceProbe.insert(key);
}

// A line of a parameter set ahead of the probe may answer that set, however
// often the parameter was asked for since.
bool SMProbeWait::noteLine(const QString& key)
{
    m_unansweredSets.remove(key);
    return m_awaited && m_askedSinceProbe.contains(key) && !m_setsAheadOfProbe.contains(key);
}
