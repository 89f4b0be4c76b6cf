/*
 * Plays an HTTP/1.1 endpoint over loopback TCP for tests, giving each accepted socket its own
 * receive buffer. onReadyRead first offers the connection to the WebSocket peer. Otherwise it cuts
 * complete requests off the buffer, records them, and either answers at once or holds them for
 * answerHeld. Each answer closes the connection, and the disconnect handler then drops the buffer
 * and deletes the socket.
 */
#include "FakeHttpPeer.h"

#include "FakeWebSocketPeer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <utility>

namespace sra::test {

namespace {

// Codes without a phrase here get the generic word; the status line still carries the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

FakeHttpPeer::FakeHttpPeer(QObject* parent)
    : QObject(parent)
{
}

FakeHttpPeer::~FakeHttpPeer()
{
    const QList<QTcpSocket*> sockets = m_buffers.keys();
    for (QTcpSocket* pSocket : sockets) {
        // The handlers are cut first so that aborting a socket does not call back into this object
        // while it is being destroyed.
        disconnect(pSocket, nullptr, this, nullptr);
        pSocket->abort();
    }
}

bool FakeHttpPeer::listen(quint16 port)
{
    // The server is made only once; a later call while it listens returns true and ignores the
    // port.
    if (!m_pServer) {
        m_pServer = new QTcpServer(this);
        connect(m_pServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* pSocket = m_pServer->nextPendingConnection()) {
                ++m_connectionCount;
                m_buffers.insert(pSocket, QByteArray());
                connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] { onReadyRead(pSocket); });
                connect(pSocket, &QTcpSocket::disconnected, this, [this, pSocket] {
                    m_buffers.remove(pSocket);
                    pSocket->deleteLater();
                });
            }
        });
    }
    return m_pServer->isListening() || m_pServer->listen(QHostAddress::LocalHost, port);
}

quint16 FakeHttpPeer::port() const
{
    return m_pServer ? m_pServer->serverPort() : 0;
}

QString FakeHttpPeer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeHttpPeer::setResponse(int status, const QByteArray& body)
{
    m_status = status;
    m_body = body;
}

void FakeHttpPeer::setResponseFor(const QString& clientId, int status, const QByteArray& body)
{
    m_responsesByClientId.insert(clientId, Response{status, body});
}

int FakeHttpPeer::answerHeld()
{
    // The held list is emptied before answering; sockets that were closed or deleted in the
    // meantime are dropped without an answer and not counted.
    const QList<Held> held = std::exchange(m_held, {});
    int answered = 0;
    for (const Held& entry : held) {
        if (entry.socket && entry.socket->state() == QAbstractSocket::ConnectedState) {
            answer(entry.socket, entry.request);
            ++answered;
        }
    }
    return answered;
}

QStringList FakeHttpPeer::clientIds() const
{
    QStringList ids;
    for (const Request& request : m_requests)
        ids << QJsonDocument::fromJson(request.body).object().value(QLatin1String("clientId")).toString();
    return ids;
}

bool FakeHttpPeer::waitForRequests(int count, int timeoutMs)
{
    // qWaitFor runs the event loop, so sockets are served while waiting; returns false on timeout.
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeHttpPeer::setWebSocketPeer(FakeWebSocketPeer* pPeer)
{
    m_pWebSocketPeer = pPeer;
}

bool FakeHttpPeer::handedOver(QTcpSocket* pSocket)
{
    // Only a fresh connection whose whole request head has arrived is checked; peek leaves the
    // bytes in place, so the WebSocket peer reads the upgrade request itself.
    if (!m_pWebSocketPeer || !m_buffers.value(pSocket).isEmpty())
        return false;
    const QByteArray head = pSocket->peek(pSocket->bytesAvailable());
    if (!head.contains("\r\n\r\n") || !head.toLower().contains("upgrade: websocket"))
        return false;
    disconnect(pSocket, nullptr, this, nullptr);
    m_buffers.remove(pSocket);
    m_pWebSocketPeer->takeConnection(pSocket);
    return true;
}

void FakeHttpPeer::onReadyRead(QTcpSocket* pSocket)
{
    if (handedOver(pSocket))
        return;
    QByteArray& buffer = m_buffers[pSocket];
    buffer += pSocket->readAll();
    Request request;
    // One read may hold several requests, and all are taken in turn; an incomplete tail stays in
    // the buffer for the next read.
    while (takeRequest(buffer, request)) {
        m_requests.append(request);
        if (m_silent)
            m_held.append(Held{pSocket, request});
        else
            answer(pSocket, request);
        emit requestReceived();
    }
}

bool FakeHttpPeer::takeRequest(QByteArray& buffer, Request& request)
{
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Lines are split on LF, so each keeps its CR until trimmed; for "POST /a HTTP/1.1" the method
    // is POST and the path /a.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request = Request();
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        // Lines without a colon, or starting with one, are skipped.
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    // Without Content-Length the body is empty. With the head ending at 40 and a length of 2, the
    // body is bytes 44 and 45, so 46 bytes must have arrived.
    const int length = request.headers.value("content-length", "0").toInt();
    const int bodyStart = headerEnd + 4;
    if (buffer.size() < bodyStart + length)
        return false;
    request.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return true;
}

void FakeHttpPeer::answer(QTcpSocket* pSocket, const Request& request)
{
    const QString clientId =
        QJsonDocument::fromJson(request.body).object().value(QLatin1String("clientId")).toString();
    // A per-client answer wins; otherwise the general status and body are sent.
    const Response scripted = m_responsesByClientId.value(clientId, Response{m_status, m_body});
    QByteArray response = "HTTP/1.1 " + QByteArray::number(scripted.status) + ' '
        + reasonPhrase(scripted.status) + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(scripted.body.size()) + "\r\nConnection: close\r\n\r\n" + scripted.body;
    pSocket->write(response);
    pSocket->disconnectFromHost();
}

} // namespace sra::test
