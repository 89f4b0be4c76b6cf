#include "IUDPClientThread.h"

#include "IInterface.h"
#include "IUDPClient.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "coreString.h"

#include <QDebug>
#include <QTime>

namespace {

QString timeText()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}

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
    : QThread(pClient)
    , m_pClient(pClient)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(DefaultReplyTimeMs);
    m_dispatchTimer.setSingleShot(true);
    m_dispatchTimer.setInterval(DispatchIntervalMs);
    connect(&m_dispatchTimer, &QTimer::timeout, this, &IUDPClientThread::onDispatch);
}

IUDPClientThread::~IUDPClientThread() = default;

void IUDPClientThread::setProtocol(PProtocol* pProtocol)
{
    m_pProtocol = pProtocol;
}

void IUDPClientThread::enqueue(const QueuedMessage& message)
{
    m_queue.append(message);
}

void IUDPClientThread::addReply(const QByteArray& reply)
{
    m_replies.append(reply);
}

void IUDPClientThread::onStartMessageProcessing()
{
    m_running = true;
    dispatch();
}

void IUDPClientThread::onQuitMessageProcessing()
{
    m_running = false;
    m_dispatchTimer.stop();
    m_replyTimer.stop();
    resetQueue();
}

void IUDPClientThread::onReplyReady()
{
    if (m_state != WaitingForReply)
        return;
    m_dispatchTimer.stop();
    m_replyTimer.stop();
    if (m_running)
        dispatch();
}

void IUDPClientThread::onDispatch()
{
    if (m_running)
        dispatch();
}

void IUDPClientThread::resetQueue()
{
    m_queue.clear();
    m_replies.clear();
    m_state = Idle;
}

void IUDPClientThread::dispatch()
{
    switch (m_state) {
    case WaitingForReply:
        processReplies();
        break;
    case Retry:
        sendCurrentMessage();
        break;
    case Idle:
        // Nothing left to send: stop until the next send.
        if (!sendNextMessage())
            m_running = false;
        break;
    }
    if (m_running)
        m_dispatchTimer.start();
}

bool IUDPClientThread::sendNextMessage()
{
    if (m_queue.isEmpty())
        return false;
    m_current = m_queue.takeFirst();
    m_attempts = 0;
    ++m_messageSerial;
    // A reply that came in while nothing waited belongs to an earlier
    // request: it must not be taken for this one's answer.
    m_replies.clear();
    sendCurrentMessage();
    return true;
}

void IUDPClientThread::sendCurrentMessage()
{
    if (m_current.payload.isEmpty()) {
        becomeIdle();
        return;
    }
    qint64 written = -1;
    m_pClient->writeDatagram(m_current.payload, written);
    if (written < m_current.payload.size()) {
        failCurrentMessage();
        return;
    }
    if (m_current.kind == IInterface::NoReply) {
        becomeIdle();
        return;
    }
    m_state = WaitingForReply;
    m_replyTimer.start(m_current.replyTimeMs);
    m_pClient->noteReplyAwaited();
}

bool IUDPClientThread::processReplies()
{
    if (m_state != WaitingForReply)
        return false;
    if (m_replies.isEmpty()) {
        if (!m_replyTimer.isActive())
            failCurrentMessage();
        return false;
    }
    // The first reply that fits answers the request; the others are
    // dropped with the next request.
    const quint64 serial = m_messageSerial;
    bool answered = false;
    while (!answered && !m_replies.isEmpty() && isStillWaiting(serial)) {
        if (m_current.kind == IInterface::PrefixReply || m_current.kind == IInterface::MultiLineReply)
            answered = classifyReply();
        else
            m_replies.removeFirst();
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
    const QByteArray reply = cleaned(m_replies.takeFirst());
    const QByteArray expected = cleaned(m_current.expectedReply);
    const QList<QByteArray> replyLines = reply.split('\r');
    const QList<QByteArray> expectedLines = expected.split('\r');
    const bool lineByLine = m_current.kind == IInterface::MultiLineReply && replyLines.size() == expectedLines.size();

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
        if (!m_pProtocol)
            break;
        m_pProtocol->onDataReceived(line.text, line.replyText);
    }
    return true;
}

QString IUDPClientThread::replyTextFor(bool refused, bool matches, const QByteArray& key) const
{
    if (!matches)
        return IDS_UNKNOWN_RECEIVED + QString::fromUtf8(key.isEmpty() ? cleaned(m_current.expectedReply) : key);
    if (refused)
        return IDS_NACK_RECEIVED + QString::fromUtf8(key);
    return QString::fromUtf8(key);
}

bool IUDPClientThread::isStillWaiting(quint64 serial) const
{
    return m_state == WaitingForReply && m_messageSerial == serial;
}

void IUDPClientThread::failCurrentMessage()
{
    m_replies.clear();
    emit messageError(m_current.payload);
    const bool lastWrite = m_attempts >= MaxWrites - 1;
    ++m_attempts;
    if (!lastWrite) {
        m_state = Retry;
        return;
    }
    // The state is settled before the protocol hears of it: what it does in
    // turn (the next request) finds the dispatcher ready.
    becomeIdle();
    processNetworkErrorAfterRetryLmitReached();
}

void IUDPClientThread::processNetworkErrorAfterRetryLmitReached()
{
    qCDebug(lcComms).noquote() << "UDPThread::  processNetworkErrorAfterRetryLmitReached: " + timeText();
    if (m_pProtocol)
        m_pProtocol->onDataReceived(IUDPClient::timeoutLine(),
                                    IDS_NETWORK_ERROR + QString::fromUtf8(m_current.expectedReply));
}

void IUDPClientThread::becomeIdle()
{
    m_state = Idle;
    m_replyTimer.stop();
    if (m_queue.isEmpty())
        m_running = false;
}
