#include "FakeWebSocketPeer.h"

#include <QHostAddress>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace sra::test {

FakeWebSocketPeer::FakeWebSocketPeer(QObject* parent)
    : QObject(parent)
{
}

FakeWebSocketPeer::~FakeWebSocketPeer()
{
    for (const QPointer<QWebSocket>& pSocket : std::as_const(m_sockets)) {
        if (pSocket) {
            disconnect(pSocket, nullptr, this, nullptr);
            pSocket->abort();
        }
    }
}

bool FakeWebSocketPeer::listen()
{
    if (!m_pServer) {
        m_pServer = new QWebSocketServer(QStringLiteral("fake amplifier"),
                                         QWebSocketServer::NonSecureMode, this);
        connect(m_pServer, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* pSocket = m_pServer->nextPendingConnection())
                adopt(pSocket);
        });
    }
    return m_pServer->isListening() || m_pServer->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeWebSocketPeer::port() const
{
    return m_pServer ? m_pServer->serverPort() : 0;
}

QString FakeWebSocketPeer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeWebSocketPeer::stopListening()
{
    if (m_pServer)
        m_pServer->close();
}

void FakeWebSocketPeer::adopt(QWebSocket* pSocket)
{
    pSocket->setParent(this);
    ++m_connectionCount;
    const QUrl url = pSocket->requestUrl();
    m_requestPaths.append(url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString()));
    m_sockets.append(pSocket);
    connect(pSocket, &QWebSocket::textMessageReceived, this, [this] { ++m_receivedFrameCount; });
    connect(pSocket, &QWebSocket::binaryMessageReceived, this, [this] { ++m_receivedFrameCount; });
    connect(pSocket, &QWebSocket::disconnected, this, [this, pSocket] {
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

void FakeWebSocketPeer::closeFromServer()
{
    if (!m_sockets.isEmpty() && m_sockets.last())
        m_sockets.last()->close(QWebSocketProtocol::CloseCodeNormal);
}

bool FakeWebSocketPeer::waitForClosed(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_closeCodes.size() >= count; }, timeoutMs);
}

} // namespace sra::test
