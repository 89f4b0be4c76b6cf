/*
 * An HTTP peer runs on its own QThread, with every QObject of it under m_pContext in that thread.
 * Each public call runs its work there through inThread and waits for it. readRequest marks the
 * connection whose body has clientId sentinel as the sentinel and any other as the flood. answer
 * sends the response heads and starts streaming filler on the flood, while the sentinel's chunked
 * body is fed a byte at a time.
 */
#include "StreamingHttpPeer.h"

#include "FillerStream.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace sra::test {

namespace {

const qint64 kChunkBytes = 64 * 1024;
const char* const kRequestBuffer = "sraRequest";

// A chunk's size line, after the end of the chunk before.
QByteArray chunkHeader(qint64 size, bool first)
{
    // For size 65536 and not first, this gives a CRLF closing the previous chunk's data, then
    // 10000 and a CRLF.
    return (first ? QByteArray() : QByteArray("\r\n")) + QByteArray::number(size, 16) + "\r\n";
}

QByteArray responseHead(const QByteArray& lengthLine)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + lengthLine + "Connection: close\r\n\r\n";
}

} // namespace

StreamingHttpPeer::StreamingHttpPeer(qint64 length, BodyEnd end)
    : m_length(length)
    , m_end(end)
    , m_pContext(new QObject)
{
    m_pContext->moveToThread(&m_thread);
    m_thread.start();
    inThread([this] {
        m_pServer = new QTcpServer(m_pContext);
        QObject::connect(m_pServer, &QTcpServer::newConnection, m_pContext, [this] { takeConnections(); });
        if (m_pServer->listen(QHostAddress::LocalHost, 0))
            m_port = m_pServer->serverPort();
    });
}

// The thread ends with everything of it, deleted in it.
StreamingHttpPeer::~StreamingHttpPeer()
{
    m_pContext->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

template <typename Work>
void StreamingHttpPeer::inThread(Work work) const
{
    // BlockingQueuedConnection makes the caller wait until the work has run in the peer's thread,
    // which lets the lambdas write into the caller's locals. Calling it from that thread itself
    // would deadlock.
    QMetaObject::invokeMethod(m_pContext, work, Qt::BlockingQueuedConnection);
}

QString StreamingHttpPeer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

int StreamingHttpPeer::requestCount() const
{
    int count = 0;
    inThread([this, &count] { count = m_requestCount; });
    return count;
}

void StreamingHttpPeer::answer()
{
    inThread([this] {
        if (m_pSentinel)
            m_pSentinel->write(responseHead("Transfer-Encoding: chunked\r\n"));
        if (m_pFlood)
            startFlood(m_pFlood);
    });
}

void StreamingHttpPeer::sendSentinelByte()
{
    inThread([this] {
        if (m_pSentinel)
            m_pSentinel->write("1\r\n \r\n");
    });
}

void StreamingHttpPeer::endSentinel()
{
    inThread([this] {
        if (m_pSentinel) {
            // A last two-byte chunk holding {} and the zero-size chunk complete the sentinel's
            // JSON body before the connection closes.
            m_pSentinel->write("2\r\n{}\r\n0\r\n\r\n");
            m_pSentinel->disconnectFromHost();
        }
    });
}

StreamingHttpPeer::Link StreamingHttpPeer::flood() const
{
    Link link;
    inThread([this, &link] { link = linkOf(m_pFlood); });
    return link;
}

StreamingHttpPeer::Link StreamingHttpPeer::sentinel() const
{
    Link link;
    inThread([this, &link] { link = linkOf(m_pSentinel); });
    return link;
}

qint64 StreamingHttpPeer::floodSent() const
{
    qint64 sent = 0;
    inThread([this, &sent] { sent = m_pStream ? m_pStream->sentBytes() : 0; });
    return sent;
}

StreamingHttpPeer::Link StreamingHttpPeer::linkOf(QTcpSocket* pSocket) const
{
    Link link;
    if (!pSocket)
        return link;
    link.clientPort = pSocket->peerPort();
    link.queued = pSocket->bytesToWrite();
    int undelivered = 0;
    // SIOCOUTQ counts what the system still holds unsent or unacknowledged at this end; queued is
    // what Qt has not handed to the system yet.
    if (::ioctl(int(pSocket->socketDescriptor()), SIOCOUTQ, &undelivered) == 0)
        link.undelivered = undelivered;
    return link;
}

void StreamingHttpPeer::takeConnections()
{
    while (QTcpSocket* pSocket = m_pServer->nextPendingConnection()) {
        // readRequest disconnects this after one full request, so later bytes on the socket are
        // left unread.
        QObject::connect(pSocket, &QTcpSocket::readyRead, m_pContext, [this, pSocket] { readRequest(pSocket); });
        QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
    }
}

// Takes the request once its head and body are in.
void StreamingHttpPeer::readRequest(QTcpSocket* pSocket)
{
    // Partial reads pile up in a dynamic property on the socket, so each connection keeps its own
    // buffer.
    const QByteArray request = pSocket->property(kRequestBuffer).toByteArray() + pSocket->readAll();
    pSocket->setProperty(kRequestBuffer, request);
    const int headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = request.left(headEnd).toLower();
    const int lengthAt = head.indexOf("content-length:");
    // The 15 skips the content-length: label itself; for a head with content-length: 27, the
    // request must reach headEnd + 4 + 27 bytes.
    const int bodyLength = lengthAt < 0 ? 0 : head.mid(lengthAt + 15).split('\r').value(0).trimmed().toInt();
    if (request.size() < headEnd + 4 + bodyLength)
        return;
    QObject::disconnect(pSocket, &QTcpSocket::readyRead, m_pContext, nullptr);
    ++m_requestCount;
    const QJsonObject body = QJsonDocument::fromJson(request.mid(headEnd + 4, bodyLength)).object();
    if (body.value(QLatin1String("clientId")).toString() == QLatin1String("sentinel"))
        m_pSentinel = pSocket;
    else
        m_pFlood = pSocket;
}

void StreamingHttpPeer::startFlood(QTcpSocket* pSocket)
{
    const bool chunked = m_end == BodyEnd::Chunked;
    QByteArray lengthLine;
    // With neither Announced nor Chunked, the head carries no length, and the body ends only when
    // the connection closes.
    if (m_end == BodyEnd::Announced)
        lengthLine = "Content-Length: " + QByteArray::number(m_length) + "\r\n";
    else if (chunked)
        lengthLine = "Transfer-Encoding: chunked\r\n";
    pSocket->write(responseHead(lengthLine));

    FillerStream::FrameHeader frameHeader;
    if (chunked)
        frameHeader = [](qint64 size, bool first, bool) { return chunkHeader(size, first); };
    m_pStream = new FillerStream(pSocket, m_length, chunked ? kChunkBytes : 0, frameHeader, m_pContext);
    const QPointer<QTcpSocket> socket(pSocket);
    const QPointer<FillerStream> stream(m_pStream);
    const auto end = [socket, stream, chunked] {
        if (!socket)
            return;
        // The closing zero chunk follows only a stream that completed; an incomplete chunked
        // stream is cut off without it.
        if (chunked && stream && stream->isComplete())
            socket->write("\r\n0\r\n\r\n");
        socket->disconnectFromHost();
    };
    QObject::connect(m_pStream, &FillerStream::stopped, m_pContext, end);
    // hasStopped covers a stream that had already stopped before the connection to stopped was
    // made.
    if (m_pStream->hasStopped())
        end();
}

} // namespace sra::test
