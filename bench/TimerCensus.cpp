/*
 * Counts timer events through an application-wide event filter, installed by the constructor and
 * removed by the destructor. Each count is keyed by a class name and, for a QTimer, its interval.
 */
#include "TimerCensus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

TimerCensus::TimerCensus()
{
    QCoreApplication::instance()->installEventFilter(this);
}

TimerCensus::~TimerCensus()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TimerCensus::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::Timer)
        return false;
    const auto* pTimer = qobject_cast<QTimer*>(pWatched);
    // A 1 ms QTimer parented to a QDialog counts as "QDialog (1 ms)".
    const QObject* pOwner = pTimer && pWatched->parent() ? pWatched->parent() : pWatched;
    QString owner = QString::fromLatin1(pOwner->metaObject()->className());
    // A timer without parent is known by its interval.
    if (pTimer)
        owner += QStringLiteral(" (%1 ms)").arg(pTimer->interval());
    ++m_counts[owner];
    // Returning false lets every event still reach its timer.
    return false;
}
