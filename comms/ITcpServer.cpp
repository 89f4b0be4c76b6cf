#include "ITcpServer.h"

#include "PProtocol.h"
#include "SraLog.h"

#include <QDebug>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

ITcpServer::ITcpServer() = default;

ITcpServer::~ITcpServer()
{
    close();
}

bool ITcpServer::open()
{
    qCDebug(lcComms) << "ITcpServer::open()";
    if (!m_pServer) {
        m_pServer = new QTcpServer(this);
        connect(m_pServer, &QTcpServer::newConnection, this, &ITcpServer::onNewConnection);
        connect(m_pServer, &QTcpServer::acceptError, this, &ITcpServer::onServerError);
    }
    return startListening();
}

bool ITcpServer::startListening()
{
    if (!m_pServer) {
        qCWarning(lcComms) << "Attempting to open a QTcpServer that is null.";
        return false;
    }
    const quint16 port = static_cast<quint16>(m_port);
    if (m_pServer->isListening()) {
        if (m_pServer->serverPort() == port) {
            qCDebug(lcComms) << "ITCPServer is already listening on port" << port;
            return true;
        }
        m_pServer->close();
    }
    if (!m_pServer->listen(QHostAddress::Any, port)) {
        qCWarning(lcComms).nospace() << "Error " << m_pServer->serverError() << ": Starting listener on port: " << port
                             << " - " << m_pServer->errorString();
        return false;
    }
    qCDebug(lcComms) << "ITCPServer has started listening on port" << m_pServer->serverPort();
    return true;
}

bool ITcpServer::close()
{
    qCDebug(lcComms) << "TCP Server closed cleanly.";
    releaseClient();
    releaseServer();
    return true;
}

void ITcpServer::releaseClient()
{
    if (!m_pClient)
        return;
    QTcpSocket* pClient = m_pClient;
    m_pClient = nullptr;
    // Closing the transport ends the transfer: it is not the sender leaving,
    // so nothing more is signalled.
    disconnect(pClient, nullptr, this, nullptr);
    pClient->disconnectFromHost();
    if (m_clientSignals.isInside()) {
        // Closed from inside one of the socket's own signals (a receiver of
        // connectionClose, say): it may only go once that signal is done.
        pClient->setParent(nullptr);
        pClient->deleteLater();
    } else {
        delete pClient;
    }
}

void ITcpServer::releaseServer()
{
    if (!m_pServer)
        return;
    disconnect(m_pServer, nullptr, this, nullptr);
    m_pServer->close();
    delete m_pServer;
    m_pServer = nullptr;
}

int ITcpServer::send(const char* data, int length, int, const char*, int, const QByteArray&)
{
    if (!m_pClient)
        return 0;
    const qint64 written = m_pClient->write(payloadOf(data, length));
    return written > 0 ? static_cast<int>(written) : 0;
}

int ITcpServer::receive()
{
    return 0;
}

void ITcpServer::dump() const
{
    qCDebug(lcComms) << this << typeName();
}

QString ITcpServer::typeName() const
{
    return QStringLiteral("TcpServer Interface");
}

void ITcpServer::setPort(int port)
{
    m_port = port;
}

quint16 ITcpServer::serverPort() const
{
    return m_pServer && m_pServer->isListening() ? m_pServer->serverPort() : 0;
}

void ITcpServer::onNewConnection()
{
    if (!m_pServer)
        return;
    while (QTcpSocket* pPending = m_pServer->nextPendingConnection()) {
        if (m_pClient) {
            // Only one sender at a time: one that got in before listening
            // stopped is turned away.
            pPending->abort();
            pPending->deleteLater();
            continue;
        }
        m_pClient = pPending;
        m_pClient->setReadBufferSize(ReadBufferBytes);
        connect(m_pClient, &QTcpSocket::readyRead, this, &ITcpServer::onReadyRead);
        connect(m_pClient, &QTcpSocket::disconnected, this, &ITcpServer::onDisconnected);
        connect(m_pClient, &QTcpSocket::errorOccurred, this, &ITcpServer::onError);
    }
    if (m_pClient)
        m_pServer->close();
}

void ITcpServer::onServerError(QAbstractSocket::SocketError error)
{
    qCDebug(lcComms) << "Receive Mode server error:" << error;
}

void ITcpServer::onReadyRead()
{
    if (!m_pClient)
        return;
    const ISignalNesting::Scope scope(m_clientSignals);
    deliverAvailableBytes();
}

void ITcpServer::onDisconnected()
{
    if (!m_pClient)
        return;
    const ISignalNesting::Scope scope(m_clientSignals);
    // Bytes that came in with the end of the connection still belong to the
    // transfer, and must reach the protocol before it hears of the end.
    const QPointer<ITcpServer> pAlive = this;
    deliverAvailableBytes();
    if (!pAlive || !m_pClient)
        return;
    // The slot is free again, so that opening once more takes the next
    // sender instead of turning it away for one that has gone.
    releaseClient();
    emit connectionClose();
}

void ITcpServer::onError(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::RemoteHostClosedError || !m_pClient)
        return;
    qCDebug(lcComms) << "Receive Mode TCP Error: " << m_pClient->errorString();
}

void ITcpServer::deliverAvailableBytes()
{
    if (!m_pClient)
        return;
    const QByteArray bytes = m_pClient->readAll();
    if (!bytes.isEmpty() && m_pProtocol)
        m_pProtocol->onDataReceived(bytes, QString());
}
