#ifndef TIMERCENSUS_H
#define TIMERCENSUS_H

#include <QHash>
#include <QObject>
#include <QString>

// Counts the timer events delivered on the GUI thread while it is
// installed, by who owns the timer: a QTimer by its parent's class (or its
// own) and its interval, any other object by its own class.
class TimerCensus : public QObject
{
    Q_OBJECT

public:
    TimerCensus();
    ~TimerCensus() override;

    const QHash<QString, qint64>& counts() const { return m_counts; }
    void clear() { m_counts.clear(); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QHash<QString, qint64> m_counts;
};

#endif // TIMERCENSUS_H
