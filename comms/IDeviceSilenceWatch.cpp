#include "IDeviceSilenceWatch.h"

IDeviceSilenceWatch::IDeviceSilenceWatch(int boundMs, QObject* pParent) : QObject(pParent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(boundMs);
    connect(&m_timer, &QTimer::timeout, this, &IDeviceSilenceWatch::onTimeout);
}

void IDeviceSilenceWatch::linkMade()
{
    m_linkUp = true;
    m_timer.stop();
}

void IDeviceSilenceWatch::linkLost()
{
    m_linkUp = false;
    m_timer.stop();
}

// From now on the device's silence counts, until it sends anything at all.
void IDeviceSilenceWatch::noteAsked(const QByteArray& expectedReply, const QByteArray& probeReply)
{
    if (m_linkUp && expectedReply != probeReply && !m_timer.isActive())
        m_timer.start();
}

void IDeviceSilenceWatch::onTimeout()
{
    if (m_linkUp)
        emit silenceBoundPassed();
}
