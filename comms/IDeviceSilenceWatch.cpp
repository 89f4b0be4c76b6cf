#include "IDeviceSilenceWatch.h"

IDeviceSilenceWatch::IDeviceSilenceWatch(int boundMs, QObject* pParent) : QObject(pParent)
{
    m_timer.setSingleShot(true);
    m_keepAlive.setSingleShot(true);
    setBoundMs(boundMs);
    connect(&m_timer, &QTimer::timeout, this, &IDeviceSilenceWatch::onTimeout);
    connect(&m_keepAlive, &QTimer::timeout, this, &IDeviceSilenceWatch::onKeepAliveTimeout);
}

// A keep-alive asked at half the bound leaves the device the other half to
// answer it before a device gone quiet is let go.
void IDeviceSilenceWatch::setBoundMs(int ms)
{
    m_timer.setInterval(ms);
    m_keepAlive.setInterval(ms / 2);
}

void IDeviceSilenceWatch::linkMade()
{
    m_linkUp = true;
    m_timer.stop();
    restartKeepAlive();
}

void IDeviceSilenceWatch::linkLost()
{
    m_linkUp = false;
    m_timer.stop();
    m_keepAlive.stop();
}

void IDeviceSilenceWatch::setKeepAliveEnabled(bool enabled)
{
    m_keepAliveEnabled = enabled;
    restartKeepAlive();
}

// From now on the device's silence counts, until it sends anything at all.
void IDeviceSilenceWatch::noteAsked()
{
    if (m_linkUp && !m_timer.isActive())
        m_timer.start();
    restartKeepAlive();
}

void IDeviceSilenceWatch::noteHeard()
{
    m_timer.stop();
    restartKeepAlive();
}

void IDeviceSilenceWatch::restartKeepAlive()
{
    if (m_linkUp && m_keepAliveEnabled)
        m_keepAlive.start();
    else
        m_keepAlive.stop();
}

void IDeviceSilenceWatch::onTimeout()
{
    if (m_linkUp)
        emit silenceBoundPassed();
}

void IDeviceSilenceWatch::onKeepAliveTimeout()
{
    if (m_linkUp && m_keepAliveEnabled)
        emit keepAliveDue();
}
