#include "ITcpClientThread.h"

#include "IInterface.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "ULogExcerpt.h"

#include <QDebug>

namespace {

QByteArray withoutAcknowledgements(const QByteArray& reply)
{
    qsizetype count = 0;
    while (count < reply.size() && IReplyAssembler::isAcknowledgement(reply.at(count)))
        ++count;
    return reply.mid(count);
}

} // namespace

ITcpClientThread::ITcpClientThread(QObject* parent)
    : IRequestDispatcher(transportRules(), parent)
{
}

ITcpClientThread::~ITcpClientThread() = default;

IRequestDispatcher::Rules ITcpClientThread::transportRules()
{
    Rules rules;
    rules.maxWrites = ITcpClientThread::MaxWrites;
    return rules;
}

IReplyAssembler::Awaited ITcpClientThread::awaitedReply() const
{
    if (dispatchState() != WaitingForReply || m_subscriptionMode)
        return IReplyAssembler::Awaited::Anything;
    const QueuedMessage& current = currentMessage();
    if (current.kind == IInterface::AckReply)
        return IReplyAssembler::Awaited::Acknowledgement;
    if (current.kind == IInterface::PrefixReply && !current.expectedReply.isEmpty())
        return IReplyAssembler::Awaited::ReplyLine;
    return IReplyAssembler::Awaited::Anything;
}

// Replies that came meanwhile are pushed or late ones.
void ITcpClientThread::stepWhileIdle()
{
    const QPointer<ITcpClientThread> self(this);
    processReplies();
    if (self && isDispatching() && dispatchState() == Idle && takeNextMessage())
        sendCurrentMessage();
}

void ITcpClientThread::stepWhileWaiting()
{
    const QPointer<ITcpClientThread> self(this);
    const bool settled = processReplies();
    if (!self || !isDispatching())
        return;
    if (!settled)
        checkReplyTime();
    // Answered or given up: the next message goes out in this step. In
    // subscription mode it does not wait for the reply either.
    if (self && isDispatching() && (dispatchState() == Idle || (!settled && m_subscriptionMode)) && takeNextMessage())
        sendCurrentMessage();
}

bool ITcpClientThread::writeCurrentMessage()
{
    const QByteArray& payload = currentMessage().payload;
    uint written = 0;
    emit sendMessage(payload, written);
    return written == static_cast<uint>(payload.size());
}

void ITcpClientThread::noteReplyAwaited()
{
    emit replyAwaited(currentMessage());
}

// True once the message in flight has its answer or its refusal. Replies
// that answer nothing are passed on and the message waits on.
bool ITcpClientThread::processReplies()
{
    const QPointer<ITcpClientThread> self(this);
    while (hasReply()) {
        QByteArray reply = takeReply();
        const bool waiting = dispatchState() == WaitingForReply;
        Verdict verdict = waiting ? judge(reply) : Verdict::Stray;
        if (verdict == Verdict::Stray && waiting) {
            const QByteArray strayLines = splitOffStrayLines(reply, verdict);
            if (!strayLines.isEmpty()) {
                passOnStray(strayLines);
                if (!self || !isDispatching())
                    return true;
            }
        }
        if (verdict == Verdict::Refusal) {
            failCurrentMessage();
            return true;
        }
        if (verdict == Verdict::Answer) {
            becomeIdle();
            deliver(reply);
            return true;
        }
        passOnStray(reply);
        if (!self || !isDispatching())
            return true;
    }
    return false;
}

// A late reply and the answer may come in one read, as lines of one reply:
// the lines before the first that answers are cut off and returned, reply
// keeps the rest and verdict becomes its verdict. Nothing is cut off when
// no line answers.
QByteArray ITcpClientThread::splitOffStrayLines(QByteArray& reply, Verdict& verdict) const
{
    qsizetype lineEnd = reply.indexOf('\r');
    while (lineEnd >= 0) {
        const QByteArray rest = reply.mid(lineEnd + 1);
        const Verdict restVerdict = judge(rest);
        if (restVerdict != Verdict::Stray) {
            const QByteArray strayLines = reply.left(lineEnd);
            reply = rest;
            verdict = restVerdict;
            return strayLines;
        }
        lineEnd = reply.indexOf('\r', lineEnd + 1);
    }
    return QByteArray();
}

void ITcpClientThread::checkReplyTime()
{
    if (!isReplyOverdue())
        return;
    const QueuedMessage timedOut = currentMessage();
    const QPointer<ITcpClientThread> self(this);
    failCurrentMessage();
    if (!self)
        return;
    const bool givenUp = dispatchState() == Idle;
    if (protocol())
        protocol()->onReplyTimeout(QString::fromUtf8(timedOut.expectedReply));
    if (self)
        emit replyTimedOut(timedOut);
    if (self && givenUp)
        emit requestGivenUp(timedOut);
}

// In subscription mode every line answers: the prefix is not checked; but an
// ACK or NAK alone is no line, and a request that waits for one goes
// unanswered by it, as in polling mode. A message of a kind that awaits
// no reply on this transport is refused.
ITcpClientThread::Verdict ITcpClientThread::judge(const QByteArray& reply) const
{
    const int kind = currentMessage().kind;
    if (kind != IInterface::AckReply && kind != IInterface::PrefixReply && kind != IInterface::NoReply)
        return Verdict::Refusal;
    if (m_subscriptionMode)
        return kind == IInterface::PrefixReply && withoutAcknowledgements(reply).isEmpty() ? Verdict::Stray
                                                                                          : Verdict::Answer;
    if (kind == IInterface::AckReply)
        return judgeAck(reply);
    if (kind == IInterface::PrefixReply && withoutAcknowledgements(reply).startsWith(currentMessage().expectedReply))
        return Verdict::Answer;
    return Verdict::Stray;
}

ITcpClientThread::Verdict ITcpClientThread::judgeAck(const QByteArray& reply) const
{
    if (reply.isEmpty())
        return Verdict::Stray;
    const char first = reply.at(0);
    if (first == 0x06)
        return Verdict::Answer;
    if (first == 0x15) {
        qCDebug(lcComms).noquote() << clockText() << "RECEIVED NAK, not ACK";
        return Verdict::Refusal;
    }
    qCDebug(lcComms).noquote() << clockText() << "RECEIVED FIRST BYTE = " << first << ", EXPECTED ACK";
    return Verdict::Stray;
}

// An acknowledgement alone carries no lines.
void ITcpClientThread::deliver(const QByteArray& reply)
{
    if (m_subscriptionMode || currentMessage().kind != IInterface::AckReply)
        handOver(withoutAcknowledgements(reply), true);
}

// Pushed by the device or come too late: the protocol routes it by its key
// like a notification, or ignores it.
void ITcpClientThread::passOnStray(const QByteArray& reply)
{
    if (!m_subscriptionMode)
        qCDebug(lcComms).noquote() << clockText() << "Reply answers no message in flight:" << ULogExcerpt::of(reply);
    handOver(withoutAcknowledgements(reply), false);
}

// Each line of the text on its own, in order.
void ITcpClientThread::handOver(const QByteArray& text, bool withEmptyLines)
{
    if (!protocol() || text.isEmpty())
        return;
    const QPointer<ITcpClientThread> self(this);
    const QList<QByteArray> lines = text.split('\r');
    for (const QByteArray& line : lines) {
        if (!self || !protocol())
            break;
        if (withEmptyLines || !line.isEmpty())
            protocol()->onDataReceived(line, QString());
    }
}

void ITcpClientThread::failCurrentMessage()
{
    countFailedWrite();
    emit messageError(currentMessage().payload);
}
