#ifndef IUDPCLIENTTHREAD_H
#define IUDPCLIENTTHREAD_H

#include "IRequestDispatcher.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

class IUDPClient;

// The dispatcher of a UDP client: it keeps one request in flight, writes
// the next only once the current one was answered or given up, classifies
// each reply ("ACK", "NACK", "NACK BUSY"; line by line for a combined
// request) and hands it to the protocol with a reply text naming the
// request it answers. It runs only while there is work and starts again on
// the next send. It keeps its own queue.
//
// A request unanswered within its reply time is written again, four writes
// in all; a reply to any of them, however late, answers it while it is in
// flight. Once the array has answered late, a write waits about as long as
// the array took to answer before it is written again (at most half the
// client's silence bound), so that a slow array is asked once per request.
// "NACK BUSY" is written again after a pause that doubles each time, for a
// second and a half in all. Each line of a combined reply answers the
// request line it begins with: the answered lines are handed on, and only
// the busy or missing ones asked again. A reply that fits no line of the
// request (a late one to an earlier request) is dropped. The protocol is
// told of a request given up: with the network-error marker once the array
// was silent for the client's silence bound, with the refusal marker when it
// stayed busy, and with the unknown marker when it kept talking without
// answering within that bound.
class IUDPClientThread : public IRequestDispatcher
{
    Q_OBJECT

public:
    static constexpr int MaxWrites = 4;
    // Busy, a request is asked again after 100, 200, 400 and 800 ms.
    static constexpr int BusyFirstPauseMs = 100;
    static constexpr int BusyPauses = 4;
    // A slow array's request is written again after half as long again as
    // the array took to answer.
    static constexpr int PaceMarginPercent = 150;

    explicit IUDPClientThread(IUDPClient* pClient);
    ~IUDPClientThread() override;

    void enqueue(const QueuedMessage& message);
    void addReply(const QByteArray& reply);

    int queuedCount() const { return static_cast<int>(queue().messages.size()); }

    // The reply line handed on for a request that stayed busy.
    static QByteArray busyLine();

protected:
    void stepWhileIdle() override;
    void stepWhileWaiting() override;
    bool writeCurrentMessage() override;
    void noteReplyAwaited() override;
    void failCurrentMessage() override;

private:
    enum class Verdict {
        Answered,
        // Some lines answered, the others missing: they are asked again.
        PartlyAnswered,
        Busy,
        Foreign
    };
    struct Line
    {
        QByteArray text;
        QString replyText;
    };
    // One line of a combined reply, and the request line it answers (-1:
    // none).
    struct PlacedLine
    {
        QByteArray text;
        bool busy = false;
        bool refused = false;
        qsizetype answers = -1;
    };

    static Rules transportRules();
    bool sendNextMessage();
    void takeReplies(quint64 serial);
    Verdict classifyReply(const QByteArray& received);
    static QList<PlacedLine> placeLines(const QList<QByteArray>& replyLines, const QList<QByteArray>& keys,
                                        QList<bool>& answered);
    Verdict classifyCombinedReply(const QList<QByteArray>& replyLines, const QList<QByteArray>& expectedLines);
    QList<Line> linesToHandOn(const QList<PlacedLine>& placed, const QList<QByteArray>& keys,
                              QList<bool>& answered) const;
    bool keepOnlyLines(const QList<qsizetype>& lineIndexes);
    void handOn(const QList<Line>& lines);
    QString replyTextFor(bool refused, bool matches, const QByteArray& key) const;
    bool isStillWaiting(quint64 serial) const;
    void pauseForBusy();
    void askRestAgain();
    void noteReplyTime();
    int rewriteAfterMs() const;
    bool turnedSilent() const;
    void writeAgainWhenDue();
    void giveUpWhenDue();
    void giveUp(const QByteArray& line, const QString& marker);
    void processNetworkErrorAfterRetryLmitReached();

    SharedQueue m_queue;
    quint64 m_messageSerial = 0; // tells the messages taken off the queue apart
    IUDPClient* m_pClient;
    // What of the current message is still unanswered: a combined request
    // loses the lines answered while others were busy.
    QueuedMessage m_request;
    QElapsedTimer m_inFlight;
    // Since the write that a reply now would answer at the latest: the
    // first of the request, or the first after a busy pause or a partial
    // answer.
    QElapsedTimer m_sinceFreshWrite;
    QDeadlineTimer m_nextWriteAt;
    int m_unansweredWrites = 0;
    int m_busyPauses = 0;
    // The next write is asked for, not a retry of an unanswered one.
    bool m_freshWriteDue = false;
    bool m_writesUsedUp = false;
    bool m_silentAtFirstWrite = false;
    quint64 m_lifeAtFirstWrite = 0;
    int m_replyTimeEstimateMs = 0;
};

#endif // IUDPCLIENTTHREAD_H
