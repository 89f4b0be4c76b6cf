#include "IRequestDispatcher.h"

#include "IInterface.h"
#include "PProtocol.h"

#include <QTime>

IRequestDispatcher::IRequestDispatcher(Policy policy, int maxWrites, QObject* parent)
    : QThread(parent)
    , m_policy(policy)
    , m_maxWrites(maxWrites)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(DefaultReplyTimeMs);
    m_dispatchTimer.setSingleShot(true);
    m_dispatchTimer.setInterval(DispatchIntervalMs);
    connect(&m_dispatchTimer, &QTimer::timeout, this, &IRequestDispatcher::onDispatch);
}

IRequestDispatcher::~IRequestDispatcher() = default;

void IRequestDispatcher::setProtocol(PProtocol* pProtocol)
{
    m_pProtocol = pProtocol;
}

PProtocol* IRequestDispatcher::protocol() const
{
    return m_pProtocol;
}

void IRequestDispatcher::run()
{
    exec();
}

const IRequestDispatcher::QueuedMessage* IRequestDispatcher::messageInFlight() const
{
    return m_state == Idle ? nullptr : &m_current;
}

void IRequestDispatcher::wake()
{
    if (m_running && !m_dispatchTimer.isActive())
        m_dispatchTimer.start(0);
}

// A connection's queue starts with it; datagrams queued before the start
// are what starting is for.
void IRequestDispatcher::onStartMessageProcessing()
{
    if (m_policy == Policy::Connection)
        resetQueue();
    m_running = true;
    dispatch();
}

void IRequestDispatcher::onQuitMessageProcessing()
{
    m_running = false;
    m_dispatchTimer.stop();
    m_replyTimer.stop();
    resetQueue();
}

// A reply is dealt with at once: on a connection whatever it answers, in
// datagrams only while one is awaited, and it ends the wait.
void IRequestDispatcher::onReplyReady()
{
    if (m_policy == Policy::Datagram) {
        if (m_state != WaitingForReply)
            return;
        m_replyTimer.stop();
    } else if (!m_running) {
        return;
    }
    m_dispatchTimer.stop();
    if (m_running)
        dispatch();
}

void IRequestDispatcher::onDispatch()
{
    if (m_running)
        dispatch();
}

// One step; the protocol called on the way may close or delete the client,
// and with it this dispatcher. The next step is timed only while there is
// something to do: a message queued, written or to be written again.
void IRequestDispatcher::dispatch()
{
    if (!m_pQueue)
        return;
    const QPointer<IRequestDispatcher> self(this);
    switch (m_state) {
    case Idle:
        stepWhileIdle();
        break;
    case WaitingForReply:
        stepWhileWaiting();
        break;
    case Retry:
        sendCurrentMessage();
        break;
    }
    if (self && m_running && hasWork())
        m_dispatchTimer.start(DispatchIntervalMs);
}

bool IRequestDispatcher::hasWork() const
{
    return m_state != Idle || m_pQueue->messagePermits.available() > 0 || m_pQueue->replyPermits.available() > 0;
}

void IRequestDispatcher::resetQueue()
{
    if (m_pQueue) {
        m_pQueue->messages.clear();
        m_pQueue->messagePermits.acquire(m_pQueue->messagePermits.available());
        clearReplies();
    }
    m_state = Idle;
}

bool IRequestDispatcher::takeMessagePermit()
{
    return m_pQueue && m_pQueue->messagePermits.tryAcquire(1);
}

bool IRequestDispatcher::takeNextMessage()
{
    if (!takeMessagePermit() || m_pQueue->messages.isEmpty())
        return false;
    m_current = m_pQueue->messages.takeFirst();
    m_attempts = 0;
    return true;
}

bool IRequestDispatcher::hasReply() const
{
    return m_pQueue->replyPermits.available() > 0;
}

QByteArray IRequestDispatcher::takeReply()
{
    if (!m_pQueue->replyPermits.tryAcquire(1) || m_pQueue->replies.isEmpty())
        return QByteArray();
    return m_pQueue->replies.takeFirst();
}

void IRequestDispatcher::clearReplies()
{
    m_pQueue->replies.clear();
    m_pQueue->replyPermits.acquire(m_pQueue->replyPermits.available());
}

void IRequestDispatcher::sendCurrentMessage()
{
    if (m_current.payload.isEmpty()) {
        // Left running on nothing, it would never be started again.
        if (m_policy == Policy::Datagram)
            becomeIdle();
        return;
    }
    // A datagram not written whole is lost and costs a write; a connection
    // tries the write again until its socket takes it.
    if (!writeCurrentMessage()) {
        if (m_policy == Policy::Datagram)
            failCurrentMessage();
        else
            m_state = Retry;
        return;
    }
    if (m_current.kind == IInterface::NoReply) {
        becomeIdle();
        return;
    }
    m_state = WaitingForReply;
    // In subscription mode too: a reply counts as missing only once its
    // time has passed.
    m_replyTimer.start(m_current.replyTimeMs);
    emit replyAwaited(m_current);
}

bool IRequestDispatcher::countFailedWrite()
{
    const bool writeAgain = m_attempts < m_maxWrites - 1;
    ++m_attempts;
    if (writeAgain) {
        m_state = Retry;
        m_replyTimer.stop();
    } else {
        becomeIdle();
    }
    return writeAgain;
}

void IRequestDispatcher::becomeIdle()
{
    m_state = Idle;
    m_replyTimer.stop();
    // Datagrams are dispatched until the queue is worked off.
    if (m_policy == Policy::Datagram && m_pQueue->messages.isEmpty())
        m_running = false;
}

QString IRequestDispatcher::clockText()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}
