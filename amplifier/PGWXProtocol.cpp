#include "PGWXProtocol.h"

#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "SraLog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

// The REST client is a child: it goes with the protocol, at once, together
// with its replies in flight, so that none of them reaches a protocol that
// is gone.
PGWXProtocol::PGWXProtocol()
    : m_pRestClient(new IRestAPIClient(this))
{
}

PGWXProtocol::~PGWXProtocol()
{
    releaseWebSocketClient();
}

QString PGWXProtocol::typeName() const
{
    return QStringLiteral("GWXProtocol");
}

void PGWXProtocol::setInterface(IInterface*)
{
}

void PGWXProtocol::setModel(MModelServices*)
{
}

void PGWXProtocol::setWebSocketClient(IWebSocketClient* pClient)
{
    if (pClient == m_pWebSocket)
        return;
    releaseWebSocketClient();
    m_pWebSocket = pClient;
    if (!pClient)
        return;
    pClient->setProtocolMessageHandler([this](const QString& text) { parseWebSocketFrame(text); });
    connect(pClient, &IWebSocketClient::websocketDisconnected, this,
            &PGWXProtocol::onWebsocketDisconnect);
}

// The chassis deletes the protocol later than its own members, but a client
// that is still there must not call into a protocol that is gone.
void PGWXProtocol::releaseWebSocketClient()
{
    if (!m_pWebSocket)
        return;
    m_pWebSocket->setProtocolMessageHandler(nullptr);
    disconnect(m_pWebSocket, nullptr, this, nullptr);
    m_pWebSocket = nullptr;
}

void PGWXProtocol::onWebsocketDisconnect()
{
    m_metersReceived = false;
    m_slowsReceived = false;
    m_lastMeters = QJsonObject();
    m_lastSlows = QJsonObject();
    emit websocketDisconnect();
}

QString PGWXProtocol::stripSocketIoPrefix(const QString& text)
{
    return text.startsWith(QLatin1String("42[")) ? text.mid(2) : text;
}

void PGWXProtocol::parseWebSocketFrame(const QString& text)
{
    const QString stripped = stripSocketIoPrefix(text);
    if (stripped.isEmpty())
        return;

    const QJsonDocument document = QJsonDocument::fromJson(stripped.toUtf8());
    if (!document.isArray()) {
        qCWarning(lcGwx).noquote() << "Invalid JSON Received from WebSocket: " + stripped + text;
        return;
    }
    const QJsonArray frame = document.array();
    if (frame.size() < 2 || !frame.at(1).isObject()) {
        qCWarning(lcGwx).noquote() << "Unexpected JSON structure obtained from WebSocket: " + stripped;
        return;
    }
    const QJsonObject event = frame.at(1).toObject();
    if (!event.contains(QLatin1String("payload"))) {
        qCWarning(lcGwx).noquote() << "WebSocket JSON does not have payload member: " + stripped;
        return;
    }
    if (!event.value(QLatin1String("payload")).isObject()) {
        qCWarning(lcGwx).noquote() << "WebSocket payload member is not an object: " + stripped;
        return;
    }
    const QJsonObject payload = event.value(QLatin1String("payload")).toObject();
    if (!payload.contains(QLatin1String("readings"))) {
        qCWarning(lcGwx).noquote() << "WebSocket payload does not contain readings member: " + stripped;
        return;
    }
    if (!payload.value(QLatin1String("readings")).isObject()) {
        qCWarning(lcGwx).noquote() << "WebSocket readings member is not an object." + stripped;
        return;
    }

    const QJsonObject readings = payload.value(QLatin1String("readings")).toObject();
    m_readingsPending = false;
    if (readings.contains(QLatin1String("meters"))) {
        m_lastMeters = readings.value(QLatin1String("meters")).toObject();
        m_metersReceived = true;
    } else if (readings.contains(QLatin1String("slows"))) {
        m_lastSlows = readings.value(QLatin1String("slows")).toObject();
        m_slowsReceived = true;
    }
}
