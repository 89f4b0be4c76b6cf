#include "IUDPClientThread.h"

#include "IInterface.h"
#include "IUDPClient.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "coreString.h"

#include <QDebug>

namespace {

// Trimmed, with a carriage return left at its end dropped.
QByteArray cleaned(QByteArray text)
{
    text = text.trimmed();
    if (text.endsWith('\r'))
        text.chop(1);
    return text.trimmed();
}

} // namespace

IUDPClientThread::IUDPClientThread(IUDPClient* pClient)
    : IRequestDispatcher(transportRules(), pClient)
    , m_pClient(pClient)
{
    setSharedQueue(&m_queue);
}

IUDPClientThread::~IUDPClientThread() = default;

IRequestDispatcher::Rules IUDPClientThread::transportRules()
{
    Rules rules;
    rules.maxWrites = IUDPClientThread::MaxWrites;
    rules.startsWithEmptyQueue = false;
    rules.takesRepliesOnlyWhenAwaited = true;
    rules.shortWriteCounts = true;
    rules.stopsWhenOutOfWork = true;
    return rules;
}

void IUDPClientThread::enqueue(const QueuedMessage& message)
{
    m_queue.messages.append(message);
    m_queue.messagePermits.release(1);
}

void IUDPClientThread::addReply(const QByteArray& reply)
{
    m_queue.replies.append(reply);
    m_queue.replyPermits.release(1);
}

// Nothing left to send: stop until the next send.
void IUDPClientThread::stepWhileIdle()
{
    if (!sendNextMessage())
        stopRunning();
}

void IUDPClientThread::stepWhileWaiting()
{
    processReplies();
}

bool IUDPClientThread::sendNextMessage()
{
    if (!takeNextMessage())
        return false;
    ++m_messageSerial;
    // A reply that came in while nothing waited belongs to an earlier
    // request: it must not be taken for this one's answer.
    clearReplies();
    sendCurrentMessage();
    return true;
}

bool IUDPClientThread::writeCurrentMessage()
{
    const QByteArray& payload = currentMessage().payload;
    qint64 written = -1;
    m_pClient->writeDatagram(payload, written);
    return written >= payload.size();
}

void IUDPClientThread::noteReplyAwaited()
{
    m_pClient->noteReplyAwaited();
}

bool IUDPClientThread::processReplies()
{
    if (dispatchState() != WaitingForReply)
        return false;
    if (!hasReply()) {
        if (isReplyOverdue())
            failCurrentMessage();
        return false;
    }
    // The first reply that fits answers the request; the others are
    // dropped with the next request.
    const quint64 serial = m_messageSerial;
    bool answered = false;
    const int kind = currentMessage().kind;
    while (!answered && hasReply() && isStillWaiting(serial)) {
        if (kind == IInterface::PrefixReply || kind == IInterface::MultiLineReply)
            answered = classifyReply();
        else
            takeReply();
    }
    // What the protocol did with the reply may have closed the client, and
    // even sent a new request since.
    if (!isStillWaiting(serial))
        return true;
    if (answered)
        becomeIdle();
    else
        failCurrentMessage();
    return true;
}

bool IUDPClientThread::classifyReply()
{
    const QByteArray reply = cleaned(takeReply());
    const QByteArray expected = cleaned(currentMessage().expectedReply);
    const QList<QByteArray> replyLines = reply.split('\r');
    const QList<QByteArray> expectedLines = expected.split('\r');
    const bool lineByLine = currentMessage().kind == IInterface::MultiLineReply && replyLines.size() == expectedLines.size();

    // The lines are judged first, and only a reply that holds together is
    // handed on: a busy or foreign reply must not answer a record that the
    // retry will answer again.
    struct Line
    {
        QByteArray text;
        QString replyText;
    };
    QList<Line> handOn;
    for (qsizetype i = 0; i < replyLines.size(); ++i) {
        QByteArray line = replyLines.at(i).trimmed();
        if (line.startsWith("NACK BUSY"))
            return false;
        bool refused = false;
        if (line.startsWith("ACK")) {
            line.remove(0, 3);
        } else if (line.startsWith("NACK")) {
            line.remove(0, 4);
            refused = true;
        }
        line = line.trimmed();
        const QByteArray key = lineByLine ? cleaned(expectedLines.at(i)) : expected;
        const bool matches = line.startsWith(key);
        if (!lineByLine && !matches)
            return false;
        if (!line.isEmpty())
            handOn.append({ line, replyTextFor(refused, matches, key) });
    }
    for (const Line& line : handOn) {
        if (!protocol())
            break;
        protocol()->onDataReceived(line.text, line.replyText);
    }
    return true;
}

QString IUDPClientThread::replyTextFor(bool refused, bool matches, const QByteArray& key) const
{
    if (!matches)
        return IDS_UNKNOWN_RECEIVED + QString::fromUtf8(key.isEmpty() ? cleaned(currentMessage().expectedReply) : key);
    if (refused)
        return IDS_NACK_RECEIVED + QString::fromUtf8(key);
    return QString::fromUtf8(key);
}

bool IUDPClientThread::isStillWaiting(quint64 serial) const
{
    return dispatchState() == WaitingForReply && m_messageSerial == serial;
}

// The state is settled before the protocol hears of a message given up:
// what it does in turn (the next request) finds the dispatcher ready.
void IUDPClientThread::failCurrentMessage()
{
    clearReplies();
    emit messageError(currentMessage().payload);
    if (!countFailedWrite())
        processNetworkErrorAfterRetryLmitReached();
}

void IUDPClientThread::processNetworkErrorAfterRetryLmitReached()
{
    qCDebug(lcComms).noquote() << "UDPThread::  processNetworkErrorAfterRetryLmitReached: " + clockText();
    if (protocol())
        protocol()->onDataReceived(IUDPClient::timeoutLine(),
                                   IDS_NETWORK_ERROR + QString::fromUtf8(currentMessage().expectedReply));
}
