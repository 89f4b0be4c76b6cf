/*
 * Switches the line block's transform between a status query and a caller query. start asks for
 * the caller and runs the timer, and each toggle tick turns an outstanding caller query back into
 * a status query. Once the caller is known or MaxToggles is reached, the status query stays. stop
 * and askStatus go back to status at once.
 */
#include "WCallerQuery.h"

#include "TTransform.h"

namespace {

// The index2 values written into the transform for the two queries.
constexpr int StatusQuery = 1;
constexpr int CallerQuery = 2;

} // namespace

WCallerQuery::WCallerQuery(TransformSource transform, CallerKnown isCallerKnown, QObject* parent)
    : QObject(parent)
    , m_transform(std::move(transform))
    , m_isCallerKnown(std::move(isCallerKnown))
    , m_timer(this)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &WCallerQuery::toggle);
}

void WCallerQuery::start()
{
    setQueryPair(CallerQuery);
    m_timer.start();
    // Each start gives the toggle its full count again.
    m_toggleCount = 0;
}

void WCallerQuery::stop()
{
    m_timer.stop();
    setQueryPair(StatusQuery);
}

void WCallerQuery::askStatus()
{
    setQueryPair(StatusQuery);
}

// A query that got no answer by the next tick is given up.
void WCallerQuery::toggle()
{
    TTransform* pTransform = m_transform();
    if (!pTransform)
        return;
    // A caller query is still set, so return to status and give that a tick.
    if (pTransform->getIndex2() != StatusQuery) {
        setQueryPair(StatusQuery);
        if (m_toggleCount >= MaxToggles)
            m_timer.stop();
        return;
    }
    // A known caller keeps the status query and spends no count.
    if (m_isCallerKnown())
        return;
    if (m_toggleCount >= MaxToggles) {
        m_timer.stop();
        return;
    }
    setQueryPair(CallerQuery);
    ++m_toggleCount;
}

void WCallerQuery::setQueryPair(int index2)
{
    // Index1 is set to 0 each time; without a transform nothing changes.
    if (TTransform* pTransform = m_transform())
        pTransform->setIndices(0, index2, false);
}
