#ifndef IUDPCLIENTTHREAD_H
#define IUDPCLIENTTHREAD_H

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

class IUDPClient;
class PProtocol;

// The dispatcher of a UDP client: it keeps one request in flight, writes
// the next only once the current one was answered or gave up, classifies
// each reply ("ACK", "NACK", "NACK BUSY"; line by line for a combined
// request) and hands it to the protocol with a reply text naming the
// request it answers. A request is written at most four times; after the
// fourth failure the protocol is told with the network-error marker. The
// dispatcher runs only while there is work and starts again on the next
// send.
//
// Its thread runs an empty event loop: the dispatcher, its timers and the
// client live in the GUI thread, so every call between them is direct.
class IUDPClientThread : public QThread
{
    Q_OBJECT

public:
    enum DispatchState {
        Idle = 0,
        WaitingForReply = 1,
        Retry = 2
    };
    Q_ENUM(DispatchState)

    struct QueuedMessage
    {
        int kind = 2; // IInterface::MessageKind
        QByteArray payload;
        QByteArray expectedReply;
        int replyTimeMs = 0;
    };

    static constexpr int MaxWrites = 4;
    static constexpr int DispatchIntervalMs = 10;
    static constexpr int DefaultReplyTimeMs = 200;

    explicit IUDPClientThread(IUDPClient* pClient);
    ~IUDPClientThread() override;

    void setProtocol(PProtocol* pProtocol);
    void enqueue(const QueuedMessage& message);
    void addReply(const QByteArray& reply);

    // True while requests are being worked off.
    bool isDispatching() const { return m_running; }
    DispatchState dispatchState() const { return m_state; }
    int queuedCount() const { return static_cast<int>(m_queue.size()); }

public slots:
    void onStartMessageProcessing();
    void onQuitMessageProcessing();
    void onReplyReady();
    void onDispatch();

signals:
    void messageError(const QByteArray& payload);

private:
    void resetQueue();
    void dispatch();
    bool sendNextMessage();
    void sendCurrentMessage();
    bool processReplies();
    bool classifyReply();
    QString replyTextFor(bool refused, bool matches, const QByteArray& key) const;
    bool isStillWaiting(quint64 serial) const;
    void failCurrentMessage();
    void processNetworkErrorAfterRetryLmitReached();
    void becomeIdle();

    QPointer<PProtocol> m_pProtocol;
    QList<QueuedMessage> m_queue;
    QList<QByteArray> m_replies;
    bool m_running = false;
    QueuedMessage m_current;
    int m_attempts = 0;
    quint64 m_messageSerial = 0; // tells the messages taken off the queue apart
    DispatchState m_state = Idle;
    QTimer m_replyTimer;
    QTimer m_dispatchTimer;
    IUDPClient* m_pClient;
};

#endif // IUDPCLIENTTHREAD_H
