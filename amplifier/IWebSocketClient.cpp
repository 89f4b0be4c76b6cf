#include "IWebSocketClient.h"

#include "SraLog.h"
#include "ULogExcerpt.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <algorithm>

IWebSocketClient::IWebSocketClient()
    : m_pSocket(new QWebSocket(QString(), QWebSocketProtocol::Version13, this))
{
    m_pSocket->setMaxAllowedIncomingFrameSize(quint64(kMaxMessageBytes));
    m_pSocket->setMaxAllowedIncomingMessageSize(quint64(kMaxMessageBytes));
    // A frame's payload is read once it is whole in the socket's buffer.
    m_pSocket->setReadBufferSize(kMaxMessageBytes);
    connect(m_pSocket, &QWebSocket::connected, this, &IWebSocketClient::onConnected);
    connect(m_pSocket, &QWebSocket::textMessageReceived, this, &IWebSocketClient::onMesssageReceived);
    connect(m_pSocket, &QWebSocket::stateChanged, this, &IWebSocketClient::onStateChanged);
    connect(m_pSocket, &QWebSocket::aboutToClose, this, &IWebSocketClient::onAboutToClose);
    connect(m_pSocket, &QWebSocket::disconnected, this, &IWebSocketClient::onDisconnected);
    connect(m_pSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, &IWebSocketClient::onErrorOccurred);

    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &IWebSocketClient::onRetryDue);
    m_silenceTimer.setSingleShot(true);
    connect(&m_silenceTimer, &QTimer::timeout, this, &IWebSocketClient::onSilence);
}

// The socket tells of its own end while it is destroyed; by then the
// handlers' owners may be half gone, so nothing is passed on any more.
IWebSocketClient::~IWebSocketClient()
{
    m_keepOpen = false;
    m_retryTimer.stop();
    m_silenceTimer.stop();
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
    m_nextRetryDelayMs = m_firstRetryDelayMs;
    openStoredUrl();
}

void IWebSocketClient::reopen()
{
    close();
    m_nextRetryDelayMs = m_firstRetryDelayMs;
    openStoredUrl();
}

void IWebSocketClient::close()
{
    m_keepOpen = false;
    m_retryTimer.stop();
    m_silenceTimer.stop();
    m_pSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    m_connected = false;
}

void IWebSocketClient::openStoredUrl()
{
    if (m_url.isEmpty()) {
        // Nothing to open before the device has been online once.
        qCDebug(lcGwx) << "WebSocket has no address to open.";
        m_connected = false;
        m_keepOpen = false;
        return;
    }
    m_keepOpen = true;
    m_pSocket->open(m_url);
    // A device that takes the connection and never answers the opening
    // must not keep it opening for ever.
    m_silenceTimer.start(m_defaultSilenceLimitMs);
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

void IWebSocketClient::setRetryDelaysMs(int firstMs, int maxMs)
{
    // A pause of nothing would never grow by doubling.
    m_firstRetryDelayMs = std::max(1, firstMs);
    m_maxRetryDelayMs = std::max(m_firstRetryDelayMs, maxMs);
    m_nextRetryDelayMs = m_firstRetryDelayMs;
}

void IWebSocketClient::setReopenWhenDropped(bool reopen)
{
    m_reopenWhenDropped = reopen;
    if (!reopen)
        m_retryTimer.stop();
}

void IWebSocketClient::onConnected()
{
    m_connected = true;
    // Until this server's open packet tells its own timing.
    m_silenceLimitMs = m_defaultSilenceLimitMs;
    m_silenceTimer.start(m_silenceLimitMs);
    qCDebug(lcGwx).noquote() << "WebSocket connected to " + m_url.toString();
}

void IWebSocketClient::onMesssageReceived(const QString& text)
{
    if (m_silenceTimer.isActive())
        m_silenceTimer.start(m_silenceLimitMs);
    m_nextRetryDelayMs = m_firstRetryDelayMs;
    m_oversizeReported = false;
    if (takeControlFrame(text))
        return;
    // Copies: a handler may replace either handler while it runs.
    const MessageHandler protocolHandler = m_protocolHandler;
    if (protocolHandler)
        protocolHandler(text);
    const MessageHandler modelHandler = m_modelHandler;
    if (modelHandler)
        modelHandler(text);
}

// engine.io packets: 0 open, 1 close, 2 ping, 3 pong, 5 upgrade, 6 noop,
// 4 message; socket.io messages: 40 connect, 41 disconnect, 42 event and
// the rest. Only events and the like are data.
bool IWebSocketClient::takeControlFrame(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.at(0).unicode()) {
    case '0':
        readOpenPacket(text.mid(1));
        return true;
    case '2':
        // The server closes a connection whose pings go unanswered.
        m_pSocket->sendTextMessage(QLatin1Char('3') + text.mid(1));
        return true;
    case '1':
    case '3':
    case '5':
    case '6':
        return true;
    case '4':
        if (text.size() == 1 || text.startsWith(QLatin1String("40")) || text.startsWith(QLatin1String("41"))) {
            qCDebug(lcGwx).noquote() << "WebSocket namespace frame: " + ULogExcerpt::of(text);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void IWebSocketClient::readOpenPacket(const QString& json)
{
    const QJsonObject packet = QJsonDocument::fromJson(json.toUtf8()).object();
    const int interval = packet.value(QLatin1String("pingInterval")).toInt();
    const int timeout = packet.value(QLatin1String("pingTimeout")).toInt();
    if (interval <= 0 || timeout <= 0) {
        qCDebug(lcGwx).noquote() << "WebSocket open packet without ping timing: " + ULogExcerpt::of(json);
        return;
    }
    // Both fit an int, their sum need not; a server asking for more than
    // the cap still gets its silence noticed.
    m_silenceLimitMs = int(std::clamp<qint64>(qint64(interval) + timeout, kMinSilenceLimitMs, kMaxSilenceLimitMs));
    if (m_silenceTimer.isActive())
        m_silenceTimer.start(m_silenceLimitMs);
    qCDebug(lcGwx) << "WebSocket pings every" << interval << "ms, silence limit" << m_silenceLimitMs << "ms";
}

void IWebSocketClient::onSilence()
{
    if (m_pSocket->state() == QAbstractSocket::UnconnectedState)
        return;
    if (m_pSocket->state() != QAbstractSocket::ConnectedState) {
        // Told by the REST side, which asks the same device.
        qCDebug(lcGwx).noquote() << QStringLiteral("Amplifier WebSocket %1 not opened within %2 ms; trying again.")
                                        .arg(m_url.toString())
                                        .arg(m_defaultSilenceLimitMs);
        m_pSocket->abort();
        return;
    }
    qCWarning(lcGwx).noquote() << QStringLiteral("Amplifier WebSocket %1 silent for %2 ms; opening it again.")
                                      .arg(m_url.toString())
                                      .arg(m_silenceLimitMs);
    // Dropped: the disconnection that follows schedules the reopening.
    m_pSocket->abort();
}

// Told once while the device sends nothing else: it would send the same
// message on every new connection.
void IWebSocketClient::reportOversizedMessage()
{
    const QString text = QStringLiteral("Amplifier WebSocket %1 sent a message over %2 bytes (%3); dropped it "
                                        "with its connection.")
                             .arg(m_url.toString())
                             .arg(kMaxMessageBytes)
                             .arg(ULogExcerpt::of(m_pSocket->closeReason()));
    if (m_oversizeReported) {
        qCDebug(lcGwx).noquote() << text;
        return;
    }
    m_oversizeReported = true;
    qCWarning(lcGwx).noquote() << text;
}

void IWebSocketClient::scheduleRetry()
{
    if (!m_keepOpen || !m_reopenWhenDropped || m_url.isEmpty() || m_retryTimer.isActive())
        return;
    qCDebug(lcGwx) << "WebSocket reopening in" << m_nextRetryDelayMs << "ms";
    m_retryTimer.start(m_nextRetryDelayMs);
    m_nextRetryDelayMs = std::min(2 * m_nextRetryDelayMs, m_maxRetryDelayMs);
}

void IWebSocketClient::onRetryDue()
{
    // A late notice of an earlier connection may have scheduled this while
    // a newer one is already on its way.
    if (!m_keepOpen || !m_reopenWhenDropped || m_pSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    openStoredUrl();
}

void IWebSocketClient::onStateChanged(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        qCDebug(lcGwx) << "WS State change: Unconnected";
        // A refused or failed opening ends here without a disconnection.
        m_connected = false;
        m_silenceTimer.stop();
        scheduleRetry();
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
    m_silenceTimer.stop();
    if (m_pSocket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
        reportOversizedMessage();
    emit websocketDisconnected();
    scheduleRetry();
}

void IWebSocketClient::onErrorOccurred(QAbstractSocket::SocketError)
{
    qCDebug(lcGwx).noquote() << "WebSocket error: " + ULogExcerpt::of(m_pSocket->errorString());
    if (m_pSocket->state() == QAbstractSocket::UnconnectedState) {
        m_connected = false;
        scheduleRetry();
    }
}
