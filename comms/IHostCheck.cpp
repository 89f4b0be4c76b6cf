/*
 * Times a single-shot host check; on timeout it starts the probe and notes the connection number
 * it started on. When the probe finishes unreachable while that number is unchanged,
 * hostUnreachable is emitted. The next check is timed only while the client has a socket open, so
 * checks repeat for as long as a socket stays open.
 */
#include "IHostCheck.h"

#include "IHostProbe.h"
#include "SraLog.h"

#include <QDebug>

#include <utility>

IHostCheck::IHostCheck(int intervalMs, QObject* pParent)
    : QObject(pParent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &IHostCheck::onTimeout);
}

IHostCheck::~IHostCheck() = default;

void IHostCheck::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_timer.stop();
}

void IHostCheck::setProbe(std::unique_ptr<IHostProbe> pProbe)
{
    // Assigning destroys any previous probe, which drops its connections with it.
    m_pProbe = std::move(pProbe);
    if (m_pProbe)
        connect(m_pProbe.get(), &IHostProbe::finished, this, &IHostCheck::onProbeFinished);
}

void IHostCheck::start()
{
    if (m_enabled && !m_timer.isActive())
        m_timer.start();
}

void IHostCheck::restart()
{
    if (m_enabled)
        m_timer.start();
}

void IHostCheck::onTimeout()
{
    // A probe still running is not started twice; that timeout is simply lost, and the next check
    // is timed when it finishes.
    if (!m_enabled || !m_pProbe || m_pProbe->isRunning())
        return;
    if (m_pProbe->start(m_host))
        m_probedConnection = m_connectionsMade;
}

void IHostCheck::onProbeFinished(bool reachable)
{
    if (!m_enabled)
        return;
    // Example: a probe started on connection 3 finishes after noteConnectionMade made it 4, so
    // nothing is reported.
    if (!reachable && m_probedConnection == m_connectionsMade) {
        qCDebug(lcComms) << "Host unreachable:" << m_host;
        emit hostUnreachable();
    }
    if (m_socketOpen)
        m_timer.start();
}
