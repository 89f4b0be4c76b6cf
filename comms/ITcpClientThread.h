#ifndef ITCPCLIENTTHREAD_H
#define ITCPCLIENTTHREAD_H

#include "IReplyAssembler.h"
#include "IRequestDispatcher.h"

// The message dispatcher of a TCP client: it writes the queued messages one
// at a time (several at once in subscription mode), matches each reply to
// the message that asked and hands it to the protocol. Whether the device is
// still there is not judged here: the client judges it by what the device
// sends. A reply that answers nothing in flight (a late one, a stray byte)
// leaves the message in flight alone: it is handed to the protocol, which
// routes it by its key like a pushed value or ignores it. With nothing
// queued and nothing in flight the dispatcher sleeps until wake() or a
// reply. The queue is the client's.
class ITcpClientThread : public IRequestDispatcher
{
    Q_OBJECT

public:
    static constexpr int MaxWrites = 3;

    explicit ITcpClientThread(QObject* parent = nullptr);
    ~ITcpClientThread() override;

    void setSubscriptionMode(bool on) { m_subscriptionMode = on; }
    bool isSubscriptionMode() const { return m_subscriptionMode; }
    // What the message in flight waits for, which tells where its reply ends.
    IReplyAssembler::Awaited awaitedReply() const;

signals:
    // The message was written and its reply is now awaited.
    void replyAwaited(const ITcpClientThread::QueuedMessage& message);
    // The reply to the message did not come within its time (after the
    // protocol was told).
    void replyTimedOut(const ITcpClientThread::QueuedMessage& message);
    // The reply to the message's last write did not come in time either: the
    // message is given up unanswered (after replyTimedOut).
    void requestGivenUp(const ITcpClientThread::QueuedMessage& message);
    // The client writes payload at once and says how many bytes went out.
    void sendMessage(const QByteArray& payload, uint& written);

protected:
    void stepWhileIdle() override;
    void stepWhileWaiting() override;
    bool writeCurrentMessage() override;
    void noteReplyAwaited() override;
    void failCurrentMessage() override;

private:
    static Rules transportRules();
    enum class Verdict { Answer, Refusal, Stray };

    bool processReplies();
    void checkReplyTime();
    Verdict judge(const QByteArray& reply) const;
    QByteArray splitOffStrayLines(QByteArray& reply, Verdict& verdict) const;
    Verdict judgeAck(const QByteArray& reply) const;
    void deliver(const QByteArray& reply);
    void passOnStray(const QByteArray& reply);
    void handOver(const QByteArray& text, bool withEmptyLines);

    bool m_subscriptionMode = false;
};

#endif // ITCPCLIENTTHREAD_H
