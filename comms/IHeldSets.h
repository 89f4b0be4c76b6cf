#ifndef IHELDSETS_H
#define IHELDSETS_H

#include "ITcpClientThread.h"

// The user's sets that must outlive a connection: kept while the device is
// not running, the last one for each parameter, and handed back oldest first
// when it is back. Sets a running device left unanswered are kept apart until
// it shows it is alive (then they are forgotten) or the connection is lost
// (then they are held).
class IHeldSets
{
public:
    using Message = ITcpClientThread::QueuedMessage;
    using Messages = QList<Message>;

    // Kinds the protocols write values with; requests await a reply line.
    static bool isSet(const Message& message);
    // Where sets holds one of the parameter of set, keeps the newer of the
    // two, at the end; false when it holds none.
    static bool replaceSameParameter(Messages& sets, const Message& set);

    void hold(const Message& set) { keepLatest(m_held, set); }
    // Holds the sets among messages.
    void holdSetsAmong(const Messages& messages);
    void noteUnanswered(const Message& set) { keepLatest(m_unanswered, set); }
    void forgetUnanswered() { m_unanswered.clear(); }
    void holdUnanswered();
    // The held sets in the order they were made; none are held after.
    Messages takeInOrder();
    void clear();
    int count() const { return static_cast<int>(m_held.size()); }

private:
    // Keeps the newer of two sets of one parameter.
    static void keepLatest(Messages& sets, const Message& set);

    Messages m_held;
    Messages m_unanswered;
};

#endif // IHELDSETS_H
