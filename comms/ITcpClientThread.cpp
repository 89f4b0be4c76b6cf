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

void ITcpClientThread::onReplyReady()
{
    if (m_state != WaitingForReply)
        return;
    m_dispatchTimer.stop();
    m_replyTimer.stop();
    if (m_running)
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
// and with it this dispatcher.
void ITcpClientThread::dispatch()
{
    if (!m_pQueue)
        return;
    const QPointer<ITcpClientThread> self(this);
    switch (m_state) {
    case Idle:
        if (takeMessagePermit())
            sendNextMessage();
        else if (m_subscriptionMode)
            processReplies();
        break;
    case WaitingForReply:
        if (!processReplies() && self && m_subscriptionMode && takeMessagePermit())
            sendNextMessage();
        break;
    case Retry:
        sendCurrentMessage();
        break;
    }
    if (self && m_running)
        m_dispatchTimer.start(DispatchIntervalMs);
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
}

bool ITcpClientThread::processReplies()
{
    if (m_state != WaitingForReply && !m_subscriptionMode)
        return false;
    const QPointer<ITcpClientThread> self(this);
    bool taken = false;
    bool answered = false;
    while (m_pQueue->replyPermits.tryAcquire(1)) {
        taken = true;
        answered = answerReply();
        if (!self)
            return true;
    }
    if (taken) {
        if (answered)
            m_state = Idle;
        else
            failCurrentMessage();
        return true;
    }
    if (m_state != WaitingForReply || m_replyTimer.isActive())
        return false;
    failCurrentMessage();
    if (m_pProtocol)
        m_pProtocol->onReplyTimeout(QString::fromUtf8(m_current.expectedReply));
    return false;
}

// Whether the reply answers the message in flight. A reply to a message of
// a kind that awaits none does not.
bool ITcpClientThread::answerReply()
{
    const int kind = m_current.kind;
    if (m_subscriptionMode && kind >= IInterface::AckReply && kind <= IInterface::NoReply)
        return matchReply();
    if (!m_subscriptionMode && kind == IInterface::AckReply)
        return checkAck();
    if (!m_subscriptionMode && kind == IInterface::PrefixReply)
        return matchReply();
    takeReply();
    return false;
}

QByteArray ITcpClientThread::takeReply()
{
    return m_pQueue->replies.isEmpty() ? QByteArray() : m_pQueue->replies.takeFirst();
}

bool ITcpClientThread::matchReply()
{
    QByteArray reply = takeReply();
    qsizetype acknowledgements = 0;
    while (acknowledgements < reply.size() && IReplyAssembler::isAcknowledgement(reply.at(acknowledgements)))
        ++acknowledgements;
    reply.remove(0, acknowledgements);
    if (!m_subscriptionMode && !reply.startsWith(m_current.expectedReply))
        return false;
    if (!m_pProtocol || reply.isEmpty())
        return true;
    const QPointer<ITcpClientThread> self(this);
    const QList<QByteArray> lines = reply.split('\r');
    for (const QByteArray& line : lines) {
        if (!self || !m_pProtocol)
            break;
        m_pProtocol->onDataReceived(line, QString());
    }
    return true;
}

bool ITcpClientThread::checkAck()
{
    const QByteArray reply = takeReply();
    if (reply.isEmpty())
        return false;
    const char first = reply.at(0);
    if (first == 0x06)
        return true;
    if (first == 0x15)
        qCDebug(lcComms).noquote() << now() << "RECEIVED NAK, not ACK";
    else
        qCDebug(lcComms).noquote() << now() << "RECEIVED FIRST BYTE = " << first << ", EXPECTED ACK";
    return false;
}

void ITcpClientThread::failCurrentMessage()
{
    m_pQueue->replies.clear();
    m_pQueue->replyPermits.acquire(m_pQueue->replyPermits.available());
    const bool writeAgain = m_attempts < MaxWrites - 1;
    ++m_attempts;
    m_state = writeAgain ? Retry : Idle;
    emit messageError(m_current.payload);
}
