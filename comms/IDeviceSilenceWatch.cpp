#include "IDeviceSilenceWatch.h"

IDeviceSilenceWatch::IDeviceSilenceWatch(int boundMs, QObject* pParent) : QObject(pParent)
{
    m_timer.setSingleShot(true);
    m_keepAlive.setSingleShot(true);
    setBoundMs(boundMs);
    connect(&m_timer, &QTimer::timeout, this, &IDeviceSilenceWatch::onTimeout);
    connect(&m_keepAlive, &QTimer::timeout, this, &IDeviceSilenceWatch::onKeepAliveTimeout);
}

void IDeviceSilenceWatch::setBoundMs(int ms)
{
    m_boundMs = ms;
    m_keepAlive.setInterval(ms / 2);
}

void IDeviceSilenceWatch::linkMade()
{
    m_linkUp = true;
    m_silent = false;
    m_timer.stop();
    restartKeepAlive();
}

void IDeviceSilenceWatch::linkLost()
{
    m_linkUp = false;
    m_silent = false;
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
        m_timer.start(m_boundMs);
    restartKeepAlive();
}

void IDeviceSilenceWatch::noteHeard()
{
    ++m_heardCount;
    m_silent = false;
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
    if (!m_linkUp)
        return;
    m_silent = true;
    emit silenceBoundPassed();
}

// The silence has lasted half the bound already: the device has the other
// half to answer the keep-alive, so that it is let go a bound after it
// last said anything.
void IDeviceSilenceWatch::onKeepAliveTimeout()
{
    if (!m_linkUp || !m_keepAliveEnabled)
        return;
    if (!m_timer.isActive())
        m_timer.start(m_boundMs - m_keepAlive.interval());
    emit keepAliveDue();
}
