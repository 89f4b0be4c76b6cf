#ifndef PSTALEREPLYFILTER_H
#define PSTALEREPLYFILTER_H

#include <QHash>
#include <QString>

// Tells, per device parameter (the key its gets and replies carry), which
// replies answer gets that went out before the user's latest set of that
// parameter. The device answers in the order it is asked, so the answers
// still open when the set goes out are the ones that carry the value from
// before it: that many answers are held back, and the next one is shown.
//
// Answers are counted, not matched: a get that the transport writes again
// after a time-out counts once more. The count errs on the long side (a
// request the transport merged with a waiting one still counts), and is
// bounded, so a device that leaves gets unanswered makes a set's hold longer
// by a few replies at most, never shorter.
class PStaleReplyFilter
{
public:
    // The transport writes a get at most this many times.
    explicit PStaleReplyFilter(int writesPerGet);

    // A get of the key was handed to the transport.
    void onAsked(const QString& key);
    // A get of the key went unanswered in time: it is written again, unless
    // that was its last write, and its late answer may still come.
    void onTimedOut(const QString& key);
    // The user's set of the key was handed to the transport.
    void onSet(const QString& key);
    // A reply of the key came; true when it may be shown, false when it
    // answers a get from before the latest set.
    bool take(const QString& key);
    // The transport's queue is gone: no answer is open any more.
    void clear();

    int openAnswers(const QString& key) const { return m_parameters.value(key).open; }
    int heldAnswers(const QString& key) const { return m_parameters.value(key).stale; }
    // The answers of one key that can be under way at once: those of a get
    // in flight, written each time, and of one waiting behind it.
    int maxOpenAnswers() const { return 2 * m_writesPerGet; }

private:
    struct Answers
    {
        int open = 0;
        int stale = 0;
        // Time-outs since the key's last answer: every writesPerGet-th is
        // the last of its get.
        int timeouts = 0;
    };

    int m_writesPerGet;
    QHash<QString, Answers> m_parameters;
};

#endif // PSTALEREPLYFILTER_H
