#include "ITcpClient.h"

#include "IHostProbe.h"
#include "PProtocol.h"
#include "SraLog.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <QTime>

#include <utility>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

// Sent to a host that seems gone: written to a dead connection, it makes
// the socket report the loss.
const char HostProbeCommand[] = "SUB\r";

} // namespace

ITcpClient::ITcpClient()
{
    m_retryTimer.setInterval(RetryIntervalMs);
    m_hostStatusTimer.setSingleShot(true);
    m_hostStatusTimer.setInterval(HostCheckIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ITcpClient::retry);
    connect(&m_hostStatusTimer, &QTimer::timeout, this, &ITcpClient::onHostStatusTimerTimesout);
    setHostProbe(IHostProbe::createSystemProbe());

    m_pDispatcher = new ITcpClientThread(this);
    m_pDispatcher->setSharedQueue(&m_queue);
    connect(this, &ITcpClient::startMessageProcessing, m_pDispatcher, &ITcpClientThread::onStartMessageProcessing);
    connect(this, &ITcpClient::quitMessageProcessing, m_pDispatcher, &ITcpClientThread::onQuitMessageProcessing);
    connect(this, &ITcpClient::replyReady, m_pDispatcher, &ITcpClientThread::onReplyReady);
    connect(m_pDispatcher, &ITcpClientThread::sendMessage, this, &ITcpClient::onSendMessage, Qt::DirectConnection);
    connect(m_pDispatcher, &ITcpClientThread::messageError, this, &ITcpClient::onMessageSendError);
    m_pDispatcher->start(QThread::InheritPriority);
}

ITcpClient::~ITcpClient()
{
    m_retryTimer.stop();
    m_hostStatusTimer.stop();
    releaseSocket();
    if (m_pDispatcher->isRunning()) {
        m_pDispatcher->exit(0);
        if (!m_pDispatcher->wait(QDeadlineTimer(ShutdownWaitMs))) {
            qCWarning(lcComms) << "Dispatcher thread did not stop in time.";
            m_pDispatcher->terminate();
            m_pDispatcher->wait();
        }
    }
    // Before the queue it works on.
    delete m_pDispatcher;
}

bool ITcpClient::open()
{
    qCDebug(lcComms) << "ITcpClient::open, m_TcpSocket = " << m_pSocket;
    if (m_pSocket)
        close();
    m_pSocket = new QTcpSocket(this);
    qCDebug(lcComms) << "QTcpSocket object created.";
    wireSocket();
    return connectToDevice();
}

void ITcpClient::wireSocket()
{
    connect(m_pSocket, &QTcpSocket::connected, this, &ITcpClient::onConnected);
    connect(m_pSocket, &QTcpSocket::disconnected, this, &ITcpClient::onDisconnected);
    connect(m_pSocket, &QTcpSocket::readyRead, this, &ITcpClient::dataReady);
    connect(m_pSocket, &QTcpSocket::errorOccurred, this, &ITcpClient::onSocketError);
    connect(m_pSocket, &QTcpSocket::stateChanged, this, &ITcpClient::onSocketStateChanged);
    connect(m_pSocket, &QTcpSocket::bytesWritten, this, &ITcpClient::bytesWritten);
}

bool ITcpClient::connectToDevice()
{
    if (!m_pSocket)
        return false;
    const QPointer<QTcpSocket> pSocket = m_pSocket;
    qCDebug(lcComms).nospace() << "Sock connect (2?) - " << addressText() << ":" << m_port;
    pSocket->connectToHost(m_address, static_cast<quint16>(m_port), QIODevice::ReadWrite);
    qCDebug(lcComms).nospace() << "Sock wait connect (2?) - " << m_connectWaitMs << " ms";
    const QPointer<ITcpClient> self(this);
    if (!pSocket || !pSocket->waitForConnected(m_connectWaitMs)) {
        if (self)
            emit connectFailed(pSocket && pSocket->error() != QAbstractSocket::UnknownSocketError
                                   ? pSocket->errorString()
                                   : tr("No answer within %1 ms").arg(m_connectWaitMs));
        return false;
    }
    if (!self || m_pSocket != pSocket)
        return false;
    if (m_hostCheckEnabled)
        m_hostStatusTimer.start();
    return true;
}

bool ITcpClient::close()
{
    if (m_pDispatcher->isDispatching())
        emit quitMessageProcessing();
    m_retryTimer.stop();
    m_hostStatusTimer.stop();
    if (!m_pSocket)
        return false;
    qCDebug(lcComms) << "Sock close";
    releaseSocket();
    m_socketState = QAbstractSocket::UnconnectedState;
    m_socketError = -1;
    m_replyAssembler.clear();
    m_connectionState = Idle;
    if (m_isConnected)
        announceOffline();
    return true;
}

void ITcpClient::releaseSocket()
{
    if (!m_pSocket)
        return;
    QTcpSocket* pSocket = std::exchange(m_pSocket, nullptr);
    disconnect(pSocket, nullptr, this, nullptr);
    // No wait for the peer: a silent one must not hold the window.
    if (pSocket->state() != QAbstractSocket::UnconnectedState)
        pSocket->disconnectFromHost();
    if (m_socketSignals.isInside()) {
        pSocket->setParent(nullptr);
        pSocket->deleteLater();
    } else {
        delete pSocket;
    }
}

qint64 ITcpClient::bytesToWrite() const
{
    return m_pSocket ? m_pSocket->bytesToWrite() : 0;
}

QString ITcpClient::errorString() const
{
    return m_pSocket ? m_pSocket->errorString() : QString();
}

void ITcpClient::abortConnection()
{
#ifdef Q_OS_UNIX
    // A zero linger makes closing the socket a reset, however much the
    // peer has left unread.
    const qintptr descriptor = m_pSocket ? m_pSocket->socketDescriptor() : -1;
    if (descriptor != -1) {
        const linger reset { 1, 0 };
        ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
#endif
    if (m_pSocket)
        m_pSocket->abort();
    close();
}

void ITcpClient::ensureOpen()
{
    if (!m_pSocket)
        open();
}

void ITcpClient::ensureClosed()
{
    close();
}

int ITcpClient::send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs)
{
    const QByteArray payload = payloadOf(data, length);
    if (isDroppedCommand(payload) || !m_pSocket)
        return 0;
    if (kind == DirectWrite) {
        uint written = 0;
        onSendMessage(payload, written);
        return static_cast<int>(written);
    }
    enqueue({ kind, payload, QByteArray(expectedReply), replyTimeMs });
    return 0;
}

// A request already waiting in the queue is not queued twice; a full queue
// makes room by dropping its oldest message.
void ITcpClient::enqueue(const ITcpClientThread::QueuedMessage& message)
{
    for (const ITcpClientThread::QueuedMessage& queued : std::as_const(m_queue.messages)) {
        if (queued.isSameRequest(message))
            return;
    }
    if (m_queue.messages.size() >= MaxQueuedMessages && m_queue.messagePermits.tryAcquire(1)) {
        qCWarning(lcComms) << "Message queue full, dropped:" << m_queue.messages.constFirst().payload;
        m_queue.messages.removeFirst();
    }
    m_queue.messages.append(message);
    m_queue.messagePermits.release(1);
}

bool ITcpClient::waitForBytesWritten(int ms)
{
    qCDebug(lcComms).nospace() << "Waiting for write - " << ms << " ms";
    const QPointer<QTcpSocket> pSocket = m_pSocket;
    if (!pSocket)
        return false;
    const QDeadlineTimer deadline(ms);
    while (pSocket && pSocket->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !pSocket->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return pSocket && pSocket->state() == QAbstractSocket::ConnectedState;
}

QString ITcpClient::stateText() const
{
    return connectionStateText(m_connectionState);
}

void ITcpClient::dump() const
{
    qCDebug(lcComms) << this << typeName() << addressText() << m_port << protocol()
                     << (m_isConnected ? "true" : "false");
}

QString ITcpClient::typeName() const
{
    return QStringLiteral("TcpClient Interface");
}

QString ITcpClient::addressText() const
{
    return m_address.toString();
}

void ITcpClient::setAddress(const QHostAddress& address)
{
    m_address = address;
}

void ITcpClient::setPort(int port)
{
    m_port = port;
}

int ITcpClient::state() const
{
    return m_connectionState;
}

void ITcpClient::setProtocol(PProtocol* pProtocol)
{
    IInterface::setProtocol(pProtocol);
    m_pDispatcher->setProtocol(pProtocol);
}

bool ITcpClient::isSubscriptionStateKnown() const
{
    return m_subscriptionStateKnown;
}

// Forgets the device's answer as a whole: the dispatcher checks replies
// again as in polling, which the protocol goes back to.
void ITcpClient::resetSubscriptionState()
{
    m_subscriptionStateKnown = false;
    m_subscriptionSupported = false;
    m_pDispatcher->setSubscriptionMode(false);
    if (!m_pProtocol)
        return;
    if (m_socketState == QAbstractSocket::UnconnectedState)
        m_pProtocol->onOnlineStateChanged(false);
    else
        m_pProtocol->resetSubscriptions();
}

bool ITcpClient::isSubscriptionSupported() const
{
    return m_subscriptionStateKnown && m_subscriptionSupported;
}

void ITcpClient::setSubscriptionSupported(bool supported)
{
    m_subscriptionSupported = supported;
    m_subscriptionStateKnown = true;
    m_pDispatcher->setSubscriptionMode(supported);
}

void ITcpClient::startHostStatusTimer()
{
    if (m_hostCheckEnabled && !m_hostStatusTimer.isActive())
        m_hostStatusTimer.start();
}

void ITcpClient::setHostCheckEnabled(bool enabled)
{
    m_hostCheckEnabled = enabled;
    if (!enabled)
        m_hostStatusTimer.stop();
}

void ITcpClient::setHostCheckIntervalMs(int ms)
{
    m_hostStatusTimer.setInterval(ms);
}

void ITcpClient::setHostProbe(std::unique_ptr<IHostProbe> pProbe)
{
    m_pHostProbe = std::move(pProbe);
    if (m_pHostProbe)
        connect(m_pHostProbe.get(), &IHostProbe::finished, this, &ITcpClient::onHostProbeFinished);
}

void ITcpClient::onConnected()
{
    const ISignalNesting::Scope scope(m_socketSignals);
    qCDebug(lcComms) << "Client connected.";
    m_socketState = QAbstractSocket::ConnectedState;
    processState();
}

void ITcpClient::onDisconnected()
{
    const ISignalNesting::Scope scope(m_socketSignals);
    qCDebug(lcComms) << "Client disconnected.";
    m_socketState = QAbstractSocket::UnconnectedState;
    processState();
}

void ITcpClient::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    const ISignalNesting::Scope scope(m_socketSignals);
    const QPointer<ITcpClient> self(this);
    m_socketState = socketState;
    m_socketError = -1;
    processState();
    if (self && socketState == QAbstractSocket::UnconnectedState && m_pSocket)
        m_retryTimer.start(RetryIntervalMs);
}

void ITcpClient::onSocketError(QAbstractSocket::SocketError socketError)
{
    const ISignalNesting::Scope scope(m_socketSignals);
    qCWarning(lcComms).noquote() << "Socket error" << socketError
                                 << QTime::currentTime().toString(QStringLiteral("mm:ss.z"));
    m_socketError = socketError;
    processState();
}

void ITcpClient::retry()
{
    const QPointer<QTcpSocket> pSocket = m_pSocket;
    if (!pSocket || m_isConnected || pSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    qCDebug(lcComms).nospace() << "Sock connect - " << addressText() << ":" << m_port;
    pSocket->connectToHost(m_address, static_cast<quint16>(m_port), QIODevice::ReadWrite);
    qCDebug(lcComms) << "Sock wait for connect - 30 ms";
    const QPointer<ITcpClient> self(this);
    if (pSocket && pSocket->waitForConnected(RetryConnectWaitMs) && self)
        m_retryTimer.stop();
}

void ITcpClient::dataReady()
{
    const ISignalNesting::Scope scope(m_socketSignals);
    if (!m_pSocket)
        return;
    const QByteArray bytes = m_pSocket->readAll();
    if (bytes.isEmpty())
        return;
    // The host answers: no need to check it.
    m_hostStatusTimer.stop();
    if (!m_pProtocol)
        return;
    const QList<QByteArray> replies = m_replyAssembler.add(bytes, m_pDispatcher->awaitedReply());
    if (replies.isEmpty())
        return;
    for (const QByteArray& reply : replies)
        keepReply(reply);
    emit replyReady();
}

void ITcpClient::keepReply(const QByteArray& reply)
{
    if (m_queue.replies.size() >= MaxPendingReplies && m_queue.replyPermits.tryAcquire(1))
        m_queue.replies.removeFirst();
    m_queue.replies.append(reply);
    m_queue.replyPermits.release(1);
}

void ITcpClient::onSendMessage(const QByteArray& payload, uint& written)
{
    written = 0;
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 count = m_pSocket->write(payload);
    written = count > 0 ? static_cast<uint>(count) : 0;
    startHostStatusTimer();
}

void ITcpClient::onMessageSendError(const QByteArray&)
{
    ++m_sendErrorCount;
}

void ITcpClient::onHostStatusTimerTimesout()
{
    if (!m_hostCheckEnabled || !m_pHostProbe || m_pHostProbe->isRunning())
        return;
    m_pHostProbe->start(addressText());
}

void ITcpClient::onHostProbeFinished(bool reachable)
{
    if (!m_hostCheckEnabled)
        return;
    if (!reachable) {
        qCDebug(lcComms) << "Host unreachable:" << addressText();
        send(HostProbeCommand, 4, DirectWrite, "SUB", 200);
    }
    if (m_pSocket)
        m_hostStatusTimer.start();
}

void ITcpClient::processState()
{
    switch (m_connectionState) {
    case Idle:
        processIdle();
        break;
    case Connecting:
        processConnecting();
        break;
    case Running:
        processRunning();
        break;
    case Reconnecting:
        processReconnecting();
        break;
    case Resetting:
        processResetting();
        break;
    default:
        break;
    }
}

void ITcpClient::processIdle()
{
    if (m_socketState == QAbstractSocket::HostLookupState || m_socketState == QAbstractSocket::ConnectingState)
        m_connectionState = Connecting;
}

void ITcpClient::processConnecting()
{
    if (m_socketState == QAbstractSocket::ConnectedState)
        enterRunning(true);
    else if (m_socketState == QAbstractSocket::UnconnectedState)
        enterReconnecting();
}

void ITcpClient::processRunning()
{
    const QPointer<ITcpClient> self(this);
    if (m_sendErrorCount >= 13) {
        // The indicator stays as it is until the next socket event.
        m_connectionState = Resetting;
        m_sendErrorCount = 0;
        emit quitMessageProcessing();
    } else if (m_socketError == QAbstractSocket::RemoteHostClosedError) {
        emit quitMessageProcessing();
        if (self)
            enterReconnecting();
    } else if (m_socketState == QAbstractSocket::UnconnectedState) {
        emit quitMessageProcessing();
        if (!self)
            return;
        m_connectionState = Idle;
        announceOffline();
    }
}

void ITcpClient::processReconnecting()
{
    if (m_socketState == QAbstractSocket::ConnectedState) {
        if (m_hostCheckEnabled)
            m_hostStatusTimer.start();
        m_retryTimer.stop();
        enterRunning(false);
    } else if (!m_pSocket) {
        m_connectionState = Idle;
    }
}

void ITcpClient::processResetting()
{
    if (m_socketError != QAbstractSocket::SocketTimeoutError && m_socketError != -1)
        return;
    m_connectionState = Reconnecting;
    if (!m_pSocket || m_pSocket->state() == QAbstractSocket::UnconnectedState) {
        qCDebug(lcComms) << "Sock state == QAbstractSocket::UnconnectedState";
    } else {
        qCDebug(lcComms) << "Sock disconnect (2)";
        m_pSocket->disconnectFromHost();
    }
    enterReconnecting();
    m_socketError = -1;
}

void ITcpClient::enterRunning(bool firstSinceOpen)
{
    m_connectionState = Running;
    m_isConnected = true;
    m_sendErrorCount = 0;
    m_replyAssembler.clear();
    if (m_pSocket)
        m_pSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QPointer<ITcpClient> self(this);
    emit interfaceStateChanged(true);
    if (self)
        emit startMessageProcessing();
    if (self && firstSinceOpen)
        emit connectionActive();
}

void ITcpClient::enterReconnecting()
{
    m_connectionState = Reconnecting;
    m_retryTimer.start(RetryIntervalMs);
    announceOffline();
}

void ITcpClient::announceOffline()
{
    m_isConnected = false;
    m_sendErrorCount = 0;
    emit interfaceStateChanged(false);
}
