#include "FloodingPeer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cerrno>
#include <sys/socket.h>

namespace sra::test {

FloodingPeer::FloodingPeer()
    : m_pContext(new QObject)
{
    m_pContext->moveToThread(&m_thread);
    m_thread.start();
}

// The thread ends with everything of it, deleted in it.
FloodingPeer::~FloodingPeer()
{
    m_pContext->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

template <typename Work>
void FloodingPeer::inThread(Work work) const
{
    QMetaObject::invokeMethod(m_pContext, work, Qt::BlockingQueuedConnection);
}

quint16 FloodingPeer::listen()
{
    quint16 port = 0;
    inThread([this, &port] {
        m_pServer = new QTcpServer(m_pContext);
        QObject::connect(m_pServer, &QTcpServer::newConnection, m_pContext, [this] { takeConnection(); });
        if (m_pServer->listen(QHostAddress::LocalHost, 0))
            port = m_pServer->serverPort();
    });
    return port;
}

void FloodingPeer::takeConnection()
{
    QTcpSocket* pSocket = m_pServer->nextPendingConnection();
    if (pSocket && !m_pConnection)
        m_pConnection = pSocket;
    m_pServer->close();
}

bool FloodingPeer::connectTo(quint16 port)
{
    bool connected = false;
    inThread([this, port, &connected] {
        m_pConnection = new QTcpSocket(m_pContext);
        m_pConnection->connectToHost(QHostAddress::LocalHost, port);
        // Only this thread waits: the system completes the connection
        // before the program takes it.
        connected = m_pConnection->waitForConnected(5000);
    });
    return connected;
}

bool FloodingPeer::isConnected() const
{
    bool connected = false;
    inThread([this, &connected] {
        connected = m_pConnection && m_pConnection->state() == QAbstractSocket::ConnectedState;
    });
    return connected;
}

// Straight to the system, past the socket's own buffer: what it refuses
// stays unwritten, so the count is what the system holds for the program.
qint64 FloodingPeer::writeAhead()
{
    qint64 written = -1;
    inThread([this, &written] {
        if (!m_pConnection || m_pConnection->state() != QAbstractSocket::ConnectedState)
            return;
        const QByteArray filler(64 * 1024, 'a');
        const int descriptor = int(m_pConnection->socketDescriptor());
        written = 0;
        for (;;) {
            const ssize_t count = ::send(descriptor, filler.constData(), size_t(filler.size()), MSG_DONTWAIT);
            if (count > 0)
                written += count;
            else if (count == 0 || errno != EINTR)
                break;
        }
    });
    return written;
}

} // namespace sra::test
