#include "WCallClock.h"

#include <chrono>

namespace {

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

WCallClock::WCallClock(QObject* parent)
    : QObject(parent)
    , m_clock(steadyMilliseconds)
    , m_timer(this)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WCallClock::tick);
}

void WCallClock::start()
{
    m_startMs = m_clock();
    tick();
}

void WCallClock::stop()
{
    m_timer.stop();
}

// Shows the whole seconds elapsed and wakes again when the next one begins,
// counted from the call's start and not from this tick: a tick that comes
// early or late neither shows a second twice nor skips one.
void WCallClock::tick()
{
    const qint64 elapsedMs = qMax<qint64>(0, m_clock() - m_startMs);
    emit timeShown(format(elapsedMs / SecondMs));
    m_timer.start(int(SecondMs - elapsedMs % SecondMs));
}

QString WCallClock::format(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return minutesAndSeconds;
    return QString::number(hours) + QLatin1Char(':') + minutesAndSeconds;
}
