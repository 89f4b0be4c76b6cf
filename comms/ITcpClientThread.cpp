#include "ITcpClientThread.h"

#include "IInterface.h"
#include "PProtocol.h"
#include "SraLog.h"

#include <QDebug>
#include <QTime>

namespace {

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}

QByteArray withoutAcknowledgements(const QByteArray& reply)
{
    qsizetype count = 0;
    while (count < reply.size() && IReplyAssembler::isAcknowledgement(reply.at(count)))
        ++count;
    return reply.mid(count);
}

} // namespace

ITcpClientThread::ITcpClientThread(QObject* parent)
    : QThread(parent)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(200);
    m_dispatchTimer.setSingleShot(true);
    m_dispatchTimer.setInterval(DispatchIntervalMs);
    connect(&m_dispatchTimer, &QTimer::timeout, this, &ITcpClientThread::onDispatch);
}

ITcpClientThread::~ITcpClientThread() = default;

void ITcpClientThread::setProtocol(PProtocol* pProtocol)
{
    m_pProtocol = pProtocol;
}

void ITcpClientThread::run()
{
    exec();
}

IReplyAssembler::Awaited ITcpClientThread::awaitedReply() const
{
    if (m_state != WaitingForReply || m_subscriptionMode)
        return IReplyAssembler::Awaited::Anything;
    if (m_current.kind == IInterface::AckReply)
        return IReplyAssembler::Awaited::Acknowledgement;
    if (m_current.kind == IInterface::PrefixReply && !m_current.expectedReply.isEmpty())
        return IReplyAssembler::Awaited::ReplyLine;
    return IReplyAssembler::Awaited::Anything;
}

const ITcpClientThread::QueuedMessage* ITcpClientThread::messageInFlight() const
{
    return m_state == Idle ? nullptr : &m_current;
}

void ITcpClientThread::wake()
{
    if (m_running && !m_dispatchTimer.isActive())
        m_dispatchTimer.start(0);
}

void ITcpClientThread::onStartMessageProcessing()
{
    resetQueue();
    m_running = true;
    dispatch();
}

void ITcpClientThread::onQuitMessageProcessing()
{
    m_running = false;
    m_dispatchTimer.stop();
    m_replyTimer.stop();
    resetQueue();
}

// A reply may answer the message in flight, or be pushed or late: each is
// dealt with at once.
void ITcpClientThread::onReplyReady()
{
    if (!m_running)
        return;
    m_dispatchTimer.stop();
    dispatch();
}

void ITcpClientThread::onDispatch()
{
    if (m_running)
        dispatch();
}

void ITcpClientThread::resetQueue()
{
    if (m_pQueue) {
        m_pQueue->messages.clear();
        m_pQueue->messagePermits.acquire(m_pQueue->messagePermits.available());
        m_pQueue->replies.clear();
        m_pQueue->replyPermits.acquire(m_pQueue->replyPermits.available());
    }
    m_state = Idle;
}

// One step; the protocol called on the way may close or delete the client,
// and with it this dispatcher. The next step is timed only while there is
// something to do: a message queued, written or to be written again.
void ITcpClientThread::dispatch()
{
    if (!m_pQueue)
        return;
    const QPointer<ITcpClientThread> self(this);
    switch (m_state) {
    case Idle:
        processReplies();
        if (self && m_running && m_state == Idle && takeMessagePermit())
            sendNextMessage();
        break;
    case WaitingForReply: {
        const bool settled = processReplies();
        if (!self || !m_running)
            return;
        if (!settled)
            checkReplyTime();
        // Answered or given up: the next message goes out in this step. In
        // subscription mode it does not wait for the reply either.
        if (self && m_running && (m_state == Idle || (!settled && m_subscriptionMode)) && takeMessagePermit())
            sendNextMessage();
        break;
    }
    case Retry:
        sendCurrentMessage();
        break;
    }
    if (self && m_running && hasWork())
        m_dispatchTimer.start(DispatchIntervalMs);
}

bool ITcpClientThread::hasWork() const
{
    return m_state != Idle || m_pQueue->messagePermits.available() > 0 || m_pQueue->replyPermits.available() > 0;
}

bool ITcpClientThread::takeMessagePermit()
{
    return m_pQueue && m_pQueue->messagePermits.tryAcquire(1);
}

void ITcpClientThread::sendNextMessage()
{
    if (m_pQueue->messages.isEmpty())
        return;
    m_current = m_pQueue->messages.takeFirst();
    m_attempts = 0;
    sendCurrentMessage();
}

void ITcpClientThread::sendCurrentMessage()
{
    if (m_current.payload.isEmpty())
        return;
    uint written = 0;
    emit sendMessage(m_current.payload, written);
    if (written != static_cast<uint>(m_current.payload.size())) {
        m_state = Retry; // a short write is tried again, uncounted
        return;
    }
    if (m_current.kind == IInterface::NoReply) {
        m_state = Idle;
        return;
    }
    m_state = WaitingForReply;
    // In subscription mode too: a reply counts as missing only once its
    // time has passed.
    m_replyTimer.start(m_current.replyTimeMs);
    emit replyAwaited(m_current);
}

// True once the message in flight has its answer or its refusal. Replies
// that answer nothing are passed on and the message waits on.
bool ITcpClientThread::processReplies()
{
    const QPointer<ITcpClientThread> self(this);
    while (m_pQueue->replyPermits.tryAcquire(1)) {
        QByteArray reply = takeReply();
        Verdict verdict = m_state == WaitingForReply ? judge(reply) : Verdict::Stray;
        if (verdict == Verdict::Stray && m_state == WaitingForReply) {
            const QByteArray strayLines = splitOffStrayLines(reply, verdict);
            if (!strayLines.isEmpty()) {
                passOnStray(strayLines);
                if (!self || !m_running)
                    return true;
            }
        }
        if (verdict == Verdict::Refusal) {
            failCurrentMessage();
            return true;
        }
        if (verdict == Verdict::Answer) {
            m_replyTimer.stop();
            m_state = Idle;
            deliver(reply);
            return true;
        }
        passOnStray(reply);
        if (!self || !m_running)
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
    if (m_state != WaitingForReply || m_replyTimer.isActive())
        return;
    const QueuedMessage timedOut = m_current;
    const QPointer<ITcpClientThread> self(this);
    failCurrentMessage();
    if (self && m_pProtocol)
        m_pProtocol->onReplyTimeout(QString::fromUtf8(timedOut.expectedReply));
    if (self)
        emit replyTimedOut(timedOut);
}

// In subscription mode every line answers: the prefix is not checked. A
// message of a kind that awaits no reply on this transport is refused.
ITcpClientThread::Verdict ITcpClientThread::judge(const QByteArray& reply) const
{
    const int kind = m_current.kind;
    if (kind != IInterface::AckReply && kind != IInterface::PrefixReply && kind != IInterface::NoReply)
        return Verdict::Refusal;
    if (m_subscriptionMode)
        return Verdict::Answer;
    if (kind == IInterface::AckReply)
        return judgeAck(reply);
    if (kind == IInterface::PrefixReply && withoutAcknowledgements(reply).startsWith(m_current.expectedReply))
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
        qCDebug(lcComms).noquote() << now() << "RECEIVED NAK, not ACK";
        return Verdict::Refusal;
    }
    qCDebug(lcComms).noquote() << now() << "RECEIVED FIRST BYTE = " << first << ", EXPECTED ACK";
    return Verdict::Stray;
}

// An acknowledgement alone carries no lines.
void ITcpClientThread::deliver(const QByteArray& reply)
{
    if (m_subscriptionMode || m_current.kind != IInterface::AckReply)
        handOver(withoutAcknowledgements(reply), true);
}

// Pushed by the device or come too late: the protocol routes it by its key
// like a notification, or ignores it.
void ITcpClientThread::passOnStray(const QByteArray& reply)
{
    if (!m_subscriptionMode)
        qCDebug(lcComms).noquote() << now() << "Reply answers no message in flight:" << reply;
    handOver(withoutAcknowledgements(reply), false);
}

// Each line of the text on its own, in order.
void ITcpClientThread::handOver(const QByteArray& text, bool withEmptyLines)
{
    if (!m_pProtocol || text.isEmpty())
        return;
    const QPointer<ITcpClientThread> self(this);
    const QList<QByteArray> lines = text.split('\r');
    for (const QByteArray& line : lines) {
        if (!self || !m_pProtocol)
            break;
        if (withEmptyLines || !line.isEmpty())
            m_pProtocol->onDataReceived(line, QString());
    }
}

QByteArray ITcpClientThread::takeReply()
{
    return m_pQueue->replies.isEmpty() ? QByteArray() : m_pQueue->replies.takeFirst();
}

void ITcpClientThread::failCurrentMessage()
{
    const bool writeAgain = m_attempts < MaxWrites - 1;
    ++m_attempts;
    m_state = writeAgain ? Retry : Idle;
    m_replyTimer.stop();
    emit messageError(m_current.payload);
}
