#ifndef IREQUESTDISPATCHER_H
#define IREQUESTDISPATCHER_H

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QTimer>

class PProtocol;

// What every client's dispatcher does alike: it takes the queued requests one
// at a time, writes each, waits for its reply with the reply timer, and
// writes it again when it was refused or not answered in time, at most a set
// number of writes in all; then it is given up. Idle: nothing in flight;
// WaitingForReply: written, its reply awaited; Retry: to be written again.
// A subclass says how a request is written and how a reply is judged.
//
// Its thread only runs an empty event loop: the dispatcher, its timers and
// slots live in the client's (GUI) thread, so every call between them is
// direct, and the queue's semaphores are only tried, never waited on.
class IRequestDispatcher : public QThread
{
    Q_OBJECT

public:
    enum DispatchState { Idle = 0, WaitingForReply = 1, Retry = 2 };
    Q_ENUM(DispatchState)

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
    // entry.
    struct SharedQueue
    {
        QList<QueuedMessage> messages;
        QSemaphore messagePermits;
        QList<QByteArray> replies;
        QSemaphore replyPermits;
    };

    static constexpr int DispatchIntervalMs = 10;
    static constexpr int DefaultReplyTimeMs = 200;

    ~IRequestDispatcher() override;

    void setSharedQueue(SharedQueue* pQueue) { m_pQueue = pQueue; }
    void setProtocol(PProtocol* pProtocol);
    // True while requests are being worked off.
    bool isDispatching() const { return m_running; }
    DispatchState dispatchState() const { return m_state; }
    // The message written and not yet answered, refused for good or given
    // up; none when the dispatcher is idle.
    const QueuedMessage* messageInFlight() const;
    // Something was queued: a sleeping dispatcher takes its next step now.
    void wake();
    // Whether a step is due: false while it sleeps.
    bool isStepDue() const { return m_dispatchTimer.isActive(); }

public slots:
    void onStartMessageProcessing();
    void onQuitMessageProcessing();
    void onReplyReady();
    void onDispatch();

signals:
    void messageError(const QByteArray& payload);
    // The message was written and its reply is now awaited.
    void replyAwaited(const IRequestDispatcher::QueuedMessage& message);

protected:
    // How a dispatcher works its link: the two transports part ways here.
    enum class Policy {
        // A connection to a device that may talk at any time (the processors'
        // TCP link). The queue is the connection's: starting drops what was
        // queued before. Every reply is dealt with at once, awaited or not
        // (pushed, late). A write cut short is tried again without counting
        // as one of the writes. With nothing to do it sleeps until woken.
        Connection,
        // Datagrams to a device that only answers (the arrays' UDP link). A
        // send starts it on what was queued. A reply is taken only while one
        // is awaited, and ends the wait. A datagram not written whole costs
        // one of the writes. With nothing left to send it stops until the
        // next send.
        Datagram
    };

    // maxWrites: how often a message is written before it is given up.
    IRequestDispatcher(Policy policy, int maxWrites, QObject* parent);

    void run() override;

    // The next step of the state the dispatcher is in.
    virtual void stepWhileIdle() = 0;
    virtual void stepWhileWaiting() = 0;
    // Writes the current message; true when all of it went out.
    virtual bool writeCurrentMessage() = 0;
    // The write failed, or its reply refused or missed.
    virtual void failCurrentMessage() = 0;

    PProtocol* protocol() const;
    SharedQueue& queue() { return *m_pQueue; }
    const SharedQueue& queue() const { return *m_pQueue; }
    const QueuedMessage& currentMessage() const { return m_current; }
    void stopRunning() { m_running = false; }

    void resetQueue();
    bool takeMessagePermit();
    // Takes the next queued message as the current one; false when there is none.
    bool takeNextMessage();
    bool hasReply() const;
    QByteArray takeReply();
    void clearReplies();
    void sendCurrentMessage();
    // Counts a failed write and settles the state; true when the message
    // is to be written again.
    bool countFailedWrite();
    // The message in flight is done with.
    void becomeIdle();
    bool isReplyOverdue() const { return m_state == WaitingForReply && !m_replyTimer.isActive(); }

    static QString clockText();

private:
    void dispatch();
    bool hasWork() const;

    const Policy m_policy;
    const int m_maxWrites;
    SharedQueue* m_pQueue = nullptr;
    QPointer<PProtocol> m_pProtocol;
    bool m_running = false;
    QueuedMessage m_current;
    int m_attempts = 0;
    DispatchState m_state = Idle;
    QTimer m_replyTimer;
    QTimer m_dispatchTimer;
};

#endif // IREQUESTDISPATCHER_H
