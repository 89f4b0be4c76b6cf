#include "IWebSocketClient.h"

#include "SraLog.h"

#include <QDebug>
#include <QWebSocket>

IWebSocketClient::IWebSocketClient()
    : m_pSocket(new QWebSocket(QString(), QWebSocketProtocol::Version13, this))
{
    connect(m_pSocket, &QWebSocket::connected, this, &IWebSocketClient::onConnected);
    connect(m_pSocket, &QWebSocket::textMessageReceived, this, &IWebSocketClient::onMesssageReceived);
    connect(m_pSocket, &QWebSocket::stateChanged, this, &IWebSocketClient::onStateChanged);
    connect(m_pSocket, &QWebSocket::aboutToClose, this, &IWebSocketClient::onAboutToClose);
    connect(m_pSocket, &QWebSocket::disconnected, this, &IWebSocketClient::onDisconnected);
    connect(m_pSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &IWebSocketClient::onErrorOccurred);
}

// The socket tells of its own end while it is destroyed; by then the
// handlers' owners may be half gone, so nothing is passed on any more.
IWebSocketClient::~IWebSocketClient()
{
    disconnect(m_pSocket, nullptr, this, nullptr);
    m_protocolHandler = nullptr;
    m_modelHandler = nullptr;
}

QUrl IWebSocketClient::urlFor(const QString& address)
{
    return QUrl(QStringLiteral("ws://") + address + QStringLiteral("/socket.io"));
}

void IWebSocketClient::open(const QString& address)
{
    m_url = urlFor(address);
    openStoredUrl();
}

void IWebSocketClient::reopen()
{
    close();
    openStoredUrl();
}

void IWebSocketClient::close()
{
    m_pSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    m_connected = false;
}

void IWebSocketClient::openStoredUrl()
{
    if (m_url.isEmpty()) {
        qCWarning(lcGwx) << "WebSocket has no address to open.";
        m_connected = false;
        return;
    }
    m_pSocket->open(m_url);
    // An opening that fails at once (an unusable URL) leaves the socket
    // unconnected without telling of a disconnection; the flag must not
    // claim a connection that will never come.
    m_connected = m_pSocket->state() != QAbstractSocket::UnconnectedState;
}

void IWebSocketClient::setProtocolMessageHandler(MessageHandler handler)
{
    m_protocolHandler = std::move(handler);
}

void IWebSocketClient::setModelMessageHandler(MessageHandler handler)
{
    m_modelHandler = std::move(handler);
}

void IWebSocketClient::onConnected()
{
    m_connected = true;
    qCDebug(lcGwx).noquote() << "WebSocket connected to " + m_url.toString();
}

void IWebSocketClient::onMesssageReceived(const QString& text)
{
    // Copies: a handler may replace either handler while it runs.
    const MessageHandler protocolHandler = m_protocolHandler;
    if (protocolHandler)
        protocolHandler(text);
    const MessageHandler modelHandler = m_modelHandler;
    if (modelHandler)
        modelHandler(text);
}

void IWebSocketClient::onStateChanged(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        qCDebug(lcGwx) << "WS State change: Unconnected";
        // A refused or failed opening ends here without a disconnection.
        m_connected = false;
        break;
    case QAbstractSocket::HostLookupState:
        qCDebug(lcGwx) << "WS State change: Host Lookup";
        break;
    case QAbstractSocket::ConnectingState:
        qCDebug(lcGwx) << "WS State change: Connecting";
        break;
    case QAbstractSocket::ConnectedState:
        qCDebug(lcGwx) << "WS State change: Connected";
        break;
    case QAbstractSocket::BoundState:
        qCDebug(lcGwx) << "WS State change: Bound";
        break;
    case QAbstractSocket::ListeningState:
        qCDebug(lcGwx) << "WS State change: Listening";
        break;
    case QAbstractSocket::ClosingState:
        qCDebug(lcGwx) << "WS State change: Closing";
        break;
    default:
        qCDebug(lcGwx) << "WS State change: Undefined";
        break;
    }
}

void IWebSocketClient::onAboutToClose()
{
}

void IWebSocketClient::onDisconnected()
{
    m_connected = false;
    emit websocketDisconnected();
}

void IWebSocketClient::onErrorOccurred(QAbstractSocket::SocketError)
{
    qCDebug(lcGwx).noquote() << "WebSocket error: " + m_pSocket->errorString();
    if (m_pSocket->state() == QAbstractSocket::UnconnectedState)
        m_connected = false;
}
