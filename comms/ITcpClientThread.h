#ifndef ITCPCLIENTTHREAD_H
#define ITCPCLIENTTHREAD_H

#include "IReplyAssembler.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

class PProtocol;

// The message dispatcher of a TCP client: writes the queued messages one at
// a time (several at once in subscription mode), waits for each reply with
// the reply timer, matches it to the message that asked, hands it to the
// protocol, and writes a message again when it was refused or its reply did
// not come in time, at most MaxWrites times in all; then it is given up and
// the next one goes out. Whether the device is still there is not judged
// here: the client judges it by what the device sends. A reply that answers
// nothing in flight (a late one, a stray byte) leaves the message in flight
// alone: it is handed to the protocol, which routes it by its key like a
// pushed value or ignores it. With nothing queued and nothing in flight the
// dispatcher sleeps until wake() or a reply. Its thread only runs an empty
// event loop: the dispatcher, its timers and slots live in the client's
// (GUI) thread, and its semaphores are only tried, never waited on.
class ITcpClientThread : public QThread
{
    Q_OBJECT

public:
    struct QueuedMessage
    {
        int kind = 2; // IInterface::MessageKind
        QByteArray payload;
        QByteArray expectedReply;
        int replyTimeMs = 0;
        // When it was handed to the client: the later of two is the newer.
        quint64 order = 0;
        // What a newer set of the same parameter replaces it by; empty for a
        // set that names only itself.
        QByteArray replaceKey;

        const QByteArray& setKey() const { return replaceKey.isEmpty() ? payload : replaceKey; }

        bool isSameRequest(const QueuedMessage& other) const
        {
            return kind == other.kind && payload == other.payload && expectedReply == other.expectedReply;
        }
    };

    // What the client fills and the dispatcher empties, one permit for each
    // entry. Owned by the client.
    struct SharedQueue
    {
        QList<QueuedMessage> messages;
        QSemaphore messagePermits;
        QList<QByteArray> replies;
        QSemaphore replyPermits;
    };

    enum DispatchState { Idle = 0, WaitingForReply = 1, Retry = 2 };

    static constexpr int DispatchIntervalMs = 10;
    static constexpr int MaxWrites = 3;

    explicit ITcpClientThread(QObject* parent = nullptr);
    ~ITcpClientThread() override;

    void setSharedQueue(SharedQueue* pQueue) { m_pQueue = pQueue; }
    void setProtocol(PProtocol* pProtocol);
    void setSubscriptionMode(bool on) { m_subscriptionMode = on; }
    bool isSubscriptionMode() const { return m_subscriptionMode; }
    bool isDispatching() const { return m_running; }
    DispatchState dispatchState() const { return m_state; }
    // The message written and not yet answered, refused for good or
    // given up; none when the dispatcher is idle.
    const QueuedMessage* messageInFlight() const;
    // Something was queued: a sleeping dispatcher takes its next step now.
    void wake();
    // Whether a step is due: false while it sleeps.
    bool isStepDue() const { return m_dispatchTimer.isActive(); }
    // What the message in flight waits for, which tells where its reply ends.
    IReplyAssembler::Awaited awaitedReply() const;

public slots:
    void onStartMessageProcessing();
    void onQuitMessageProcessing();
    void onReplyReady();

signals:
    void messageError(const QByteArray& payload);
    // The message was written and its reply is now awaited.
    void replyAwaited(const ITcpClientThread::QueuedMessage& message);
    // The reply to the message did not come within its time (after the
    // protocol was told).
    void replyTimedOut(const ITcpClientThread::QueuedMessage& message);
    // The client writes payload at once and says how many bytes went out.
    void sendMessage(const QByteArray& payload, uint& written);

protected:
    void run() override;

private slots:
    void onDispatch();

private:
    void resetQueue();
    enum class Verdict { Answer, Refusal, Stray };

    void dispatch();
    bool hasWork() const;
    bool takeMessagePermit();
    void sendNextMessage();
    void sendCurrentMessage();
    bool processReplies();
    void checkReplyTime();
    Verdict judge(const QByteArray& reply) const;
    QByteArray splitOffStrayLines(QByteArray& reply, Verdict& verdict) const;
    Verdict judgeAck(const QByteArray& reply) const;
    void deliver(const QByteArray& reply);
    void passOnStray(const QByteArray& reply);
    void handOver(const QByteArray& text, bool withEmptyLines);
    QByteArray takeReply();
    void failCurrentMessage();

    SharedQueue* m_pQueue = nullptr;
    QPointer<PProtocol> m_pProtocol;
    bool m_running = false;
    QueuedMessage m_current;
    int m_attempts = 0;
    DispatchState m_state = Idle;
    QTimer m_replyTimer;
    QTimer m_dispatchTimer;
    bool m_subscriptionMode = false;
};

#endif // ITCPCLIENTTHREAD_H
