/*
 * Connections arrive at a plain QTcpServer and are handed to a QWebSocketServer, so the peer keeps
 * each raw socket for streaming through FillerStream. Each WebSocket then passes through adopt,
 * which records its path, sends the engine.io open packets and greeting frames, and counts frames.
 * The ping and pong timers act only on the last socket in m_sockets, while a pong from any socket
 * clears the pending ping. Sending, closing and aborting also target the last socket, but
 * streamText writes on the newest raw connection. Ended sockets record their close code and are
 * deleted later, which leaves null entries in the list.
 */
#include "FakeWebSocketPeer.h"

#include "FillerStream.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtEndian>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace sra::test {

FakeWebSocketPeer::FakeWebSocketPeer(QObject* parent)
    : QObject(parent)
{
    connect(&m_pingTimer, &QTimer::timeout, this, &FakeWebSocketPeer::ping);
    m_pongTimer.setSingleShot(true);
    connect(&m_pongTimer, &QTimer::timeout, this, &FakeWebSocketPeer::closeForNoPong);
}

void FakeWebSocketPeer::setEngineIo(int pingIntervalMs, int pingTimeoutMs)
{
    // Only connections adopted afterwards see these values; the default interval of -1 turns
    // engine.io off.
    m_pingIntervalMs = pingIntervalMs;
    m_pingTimeoutMs = pingTimeoutMs;
}

void FakeWebSocketPeer::goSilent()
{
    m_pingTimer.stop();
    m_pongTimer.stop();
    // With -1, adopt sends no open packet and starts no ping timer for later connections.
    m_pingIntervalMs = -1;
}

// A ping every interval while the last one is answered; the client has the
// ping time-out to answer.
void FakeWebSocketPeer::ping()
{
    // Only one ping is outstanding at a time: ticks that come while its pong is awaited send
    // nothing.
    if (m_pongPending || m_sockets.isEmpty() || !m_sockets.last()
        || m_sockets.last()->state() != QAbstractSocket::ConnectedState)
        return;
    m_pongPending = true;
    ++m_pingsSent;
    m_pongTimer.start(m_pingTimeoutMs);
    m_sockets.last()->sendTextMessage(QStringLiteral("2"));
}

void FakeWebSocketPeer::closeForNoPong()
{
    m_pongPending = false;
    if (m_sockets.isEmpty() || !m_sockets.last())
        return;
    ++m_closedForNoPong;
    // GoingAway is recorded in m_closeCodes once the disconnect comes.
    m_sockets.last()->close(QWebSocketProtocol::CloseCodeGoingAway);
}

FakeWebSocketPeer::~FakeWebSocketPeer()
{
    for (const QPointer<QWebSocket>& pSocket : std::as_const(m_sockets)) {
        if (pSocket) {
            // The handler is cut first so that it does not append or deleteLater while this object
            // is being destroyed.
            disconnect(pSocket, nullptr, this, nullptr);
            pSocket->abort();
        }
    }
}

void FakeWebSocketPeer::ensureServer()
{
    if (m_pServer)
        return;
    m_pServer = new QWebSocketServer(QStringLiteral("fake amplifier"), QWebSocketServer::NonSecureMode, this);
    connect(m_pServer, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* pSocket = m_pServer->nextPendingConnection())
            adopt(pSocket);
    });
}

// The connections are taken here and handed to the WebSocket server, so that
// the peer keeps hold of each one's socket.
bool FakeWebSocketPeer::listen()
{
    if (!m_pListener) {
        m_pListener = new QTcpServer(this);
        connect(m_pListener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* pSocket = m_pListener->nextPendingConnection())
                takeConnection(pSocket);
        });
    }
    return m_pListener->isListening() || m_pListener->listen(QHostAddress::LocalHost, 0);
}

void FakeWebSocketPeer::takeConnection(QTcpSocket* pSocket)
{
    ensureServer();
    // It is set before the handshake, so it names the newest TCP connection even if the upgrade
    // fails.
    m_pNewestConnection = pSocket;
    m_pServer->handleConnection(pSocket);
}

quint16 FakeWebSocketPeer::port() const
{
    return m_pListener ? m_pListener->serverPort() : 0;
}

QString FakeWebSocketPeer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeWebSocketPeer::stopListening()
{
    if (m_pListener)
        m_pListener->close();
}

void FakeWebSocketPeer::adopt(QWebSocket* pSocket)
{
    pSocket->setParent(this);
    // Counted when the handshake completes, not when TCP accepts.
    ++m_connectionCount;
    const QUrl url = pSocket->requestUrl();
    // Example: "/live?x=1" is stored as "/live?x=1", and "/live" as "/live".
    m_requestPaths.append(url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString()));
    m_sockets.append(pSocket);
    connect(pSocket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        ++m_receivedFrameCount;
        if (text == QLatin1String("3")) {
            ++m_pongsReceived;
            // A pong from any connection clears the one pending flag.
            m_pongPending = false;
            m_pongTimer.stop();
        }
    });
    if (m_pingIntervalMs >= 0) {
        const QString packet = QStringLiteral(R"(0{"sid":"fake","upgrades":[],"pingInterval":%1,"pingTimeout":%2})")
                                   .arg(m_pingIntervalMs)
                                   .arg(m_pingTimeoutMs);
        pSocket->sendTextMessage(packet);
        pSocket->sendTextMessage(QStringLiteral("40"));
        // A new connection resets the ping state left by any earlier one, and the ping timer
        // restarts its interval.
        m_pongPending = false;
        m_pongTimer.stop();
        if (m_pingIntervalMs > 0)
            m_pingTimer.start(m_pingIntervalMs);
    }
    // Greeting frames follow the engine.io packets.
    for (const QString& frame : std::as_const(m_greeting))
        pSocket->sendTextMessage(frame);
    connect(pSocket, &QWebSocket::binaryMessageReceived, this, [this] { ++m_receivedFrameCount; });
    connect(pSocket, &QWebSocket::disconnected, this, [this, pSocket] {
        // The close code is read before deletion; the entry in m_sockets turns null once
        // deleteLater runs.
        m_closeCodes.append(pSocket->closeCode());
        pSocket->deleteLater();
    });
}

int FakeWebSocketPeer::openConnectionCount() const
{
    int count = 0;
    for (const QPointer<QWebSocket>& pSocket : m_sockets) {
        if (pSocket && pSocket->state() == QAbstractSocket::ConnectedState)
            ++count;
    }
    return count;
}

bool FakeWebSocketPeer::waitForConnections(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_connectionCount >= count; }, timeoutMs);
}

bool FakeWebSocketPeer::waitForOpenConnection(int count, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            // count is 1-based: 2 checks m_sockets.at(1); the size test comes first to guard the
            // index.
            return m_connectionCount >= count && m_sockets.size() >= count && m_sockets.at(count - 1)
                && m_sockets.at(count - 1)->state() == QAbstractSocket::ConnectedState;
        },
        timeoutMs);
}

bool FakeWebSocketPeer::sendText(const QString& text)
{
    if (m_sockets.isEmpty() || !m_sockets.last()
        || m_sockets.last()->state() != QAbstractSocket::ConnectedState)
        return false;
    m_sockets.last()->sendTextMessage(text);
    return true;
}

namespace {

// A frame of the server (unmasked): FIN and opcode, then the length in
// one, two or eight bytes.
QByteArray frameHeader(qint64 size, bool first, bool last)
{
    QByteArray header;
    // 0x80 (FIN) is set on the last frame; opcode 0x01 (text) on the first and 0 (continuation)
    // after it. The mask bit stays clear.
    header.append(char((last ? 0x80 : 0x00) | (first ? 0x01 : 0x00)));
    // 100 fits in one byte; 1000 becomes 126 and then two bytes; 70000 becomes 127 and then eight
    // bytes.
    if (size < 126) {
        header.append(char(size));
    } else if (size < 65536) {
        header.append(char(126));
        const quint16 length = qToBigEndian(quint16(size));
        header.append(reinterpret_cast<const char*>(&length), 2);
    } else {
        header.append(char(127));
        const quint64 length = qToBigEndian(quint64(size));
        header.append(reinterpret_cast<const char*>(&length), 8);
    }
    return header;
}

} // namespace

bool FakeWebSocketPeer::streamText(qint64 length, qint64 frameBytes)
{
    if (!m_pNewestConnection || m_pNewestConnection->state() != QAbstractSocket::ConnectedState)
        return false;
    // Only one stream writes at a time: the old one is deleted first.
    delete m_pStream;
    m_pStream = new FillerStream(m_pNewestConnection, length, frameBytes, frameHeader, this);
    return true;
}

qint64 FakeWebSocketPeer::streamedBytes() const
{
    return m_pStream ? m_pStream->sentBytes() : 0;
}

bool FakeWebSocketPeer::streamStopped() const
{
    // Having no stream counts as stopped.
    return !m_pStream || m_pStream->hasStopped();
}

void FakeWebSocketPeer::closeFromServer()
{
    if (!m_sockets.isEmpty() && m_sockets.last())
        m_sockets.last()->close(QWebSocketProtocol::CloseCodeNormal);
}

void FakeWebSocketPeer::abortNewest()
{
    if (!m_sockets.isEmpty() && m_sockets.last())
        m_sockets.last()->abort();
}

bool FakeWebSocketPeer::waitForClosed(int count, int timeoutMs)
{
    // Closes from both sides and from every connection count.
    return QTest::qWaitFor([&] { return m_closeCodes.size() >= count; }, timeoutMs);
}

} // namespace sra::test
