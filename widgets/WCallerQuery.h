#ifndef WCALLERQUERY_H
#define WCALLERQUERY_H

#include <QObject>
#include <QTimer>

#include <functional>

class TTransform;

// The query a line block is polled with: its call status, or the caller's
// identity. While the caller is unknown the two alternate, so that the call
// state keeps being followed, until the caller is known or the toggle gives
// up.
class WCallerQuery : public QObject
{
    Q_OBJECT

public:
    // The transform of the line block; may be none.
    using TransformSource = std::function<TTransform*()>;
    using CallerKnown = std::function<bool()>;

    static constexpr int IntervalMs = 490;
    // Caller-identity queries made before the toggle gives up (about 20 s).
    static constexpr int MaxToggles = 41;

    WCallerQuery(TransformSource transform, CallerKnown isCallerKnown, QObject* parent = nullptr);

    // Asks for the caller now and goes on alternating.
    void start();
    // Status polling goes on: an identity query still out is not waited for.
    void stop();
    void askStatus();
    // One tick of the toggle.
    void toggle();

    QTimer& timer() { return m_timer; }
    int toggleCount() const { return m_toggleCount; }

private:
    void setQueryPair(int index2);

    TransformSource m_transform;
    CallerKnown m_isCallerKnown;
    QTimer m_timer;
    qint32 m_toggleCount = 0;
};

#endif // WCALLERQUERY_H
