#include "ITcpSendQueue.h"

#include "SraLog.h"

#include <QDebug>

#include <algorithm>

void ITcpSendQueue::attach(IRequestDispatcher* pDispatcher)
{
    m_pDispatcher = pDispatcher;
    m_pDispatcher->setSharedQueue(&m_queue);
}

// A device slower than the user's fader gets the latest value, not every
// one on the way.
void ITcpSendQueue::enqueue(const Message& message)
{
    for (const Message& queued : std::as_const(m_queue.messages)) {
        if (queued.isSameRequest(message))
            return;
    }
    if (IHeldSets::isSet(message) && IHeldSets::replaceSameParameter(m_queue.messages, message)) {
        m_pDispatcher->wake();
        return;
    }
    if (m_queue.messages.size() >= MaxQueuedMessages && !makeRoomFor(message))
        return;
    m_queue.messages.append(message);
    m_queue.messagePermits.release(1);
    m_pDispatcher->wake();
}

// A full queue gives up its oldest request, or the new one: a request is
// asked again by the next poll, a set would be lost. Sets alone may take the
// queue past its bound.
bool ITcpSendQueue::makeRoomFor(const Message& message)
{
    auto& messages = m_queue.messages;
    const auto request = std::find_if(messages.begin(), messages.end(),
                                      [](const Message& queued) { return !IHeldSets::isSet(queued); });
    if (request != messages.end() && m_queue.messagePermits.tryAcquire(1)) {
        qCWarning(lcComms) << "Message queue full, dropped:" << request->payload;
        messages.erase(request);
        return true;
    }
    if (IHeldSets::isSet(message))
        return true;
    qCWarning(lcComms) << "Message queue full, dropped:" << message.payload;
    return false;
}

void ITcpSendQueue::keepReply(const QByteArray& reply)
{
    if (m_queue.replies.size() >= MaxPendingReplies && m_queue.replyPermits.tryAcquire(1))
        m_queue.replies.removeFirst();
    m_queue.replies.append(reply);
    m_queue.replyPermits.release(1);
}

void ITcpSendQueue::holdUnsentSets(bool withMessageInFlight)
{
    m_heldSets.holdUnanswered();
    const Message* pInFlight = m_pDispatcher->messageInFlight();
    if (withMessageInFlight && pInFlight && IHeldSets::isSet(*pInFlight))
        m_heldSets.hold(*pInFlight);
    m_heldSets.holdSetsAmong(m_queue.messages);
}

// Ahead of anything queued since: what the user set while the device was
// away is what it must get first.
void ITcpSendQueue::queueHeldSets()
{
    if (m_heldSets.count() == 0)
        return;
    const int count = m_heldSets.count();
    m_queue.messages = m_heldSets.takeInOrder() + m_queue.messages;
    m_queue.messagePermits.release(count);
    m_pDispatcher->wake();
}
