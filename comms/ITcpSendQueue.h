#ifndef ITCPSENDQUEUE_H
#define ITCPSENDQUEUE_H

#include "IHeldSets.h"
#include "IRequestDispatcher.h"

// What a TCP client hands its dispatcher: the queue the dispatcher works
// off, filled with the messages and replies the client takes in, and the
// user's sets held while the device is away. A request already waiting is
// not queued twice, a set takes the place of a waiting set of its
// parameter, and both queues are bounded against a device that answers
// slower than it is asked or talks without being asked.
class ITcpSendQueue
{
public:
    using Message = IRequestDispatcher::QueuedMessage;

    static constexpr int MaxQueuedMessages = 256;
    static constexpr int MaxPendingReplies = 256;

    // The dispatcher that works off this queue; it is woken when there is more.
    void attach(IRequestDispatcher* pDispatcher);

    int count() const { return static_cast<int>(m_queue.messages.size()); }
    void enqueue(const Message& message);
    void keepReply(const QByteArray& reply);

    IHeldSets& heldSets() { return m_heldSets; }
    const IHeldSets& heldSets() const { return m_heldSets; }
    // The user's sets that must outlive the connection.
    void holdUnsentSets(bool withMessageInFlight);
    void queueHeldSets();

private:
    bool makeRoomFor(const Message& message);

    IRequestDispatcher::SharedQueue m_queue;
    IRequestDispatcher* m_pDispatcher = nullptr;
    IHeldSets m_heldSets;
};

#endif // ITCPSENDQUEUE_H
