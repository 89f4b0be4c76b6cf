#include "IUDPClientThread.h"

#include "IInterface.h"
#include "IUDPClient.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "ULogExcerpt.h"
#include "coreString.h"

#include <QDebug>

#include <algorithm>
#include <limits>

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

// Drops a leading "ACK" or "NACK" and the blanks after it; true for a
// refusal.
bool stripAcknowledgement(QByteArray& line)
{
    bool refused = false;
    if (line.startsWith("ACK")) {
        line.remove(0, 3);
    } else if (line.startsWith("NACK")) {
        line.remove(0, 4);
        refused = true;
    }
    line = line.trimmed();
    return refused;
}

// The request line a reply line answers: its own place first, else the
// first one not yet answered that it begins with; -1 for none.
qsizetype requestLineAnswered(const QByteArray& line, qsizetype place, const QList<QByteArray>& keys,
                              const QList<bool>& answered)
{
    auto answers = [&](qsizetype i) { return !answered.at(i) && !keys.at(i).isEmpty() && line.startsWith(keys.at(i)); };
    if (place < keys.size() && answers(place))
        return place;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (answers(i))
            return i;
    }
    return -1;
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
    m_freshWriteDue = false;
    m_writesUsedUp = false;
    m_silentAtFirstWrite = m_pClient->isSilent();
    m_inFlight.start();
    m_sinceFreshWrite.start();
    m_lifeAtFirstWrite = m_pClient->lifeCount();
    sendCurrentMessage();
    return true;
}

bool IUDPClientThread::writeCurrentMessage()
{
    qint64 written = -1;
    m_pClient->writeDatagram(m_request.payload, written);
    m_nextWriteAt.setRemainingTime(rewriteAfterMs());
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
    if (m_writesUsedUp || turnedSilent())
        giveUpWhenDue();
    else
        writeAgainWhenDue();
}

// The array was heard when the request went out, and has been silent for
// the silence bound since: it is gone, however many writes are left.
bool IUDPClientThread::turnedSilent() const
{
    return m_pClient->isSilent() && !m_silentAtFirstWrite;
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
        case Verdict::PartlyAnswered:
            if (isStillWaiting(serial))
                askRestAgain();
            break;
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
    const QByteArray expected = cleaned(m_request.expectedReply);
    const QList<QByteArray> replyLines = cleaned(received).split('\r');
    if (m_request.kind == IInterface::MultiLineReply)
        return classifyCombinedReply(replyLines, expected.split('\r'));
    // The lines are judged first, and only a reply that holds together is
    // handed on: a busy or foreign reply must not answer a record that a
    // later write will answer again.
    QList<Line> lines;
    for (const QByteArray& replyLine : replyLines) {
        QByteArray line = replyLine.trimmed();
        if (line.startsWith(busyLine()))
            return Verdict::Busy;
        const bool refused = stripAcknowledgement(line);
        if (!line.startsWith(expected))
            return Verdict::Foreign;
        if (!line.isEmpty())
            lines.append({ line, replyTextFor(refused, true, expected) });
    }
    noteReplyTime();
    handOn(lines);
    return Verdict::Answered;
}

// Places each reply line on the request line it answers, marking those.
QList<IUDPClientThread::PlacedLine> IUDPClientThread::placeLines(const QList<QByteArray>& replyLines,
                                                                 const QList<QByteArray>& keys, QList<bool>& answered)
{
    QList<PlacedLine> placed;
    for (qsizetype i = 0; i < replyLines.size(); ++i) {
        PlacedLine line;
        line.text = replyLines.at(i).trimmed();
        line.busy = line.text.startsWith(busyLine());
        if (!line.busy) {
            line.refused = stripAcknowledgement(line.text);
            line.answers = requestLineAnswered(line.text, i, keys, answered);
        }
        if (line.answers >= 0)
            answered[line.answers] = true;
        placed.append(line);
    }
    return placed;
}

// Each line answers the request line it begins with, wherever it stands.
// The request lines left unanswered (busy, missing, or an empty line) are
// asked again.
IUDPClientThread::Verdict IUDPClientThread::classifyCombinedReply(const QList<QByteArray>& replyLines,
                                                                  const QList<QByteArray>& expectedLines)
{
    QList<QByteArray> keys;
    for (const QByteArray& expectedLine : expectedLines)
        keys.append(cleaned(expectedLine));
    QList<bool> answered(keys.size(), false);
    const QList<PlacedLine> placed = placeLines(replyLines, keys, answered);
    const qsizetype busyLines =
        std::count_if(placed.cbegin(), placed.cend(), [](const PlacedLine& line) { return line.busy; });
    if (busyLines == placed.size())
        return Verdict::Busy;
    if (!answered.contains(true)) {
        qCDebug(lcComms) << "UDPClient::   Reply for no request in flight dropped:"
                         << ULogExcerpt::of(replyLines.join('\r'));
        return Verdict::Foreign;
    }
    const QList<Line> lines = linesToHandOn(placed, keys, answered);
    QList<qsizetype> unanswered;
    for (qsizetype i = 0; i < answered.size(); ++i) {
        if (!answered.at(i))
            unanswered.append(i);
    }
    if (unanswered.isEmpty()) {
        noteReplyTime();
        handOn(lines);
        return Verdict::Answered;
    }
    // Unless the request can be cut down to its unanswered lines, it is
    // asked again whole, and nothing of this reply is used.
    if (!keepOnlyLines(unanswered))
        return busyLines > 0 ? Verdict::Busy : Verdict::Foreign;
    noteReplyTime();
    handOn(lines);
    return busyLines > 0 ? Verdict::Busy : Verdict::PartlyAnswered;
}

// The placed lines with their reply texts. With as many lines as asked, a
// line that answers none is told as not fitting its own place, which then
// counts as answered.
QList<IUDPClientThread::Line> IUDPClientThread::linesToHandOn(const QList<PlacedLine>& placed,
                                                              const QList<QByteArray>& keys,
                                                              QList<bool>& answered) const
{
    const bool inStep = placed.size() == keys.size();
    QList<Line> lines;
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const PlacedLine& line = placed.at(i);
        if (line.answers >= 0) {
            lines.append({ line.text, replyTextFor(line.refused, true, keys.at(line.answers)) });
        } else if (inStep && !line.busy && !line.text.isEmpty() && !answered.at(i)) {
            answered[i] = true;
            lines.append({ line.text, replyTextFor(line.refused, false, keys.at(i)) });
        }
    }
    return lines;
}

// Keeps of the request only the commands of these request lines; false, and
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
    m_freshWriteDue = true;
    m_nextWriteAt.setRemainingTime(BusyFirstPauseMs << m_busyPauses);
    ++m_busyPauses;
}

// The array answered some lines of a combined request: the rest is a
// request of its own, written at once with all its writes ahead of it.
void IUDPClientThread::askRestAgain()
{
    m_unansweredWrites = 0;
    m_writesUsedUp = false;
    m_freshWriteDue = true;
    m_nextWriteAt.setRemainingTime(0);
    m_inFlight.start();
    m_lifeAtFirstWrite = m_pClient->lifeCount();
}

// The time since the write a reply answers at the latest: an upper bound
// of the array's reply time. It follows a slower array at once and a faster
// one by halves, so one quick answer does not undo it.
void IUDPClientThread::noteReplyTime()
{
    const int sample = static_cast<int>(qMin<qint64>(m_sinceFreshWrite.elapsed(), std::numeric_limits<int>::max()));
    m_replyTimeEstimateMs = sample >= m_replyTimeEstimateMs ? sample : (m_replyTimeEstimateMs + sample) / 2;
}

// A request's reply time, or longer for an array that answers late: about
// its reply time and a half, at most half the silence bound, so that a
// datagram lost on the way is still written again before the array could
// be called silent. An array judged silent has no pace to keep.
int IUDPClientThread::rewriteAfterMs() const
{
    const int replyTimeMs = m_request.replyTimeMs;
    if (m_pClient->isSilent())
        return replyTimeMs;
    const qint64 paced = qint64(m_replyTimeEstimateMs) * PaceMarginPercent / 100;
    return static_cast<int>(qMax<qint64>(replyTimeMs, qMin<qint64>(paced, m_pClient->silenceBoundMs() / 2)));
}

void IUDPClientThread::writeAgainWhenDue()
{
    if (!m_nextWriteAt.hasExpired())
        return;
    if (m_freshWriteDue) {
        m_freshWriteDue = false;
        m_sinceFreshWrite.start();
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
