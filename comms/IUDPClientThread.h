#ifndef IUDPCLIENTTHREAD_H
#define IUDPCLIENTTHREAD_H

#include "IRequestDispatcher.h"

class IUDPClient;

// The dispatcher of a UDP client: it keeps one request in flight, writes
// the next only once the current one was answered or gave up, classifies
// each reply ("ACK", "NACK", "NACK BUSY"; line by line for a combined
// request) and hands it to the protocol with a reply text naming the
// request it answers. A request is written at most four times; after the
// fourth failure the protocol is told with the network-error marker. The
// dispatcher runs only while there is work and starts again on the next
// send. It keeps its own queue.
class IUDPClientThread : public IRequestDispatcher
{
    Q_OBJECT

public:
    static constexpr int MaxWrites = 4;

    explicit IUDPClientThread(IUDPClient* pClient);
    ~IUDPClientThread() override;

    void enqueue(const QueuedMessage& message);
    void addReply(const QByteArray& reply);

    int queuedCount() const { return static_cast<int>(queue().messages.size()); }

protected:
    void stepWhileIdle() override;
    void stepWhileWaiting() override;
    bool writeCurrentMessage() override;
    void noteReplyAwaited() override;
    void failCurrentMessage() override;

private:
    static Rules transportRules();
    bool sendNextMessage();
    bool processReplies();
    bool classifyReply();
    QString replyTextFor(bool refused, bool matches, const QByteArray& key) const;
    bool isStillWaiting(quint64 serial) const;
    void processNetworkErrorAfterRetryLmitReached();

    SharedQueue m_queue;
    quint64 m_messageSerial = 0; // tells the messages taken off the queue apart
    IUDPClient* m_pClient;
};

#endif // IUDPCLIENTTHREAD_H
