/*
 * Runs the UDP link to one device. open binds a socket; send either writes a datagram at once or
 * queues a message for the dispatcher thread. dataReady keeps only datagrams from the device's
 * address and port, marks the device heard, and passes the trimmed replies to the dispatcher
 * through addReply and replyReady. A single-shot silence timer is started by noteReplyAwaited and
 * stopped by any datagram from the device, and it moves the liveness between NoneYet, Heard and
 * Silent, which updateConnected turns into interfaceStateChanged. close stops dispatching,
 * releases the socket and resets liveness and the silence log, so a reopened link starts unheard.
 */
#include "IUDPClient.h"

#include "IUDPClientThread.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "coreString.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTime>
#include <QUdpSocket>

namespace {

// How long the destructor waits for the dispatcher thread to end after asking it to exit.
constexpr int ShutdownWaitMs = 3000;
// The send error count runs from 0 to 12: the thirteenth error sets it back to 0.
constexpr int SendErrorWrap = 13;

} // namespace

IUDPClient::IUDPClient()
    : m_pDispatcher(new IUDPClientThread(this))
    , m_silenceLog(lcComms)
{
    connect(this, &IUDPClient::startMessageProcessing, m_pDispatcher, &IUDPClientThread::onStartMessageProcessing);
    connect(this, &IUDPClient::quitMessageProcessing, m_pDispatcher, &IUDPClientThread::onQuitMessageProcessing);
    connect(this, &IUDPClient::replyReady, m_pDispatcher, &IUDPClientThread::onReplyReady);
    connect(m_pDispatcher, &IUDPClientThread::messageError, this, &IUDPClient::onMessageSendError);
    m_silenceTimer.setSingleShot(true);
    m_silenceTimer.setInterval(SilenceBoundMs);
    connect(&m_silenceTimer, &QTimer::timeout, this, &IUDPClient::onSilenceBoundPassed);
    // The dispatcher runs from construction on, but send queues nothing until a socket is bound.
    m_pDispatcher->start(QThread::InheritPriority);
}

IUDPClient::~IUDPClient()
{
    // The socket goes with its parent; nothing it signals meanwhile may
    // reach this half-destroyed client.
    if (m_pUDPSocket)
        disconnect(m_pUDPSocket, nullptr, this, nullptr);
    m_silenceTimer.stop();
    if (m_pDispatcher->isRunning()) {
        m_pDispatcher->exit(0);
        if (!m_pDispatcher->wait(QDeadlineTimer(ShutdownWaitMs)))
            qCWarning(lcComms) << "UDPClient::   dispatcher thread did not end within" << ShutdownWaitMs << "ms";
    }
    delete m_pDispatcher;
}

bool IUDPClient::open()
{
    if (isOpen())
        return true;
    qCDebug(lcComms) << "UDPClient::   opening new socket";
    // A socket that exists but is no longer bound is dropped through close, which also stops
    // dispatching and resets the silence log.
    if (m_pUDPSocket)
        close();
    m_pUDPSocket = new QUdpSocket(this);
    connect(m_pUDPSocket, &QUdpSocket::readyRead, this, &IUDPClient::dataReady);
    connect(m_pUDPSocket, &QUdpSocket::errorOccurred, this, &IUDPClient::error);
    connect(m_pUDPSocket, &QUdpSocket::stateChanged, this, &IUDPClient::stateChanged);
    // Port 0 lets the system choose a free port. On a failed bind the socket is kept, but isOpen
    // stays false and send does nothing.
    const bool bound = m_pUDPSocket->bind(QHostAddress::AnyIPv4, 0);
    qCDebug(lcComms) << "UDPClient::   Socket is bound to address:" << m_pUDPSocket->localAddress();
    qCDebug(lcComms) << "UDPClient::   Socket is bound to port:" << m_pUDPSocket->localPort();
    // Nothing has been heard on a new socket.
    m_silenceTimer.stop();
    m_liveness = Liveness::NoneYet;
    // With liveness NoneYet the link does not report a connection, so a fresh link is left out of
    // the indicator.
    updateConnected();
    return bound;
}

bool IUDPClient::close()
{
    qCDebug(lcComms) << "IUDPClient::close, m_pUDPSocket = " << static_cast<void*>(m_pUDPSocket);
    if (m_pDispatcher->isDispatching())
        emit quitMessageProcessing();
    if (!m_pUDPSocket)
        return false;
    releaseSocket();
    m_silenceTimer.stop();
    m_liveness = Liveness::NoneYet;
    // Opened again, an array still silent is told anew.
    m_silenceLog = ULinkTroubleLog(lcComms);
    updateConnected();
    return true;
}

void IUDPClient::releaseSocket()
{
    if (!m_pUDPSocket)
        return;
    QUdpSocket* pSocket = m_pUDPSocket;
    m_pUDPSocket = nullptr;
    // Disconnecting before close keeps the state change that close causes from reaching
    // stateChanged and updateConnected on this client.
    disconnect(pSocket, nullptr, this, nullptr);
    pSocket->close();
    // Closing may come from inside the socket's own readyRead (a reply's
    // receiver going offline): the socket goes once that signal is done.
    pSocket->deleteLater();
}

void IUDPClient::ensureOpen()
{
    if (!m_pUDPSocket)
        open();
}

void IUDPClient::ensureClosed()
{
    close();
}

int IUDPClient::send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
                     const QByteArray&)
{
    const QByteArray payload = payloadOf(data, length);
    // A closed socket or an empty payload returns 0 and queues nothing.
    if (!isOpen() || payload.isEmpty())
        return 0;
    if (kind == DirectWrite) {
        qint64 written = -1;
        writeDatagram(payload, written);
        // Both a failed write (-1) and a zero-byte write return 0.
        return written > 0 ? static_cast<int>(written) : 0;
    }
    IUDPClientThread::QueuedMessage message;
    message.kind = kind;
    message.payload = payload;
    message.expectedReply = payloadOf(expectedReply, -1);
    message.replyTimeMs = replyTimeMs;
    m_pDispatcher->enqueue(message);
    // A dispatcher that is already dispatching takes the queued message by itself.
    if (!m_pDispatcher->isDispatching())
        emit startMessageProcessing();
    return 0;
}

QString IUDPClient::stateText() const
{
    return IDS_STATE_UNKNOWN;
}

void IUDPClient::dump() const
{
    qCDebug(lcComms) << this << typeName() << m_address.toString() << m_port << static_cast<void*>(protocol())
                     << (m_isConnected ? "true" : "false");
}

QString IUDPClient::typeName() const
{
    return QStringLiteral("UDPClient Interface");
}

QString IUDPClient::addressText() const
{
    return m_address.toString();
}

void IUDPClient::setAddress(const QHostAddress& address)
{
    m_address = address;
}

void IUDPClient::setPort(int port)
{
    m_port = port;
}

void IUDPClient::setProtocol(PProtocol* pProtocol)
{
    IInterface::setProtocol(pProtocol);
    m_pDispatcher->setProtocol(pProtocol);
}

bool IUDPClient::isOpen() const
{
    return m_pUDPSocket && m_pUDPSocket->state() == QAbstractSocket::BoundState;
}

quint16 IUDPClient::localPort() const
{
    return m_pUDPSocket ? m_pUDPSocket->localPort() : 0;
}

void IUDPClient::writeDatagram(const QByteArray& payload, qint64& written)
{
    written = m_pUDPSocket ? m_pUDPSocket->writeDatagram(payload, m_address, static_cast<quint16>(m_port)) : -1;
}

bool IUDPClient::reportsConnection() const
{
    return m_reportsConnection;
}

void IUDPClient::noteReplyAwaited()
{
    // The timer is not restarted while it runs, so the bound counts from the first unanswered
    // request. With writes at 0, 1000 and 2000 ms, it still fires at 5000 ms.
    if (isOpen() && !m_silenceTimer.isActive())
        m_silenceTimer.start();
}

void IUDPClient::setSilenceBoundMs(int ms)
{
    m_silenceTimer.setInterval(ms);
}

// Anything the array sends shows it alive: it need not be the answer to the
// request in flight.
void IUDPClient::noteLife()
{
    ++m_lifeCount;
    m_silenceTimer.stop();
    m_liveness = Liveness::Heard;
    m_silenceLog.recover(deviceText() + QStringLiteral(" answers again"));
    updateConnected();
}

void IUDPClient::onSilenceBoundPassed()
{
    // Without a bound socket, a silence that runs out is neither reported nor counted.
    if (!isOpen())
        return;
    m_silenceLog.report(QStringLiteral("silent"), QStringLiteral("No answer from %1: nothing received for %2 ms")
                                                      .arg(deviceText())
                                                      .arg(m_silenceTimer.interval()));
    m_liveness = Liveness::Silent;
    updateConnected();
}

// Announced whenever the indicator would change: also when the link first
// joins its count, still unanswered.
void IUDPClient::updateConnected()
{
    // NoneYet reports nothing; Heard reports connected; Silent reports not connected. The signal
    // is emitted only when either value changes.
    const bool reports = isOpen() && m_liveness != Liveness::NoneYet;
    const bool connected = reports && m_liveness == Liveness::Heard;
    if (connected == m_isConnected && reports == m_reportsConnection)
        return;
    m_isConnected = connected;
    m_reportsConnection = reports;
    emit interfaceStateChanged(m_isConnected);
}

QByteArray IUDPClient::timeoutLine()
{
    return QByteArrayLiteral("Timeout occoured");
}

void IUDPClient::dataReady()
{
    if (!m_pUDPSocket)
        return;
    // Everything waiting is read first: what a reply sets off may close
    // the socket.
    QList<QNetworkDatagram> datagrams;
    // Every pending datagram is taken before any reply is handled, because handling one may close
    // and delete the socket.
    while (m_pUDPSocket->hasPendingDatagrams())
        datagrams.append(m_pUDPSocket->receiveDatagram());
    QList<QByteArray> replies;
    for (const QNetworkDatagram& datagram : std::as_const(datagrams)) {
        if (isFromDevice(datagram))
            replies.append(datagram.data());
        else
            qCDebug(lcComms).nospace() << "UDPClient::   Datagram from another sender dropped: "
                                       << datagram.senderAddress().toString() << ":" << datagram.senderPort();
    }
    if (replies.isEmpty())
        return;
    // Handling a reply may destroy this client; the guard stops the loop before it touches a
    // deleted object.
    const QPointer<IUDPClient> self(this);
    // One batch counts as one sign of life, even if every reply in it turns out empty after
    // trimming.
    noteLife();
    for (const QByteArray& reply : std::as_const(replies)) {
        // Once the protocol is removed, the remaining replies are dropped.
        if (!self || !protocol())
            return;
        handOnReply(reply);
    }
}

QString IUDPClient::deviceText() const
{
    return m_address.toString() + QLatin1Char(':') + QString::number(m_port);
}

bool IUDPClient::isFromDevice(const QNetworkDatagram& datagram) const
{
    // Address and port must both match: a datagram from another port of the same host is dropped.
    return datagram.senderPort() == static_cast<quint16>(m_port) && datagram.senderAddress().isEqual(m_address);
}

void IUDPClient::handOnReply(QByteArray reply)
{
    const QByteArray received = reply;
    // The carriage return is cut before the semicolon: "OK;\r" becomes "OK", but "OK\r;" becomes
    // "OK\r".
    if (reply.endsWith('\r'))
        reply.chop(1);
    if (reply.endsWith(';'))
        reply.chop(1);
    if (reply.isEmpty()) {
        qCDebug(lcComms).nospace() << "UDPClient::   Response had zero size: " << received
                                   << "IPAddress: " << m_address.toString() << ":" << m_port
                                   << " at TIME: " << QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
        return;
    }
    // The reply is queued before replyReady is emitted, so the dispatcher finds it when the signal
    // arrives.
    m_pDispatcher->addReply(reply);
    emit replyReady();
}

void IUDPClient::error(QAbstractSocket::SocketError socketError)
{
    m_socketError = socketError;
}

void IUDPClient::stateChanged(QAbstractSocket::SocketState socketState)
{
    m_socketState = socketState;
    // An unbound or closing socket stops the dispatcher, so it sends no more requests.
    if (socketState == QAbstractSocket::UnconnectedState || socketState == QAbstractSocket::ClosingState)
        emit quitMessageProcessing();
    updateConnected();
}

void IUDPClient::onMessageSendError(const QByteArray&)
{
    if (++m_sendErrorCount >= SendErrorWrap)
        m_sendErrorCount = 0;
}
