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

// The subscription probe. Written to a host that seems gone, it makes the
// socket report a dead connection; asked of a device that pushes its
// changes, its answer shows the device alive.
const char HostProbeCommand[] = "SUB\r";

} // namespace

ITcpClient::ITcpClient()
    : m_outageLog(lcComms)
{
    connect(&m_silenceWatch, &IDeviceSilenceWatch::silenceBoundPassed, this, &ITcpClient::onSilenceBoundPassed);
    connect(&m_silenceWatch, &IDeviceSilenceWatch::keepAliveDue, this, &ITcpClient::onKeepAliveDue);
    connect(&m_connectAttempt, &ITcpConnectAttempt::retryDue, this, &ITcpClient::retry);
    connect(&m_connectAttempt, &ITcpConnectAttempt::failed, this, &ITcpClient::connectFailed);
    connect(&m_hostCheck, &IHostCheck::hostUnreachable, this, &ITcpClient::onHostUnreachable);
    setHostProbe(IHostProbe::createSystemProbe());

    m_pDispatcher = new ITcpClientThread(this);
    m_sendQueue.attach(m_pDispatcher);
    connect(this, &ITcpClient::startMessageProcessing, m_pDispatcher, &ITcpClientThread::onStartMessageProcessing);
    connect(this, &ITcpClient::quitMessageProcessing, m_pDispatcher, &ITcpClientThread::onQuitMessageProcessing);
    connect(this, &ITcpClient::replyReady, m_pDispatcher, &ITcpClientThread::onReplyReady);
    connect(m_pDispatcher, &ITcpClientThread::sendMessage, this, &ITcpClient::onSendMessage, Qt::DirectConnection);
    connect(m_pDispatcher, &ITcpClientThread::messageError, this, &ITcpClient::onMessageSendError);
    connect(m_pDispatcher, &ITcpClientThread::replyAwaited, this, &ITcpClient::onReplyAwaited);
    connect(m_pDispatcher, &ITcpClientThread::replyTimedOut, this, &ITcpClient::onReplyTimedOut);
    m_pDispatcher->start(QThread::InheritPriority);
}

ITcpClient::~ITcpClient()
{
    m_connectAttempt.stop();
    m_hostCheck.stop();
    m_silenceWatch.linkLost();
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
    m_pSocket->setReadBufferSize(ReadBufferBytes);
    m_connectAttempt.setSocket(m_pSocket);
    m_hostCheck.setSocketOpen(true);
    qCDebug(lcComms) << "QTcpSocket object created.";
    wireSocket();
    return m_connectAttempt.start();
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

bool ITcpClient::close()
{
    if (m_pDispatcher->isDispatching())
        emit quitMessageProcessing();
    m_connectAttempt.stop();
    m_hostCheck.stop();
    m_silenceWatch.linkLost();
    m_sendQueue.heldSets().clear();
    // Opened again, a device still away is told anew.
    m_outageLog = ULinkTroubleLog(lcComms);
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
    m_connectAttempt.setSocket(nullptr);
    m_hostCheck.setSocketOpen(false);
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

int ITcpClient::send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
                     const QByteArray& replaceKey)
{
    const QByteArray payload = payloadOf(data, length);
    if (isDroppedCommand(payload) || !m_pSocket)
        return 0;
    if (kind == DirectWrite) {
        uint written = 0;
        onSendMessage(payload, written);
        return static_cast<int>(written);
    }
    const ITcpClientThread::QueuedMessage message { kind, payload, QByteArray(expectedReply), replyTimeMs,
                                                    ++m_messageOrder, replaceKey };
    if (isLinkUp())
        m_sendQueue.enqueue(message);
    else if (IHeldSets::isSet(message))
        m_sendQueue.heldSets().hold(message); // goes out once the device is back
    return 0;
}

QString ITcpClient::stateText() const
{
    return connectionStateText(m_connectionState);
}

void ITcpClient::dump() const
{
    qCDebug(lcComms) << this << typeName() << addressText() << m_connectAttempt.port() << protocol()
                     << (m_isConnected ? "true" : "false");
}

QString ITcpClient::typeName() const
{
    return QStringLiteral("TcpClient Interface");
}

QString ITcpClient::addressText() const
{
    return m_connectAttempt.address().toString();
}

void ITcpClient::setAddress(const QHostAddress& address)
{
    m_connectAttempt.setAddress(address);
    m_hostCheck.setHost(addressText());
}

void ITcpClient::setPort(int port)
{
    m_connectAttempt.setPort(port);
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
void ITcpClient::forgetSubscriptionState()
{
    m_subscriptionStateKnown = false;
    m_subscriptionSupported = false;
    m_pDispatcher->setSubscriptionMode(false);
    m_silenceWatch.setKeepAliveEnabled(false);
}

void ITcpClient::resetSubscriptionState()
{
    forgetSubscriptionState();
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
    // Pushing its changes, the device is asked nothing by the polls.
    m_silenceWatch.setKeepAliveEnabled(supported);
}

void ITcpClient::startHostStatusTimer()
{
    m_hostCheck.start();
}

void ITcpClient::setHostCheckEnabled(bool enabled)
{
    m_hostCheck.setEnabled(enabled);
}

void ITcpClient::setHostCheckIntervalMs(int ms)
{
    m_hostCheck.setIntervalMs(ms);
}

void ITcpClient::setRetryIntervalMs(int ms)
{
    m_connectAttempt.setRetryIntervalMs(ms);
}

void ITcpClient::setConnectTimeoutMs(int ms)
{
    m_connectAttempt.setConnectTimeoutMs(ms);
}

void ITcpClient::setSilenceBoundMs(int ms)
{
    m_silenceWatch.setBoundMs(ms);
}

void ITcpClient::setHostProbe(std::unique_ptr<IHostProbe> pProbe)
{
    m_hostCheck.setProbe(std::move(pProbe));
}

void ITcpClient::onConnected()
{
    const ISignalNesting::Scope scope(m_socketSignals);
    qCDebug(lcComms) << "Client connected.";
    m_connectAttempt.noteConnected();
    m_hostCheck.noteConnectionMade();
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
        m_connectAttempt.retryLater();
}

void ITcpClient::onSocketError(QAbstractSocket::SocketError socketError)
{
    const ISignalNesting::Scope scope(m_socketSignals);
    QString text;
    QDebug(&text).noquote() << "Socket error" << socketError << QTime::currentTime().toString(QStringLiteral("mm:ss.z"))
                            << addressText() + QLatin1Char(':') + QString::number(m_connectAttempt.port());
    noteOutage(text.trimmed());
    m_socketError = socketError;
    const QPointer<ITcpClient> self(this);
    m_connectAttempt.noteSocketError();
    if (self)
        processState();
}

// An attempt under way is left to finish or time out.
void ITcpClient::retry()
{
    if (!m_pSocket || m_isConnected || m_pSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_connectAttempt.start();
}

void ITcpClient::dataReady()
{
    const ISignalNesting::Scope scope(m_socketSignals);
    if (!m_pSocket)
        return;
    const QByteArray bytes = m_pSocket->readAll();
    if (bytes.isEmpty())
        return;
    const QPointer<ITcpClient> self(this);
    noteLife();
    if (!self || !m_pProtocol)
        return;
    const QList<QByteArray> replies = m_replyAssembler.add(bytes, m_pDispatcher->awaitedReply());
    if (replies.isEmpty())
        return;
    for (const QByteArray& reply : replies)
        m_sendQueue.keepReply(reply);
    emit replyReady();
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

// A refused or unanswered message is the dispatcher's to give up; it says
// nothing about the connection.
void ITcpClient::onMessageSendError(const QByteArray&)
{
    ++m_sendErrorCount;
}

// Anything the device sends shows it alive: it need not be the answer to
// the message in flight.
void ITcpClient::noteLife()
{
    m_hostCheck.stop();
    m_silenceWatch.noteHeard();
    m_sendQueue.heldSets().forgetUnanswered();
    if (isLinkUp() && m_connectionState != Running)
        enterRunning();
}

void ITcpClient::onReplyAwaited(const ITcpClientThread::QueuedMessage&)
{
    m_silenceWatch.noteAsked();
}

// The subscription answer: cheap, and answered by a device that pushes.
void ITcpClient::onKeepAliveDue()
{
    send(HostProbeCommand, 4, PrefixReply, "SUB", ITcpClientThread::DefaultReplyTimeMs);
}

void ITcpClient::onSilenceBoundPassed()
{
    dropUnansweringConnection(QStringLiteral("nothing received for %1 ms").arg(m_silenceWatch.boundMs()));
}

// A set the device never confirmed is kept until the device shows it is
// alive; once the connection is let go it waits for the next.
void ITcpClient::onReplyTimedOut(const ITcpClientThread::QueuedMessage& message)
{
    if (!m_pSocket)
        return;
    if (!IHeldSets::isSet(message))
        return;
    if (isLinkUp())
        m_sendQueue.heldSets().noteUnanswered(message);
    else
        m_sendQueue.heldSets().hold(message);
}

// Connected, but the device says nothing: the connection is let go and made
// again as after a drop.
// Every failure while the device stays away is one outage: the first is
// told, the retries go to the debug lines.
void ITcpClient::noteOutage(const QString& text)
{
    m_outageLog.report(QStringLiteral("outage"), text);
}

void ITcpClient::dropUnansweringConnection(const QString& reason)
{
    noteOutage(QStringLiteral("No answer from %1: %2 - reconnecting").arg(addressText(), reason));
    const QPointer<ITcpClient> self(this);
    // The silence can end a set's wait for its answer: it is kept with the
    // rest, to be written again once the device is back.
    m_sendQueue.holdUnsentSets(true);
    m_silenceWatch.linkLost();
    m_connectionState = Reconnecting;
    emit quitMessageProcessing();
    if (!self)
        return;
    m_replyAssembler.clear();
    if (m_pSocket)
        m_pSocket->abort();
    if (self)
        enterReconnecting();
}

void ITcpClient::onHostUnreachable()
{
    send(HostProbeCommand, 4, DirectWrite, "SUB", 200);
}

void ITcpClient::processState()
{
    switch (m_connectionState) {
    case Idle:
        processIdle();
        break;
    case Connecting:
        if (isLinkUp())
            processLinkUp();
        else
            processConnecting();
        break;
    case Running:
        processLinkUp();
        break;
    case Reconnecting:
        processReconnecting();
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
        enterLinkUp();
    else if (m_socketState == QAbstractSocket::UnconnectedState)
        enterReconnecting();
}

void ITcpClient::processLinkUp()
{
    const QPointer<ITcpClient> self(this);
    if (m_socketError == QAbstractSocket::RemoteHostClosedError) {
        leaveLinkUp();
        if (self)
            enterReconnecting();
    } else if (m_socketState == QAbstractSocket::UnconnectedState) {
        leaveLinkUp();
        if (!self)
            return;
        m_connectionState = Idle;
        announceOffline();
    }
}

void ITcpClient::processReconnecting()
{
    if (m_socketState == QAbstractSocket::ConnectedState)
        enterLinkUp();
    else if (!m_pSocket)
        m_connectionState = Idle;
}

// The user's sets not yet written outlive the dispatcher's queue.
void ITcpClient::leaveLinkUp()
{
    m_sendQueue.holdUnsentSets(true);
    m_silenceWatch.linkLost();
    emit quitMessageProcessing();
}

// Requests go out; the device counts as connected once it sends something.
void ITcpClient::enterLinkUp()
{
    m_connectionState = Connecting;
    m_silenceWatch.linkMade();
    m_sendErrorCount = 0;
    m_sendQueue.heldSets().forgetUnanswered();
    m_replyAssembler.clear();
    m_connectAttempt.stopRetrying();
    m_hostCheck.restart();
    // Whatever the device answered on the connection before, it is asked
    // again on this one.
    forgetSubscriptionState();
    if (m_pSocket)
        m_pSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The dispatcher starts with an empty queue: it is started, and the held
    // sets queued, before anyone hears of the connection and queues more.
    const QPointer<ITcpClient> self(this);
    emit startMessageProcessing();
    if (self)
        m_sendQueue.queueHeldSets();
    if (self)
        emit connectionActive();
}

void ITcpClient::enterRunning()
{
    m_outageLog.recover(addressText() + QLatin1Char(':') + QString::number(m_connectAttempt.port())
                        + QStringLiteral(" answers after an outage"));
    m_connectionState = Running;
    m_isConnected = true;
    emit interfaceStateChanged(true);
}

void ITcpClient::enterReconnecting()
{
    m_connectionState = Reconnecting;
    m_connectAttempt.retryLater();
    announceOffline();
}

void ITcpClient::announceOffline()
{
    m_isConnected = false;
    m_sendErrorCount = 0;
    emit interfaceStateChanged(false);
}
