/*
 * Queues devices and starts each through the callback given at construction, in turns run by a
 * single-shot zero-interval timer; startTurn() drains the queue and reports its progress through
 * started and finished.
 */
#include "MDeviceStarter.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

MDeviceStarter::MDeviceStarter(StartDevice startDevice, QObject* parent)
    : QObject(parent)
    , m_startDevice(std::move(startDevice))
{
    m_nextTurn.setSingleShot(true);
    // An interval of 0 runs each turn when control is next back in the event loop, so the window
    // is served between turns.
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &MDeviceStarter::startTurn);
}

void MDeviceStarter::start(const QList<HChassis*>& devices)
{
    for (HChassis* pDevice : devices) {
        // A device already waiting keeps its place and is not queued twice.
        if (!isWaiting(pDevice))
            m_waiting.append(pDevice);
    }
    // A turn already pending is not restarted, so several calls before it still make only one
    // turn.
    if (isStarting() && !m_nextTurn.isActive())
        m_nextTurn.start();
}

void MDeviceStarter::cancel()
{
    m_waiting.clear();
    m_nextTurn.stop();
}

bool MDeviceStarter::isWaiting(const HChassis* pDevice) const
{
    return std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                       [pDevice](const QPointer<HChassis>& pWaiting) { return pWaiting == pDevice; });
}

void MDeviceStarter::startTurn()
{
    QElapsedTimer turn;
    turn.start();
    QList<HChassis*> startedNow;
    // A device's start may run events (a box, a nested loop) and cancel or
    // add to what waits: each is taken off the list before it starts.
    while (!m_waiting.isEmpty() && (startedNow.isEmpty() || turn.elapsed() < m_turnBudgetMs)) {
        const QPointer<HChassis> pDevice = m_waiting.takeFirst();
        if (!pDevice)
            continue;
        m_startDevice(pDevice);
        // Checked again: the start may have deleted the device, which is then left out of the
        // started list.
        if (pDevice)
            startedNow.append(pDevice);
    }
    if (!m_waiting.isEmpty())
        m_nextTurn.start();
    if (!startedNow.isEmpty())
        emit started(startedNow);
    if (m_waiting.isEmpty())
        emit finished();
}
