#include "IUDPClientThread.h"

#include "IInterface.h"
#include "IUDPClient.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "ULogExcerpt.h"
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

// The commands of a payload, each without its carriage return.
QList<QByteArray> commandsOf(const QByteArray& payload)
{
    QList<QByteArray> commands = payload.split('\r');
    if (!commands.isEmpty() && commands.constLast().isEmpty())
        commands.removeLast();
    return commands;
}

bool startsWithAnyOf(const QByteArray& line, const QList<QByteArray>& keys)
{
    for (const QByteArray& key : keys) {
        if (line.startsWith(cleaned(key)))
            return true;
    }
    return false;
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

QByteArray IUDPClientThread::busyLine()
{
    return QByteArrayLiteral("NACK BUSY");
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

bool IUDPClientThread::sendNextMessage()
{
    if (!takeNextMessage())
        return false;
    ++m_messageSerial;
    // A reply that came in while nothing waited belongs to an earlier
    // request: it must not be taken for this one's answer.
    clearReplies();
    m_request = currentMessage();
    m_unansweredWrites = 0;
    m_busyPauses = 0;
    m_pausedForBusy = false;
    m_writesUsedUp = false;
    m_inFlight.start();
    m_lifeAtFirstWrite = m_pClient->lifeCount();
    sendCurrentMessage();
    return true;
}

bool IUDPClientThread::writeCurrentMessage()
{
    qint64 written = -1;
    m_pClient->writeDatagram(m_request.payload, written);
    m_nextWriteAt.setRemainingTime(m_request.replyTimeMs);
    return written >= m_request.payload.size();
}

void IUDPClientThread::noteReplyAwaited()
{
    m_pClient->noteReplyAwaited();
}

// A write that did not go out whole.
void IUDPClientThread::failCurrentMessage()
{
    emit messageError(m_request.payload);
    if (!countFailedWrite())
        giveUp(IUDPClient::timeoutLine(), IDS_NETWORK_ERROR);
}

void IUDPClientThread::stepWhileWaiting()
{
    const quint64 serial = m_messageSerial;
    takeReplies(serial);
    if (!isStillWaiting(serial))
        return;
    if (m_writesUsedUp)
        giveUpWhenDue();
    else
        writeAgainWhenDue();
}

// Every reply waiting is judged: a busy one may be followed by the late
// answer to an earlier write.
void IUDPClientThread::takeReplies(quint64 serial)
{
    const int kind = m_request.kind;
    while (hasReply() && isStillWaiting(serial)) {
        if (kind != IInterface::PrefixReply && kind != IInterface::MultiLineReply) {
            takeReply();
            becomeIdle();
            return;
        }
        switch (classifyReply(takeReply())) {
        case Verdict::Answered:
            // What the protocol did with the reply may have closed the
            // client, and even sent a new request since.
            if (isStillWaiting(serial))
                becomeIdle();
            return;
        case Verdict::Busy:
            if (isStillWaiting(serial))
                pauseForBusy();
            break;
        case Verdict::Foreign:
            break;
        }
    }
}

IUDPClientThread::Verdict IUDPClientThread::classifyReply(const QByteArray& received)
{
    const QByteArray reply = cleaned(received);
    const QByteArray expected = cleaned(m_request.expectedReply);
    const QList<QByteArray> replyLines = reply.split('\r');
    const QList<QByteArray> expectedLines = expected.split('\r');
    const bool lineByLine = m_request.kind == IInterface::MultiLineReply && replyLines.size() == expectedLines.size();

    // The lines are judged first, and only a reply that holds together is
    // handed on: a busy or foreign reply must not answer a record that a
    // later write will answer again.
    QList<Line> lines;
    QList<qsizetype> busyLines;
    bool fitsRequest = false;
    for (qsizetype i = 0; i < replyLines.size(); ++i) {
        QByteArray line = replyLines.at(i).trimmed();
        if (line.startsWith(busyLine())) {
            if (!lineByLine)
                return Verdict::Busy;
            busyLines.append(i);
            continue;
        }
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
            return Verdict::Foreign;
        fitsRequest = fitsRequest || matches || startsWithAnyOf(line, expectedLines);
        if (!line.isEmpty())
            lines.append({ line, replyTextFor(refused, matches, key) });
    }
    if (busyLines.size() == replyLines.size())
        return Verdict::Busy;
    if (!fitsRequest) {
        qCDebug(lcComms) << "UDPClient::   Reply for no request in flight dropped:" << ULogExcerpt::of(reply);
        return Verdict::Foreign;
    }
    if (busyLines.isEmpty()) {
        handOn(lines);
        return Verdict::Answered;
    }
    // The busy lines alone are asked again, once the others are handed on.
    if (keepOnlyLines(busyLines))
        handOn(lines);
    return Verdict::Busy;
}

// Keeps of the request only the commands of these reply lines; false, and
// the request kept whole, when its commands and reply lines do not pair up.
bool IUDPClientThread::keepOnlyLines(const QList<qsizetype>& lineIndexes)
{
    const QList<QByteArray> commands = commandsOf(m_request.payload);
    const QList<QByteArray> expected = cleaned(m_request.expectedReply).split('\r');
    if (commands.size() != expected.size())
        return false;
    QByteArray payload;
    QByteArray expectedReply;
    for (qsizetype i : lineIndexes) {
        payload += commands.at(i) + '\r';
        expectedReply += cleaned(expected.at(i)) + '\r';
    }
    m_request.payload = payload;
    m_request.expectedReply = expectedReply;
    return true;
}

void IUDPClientThread::handOn(const QList<Line>& lines)
{
    for (const Line& line : lines) {
        if (!protocol())
            break;
        protocol()->onDataReceived(line.text, line.replyText);
    }
}

QString IUDPClientThread::replyTextFor(bool refused, bool matches, const QByteArray& key) const
{
    if (!matches)
        return IDS_UNKNOWN_RECEIVED + QString::fromUtf8(key.isEmpty() ? cleaned(m_request.expectedReply) : key);
    if (refused)
        return IDS_NACK_RECEIVED + QString::fromUtf8(key);
    return QString::fromUtf8(key);
}

bool IUDPClientThread::isStillWaiting(quint64 serial) const
{
    return dispatchState() == WaitingForReply && m_messageSerial == serial;
}

// The array is there but cannot take the request now: it is asked again
// after a pause that doubles each time.
void IUDPClientThread::pauseForBusy()
{
    if (m_busyPauses == BusyPauses) {
        qCDebug(lcComms).noquote() << "UDPThread::  array stayed busy, request given up: " + clockText();
        giveUp(busyLine(), IDS_NACK_RECEIVED);
        return;
    }
    // A busy answer to an earlier write is asked again too.
    m_writesUsedUp = false;
    m_pausedForBusy = true;
    m_nextWriteAt.setRemainingTime(BusyFirstPauseMs << m_busyPauses);
    ++m_busyPauses;
}

void IUDPClientThread::writeAgainWhenDue()
{
    if (!m_nextWriteAt.hasExpired())
        return;
    if (m_pausedForBusy) {
        m_pausedForBusy = false;
        sendCurrentMessage();
        return;
    }
    emit messageError(m_request.payload);
    if (++m_unansweredWrites < MaxWrites) {
        sendCurrentMessage();
        return;
    }
    m_writesUsedUp = true;
    giveUpWhenDue();
}

// Written as often as it may be, the request still waits: for the array's
// answer, or until the array has been silent for the silence bound (it is
// gone), or until it has talked that long without answering.
void IUDPClientThread::giveUpWhenDue()
{
    if (m_pClient->isSilent()) {
        processNetworkErrorAfterRetryLmitReached();
        return;
    }
    if (m_inFlight.elapsed() < m_pClient->silenceBoundMs())
        return;
    if (m_pClient->lifeCount() != m_lifeAtFirstWrite)
        giveUp(IUDPClient::timeoutLine(), IDS_UNKNOWN_RECEIVED);
    else
        processNetworkErrorAfterRetryLmitReached();
}

// The state is settled before the protocol hears of a message given up:
// what it does in turn (the next request) finds the dispatcher ready.
void IUDPClientThread::giveUp(const QByteArray& line, const QString& marker)
{
    const QByteArray expected = m_request.expectedReply;
    clearReplies();
    becomeIdle();
    if (protocol())
        protocol()->onDataReceived(line, marker + QString::fromUtf8(expected));
}

void IUDPClientThread::processNetworkErrorAfterRetryLmitReached()
{
    qCDebug(lcComms).noquote() << "UDPThread::  processNetworkErrorAfterRetryLmitReached: " + clockText();
    giveUp(IUDPClient::timeoutLine(), IDS_NETWORK_ERROR);
}
