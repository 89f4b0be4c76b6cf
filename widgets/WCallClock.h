#ifndef WCALLCLOCK_H
#define WCALLCLOCK_H

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The time of a call in progress: the whole seconds elapsed since the call
// started, read from a clock that never goes back and shown as "mm:ss" at
// each new second.
class WCallClock : public QObject
{
    Q_OBJECT

public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    static constexpr int SecondMs = 1000;

    explicit WCallClock(QObject* parent = nullptr);

    // Starts counting from now and shows "00:00".
    void start();
    void stop();
    // Shows the time elapsed and waits for the next second.
    void tick();

    QTimer& timer() { return m_timer; }
    // Tests put a clock of their own in place of the steady clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // "mm:ss", with "h:" in front from the first hour on.
    static QString format(qint64 seconds);

signals:
    void timeShown(const QString& text);

private:
    Clock m_clock;
    qint64 m_startMs = 0;
    QTimer m_timer;
};

#endif // WCALLCLOCK_H
