#include "GwxModelRepository.h"

#include "IWebSocketClient.h"
#include "SraLog.h"

#include <QDebug>

GwxModelRepository::GwxModelRepository() = default;

GwxModelRepository::~GwxModelRepository()
{
    releaseClient();
}

void GwxModelRepository::setWebSocketClient(IWebSocketClient* pClient)
{
    if (pClient == m_pWebSocket)
        return;
    releaseClient();
    m_pWebSocket = pClient;
    if (!pClient)
        return;
    pClient->setModelMessageHandler([this](const QString& frame) { onWebSocketMessage(frame); });
    connect(pClient, &IWebSocketClient::websocketDisconnected, this,
            &GwxModelRepository::onWebsocketDisconnect);
}

// The client may outlive the repository (both are members of one chassis):
// it must not call into a repository that is gone.
void GwxModelRepository::releaseClient()
{
    if (!m_pWebSocket)
        return;
    m_pWebSocket->setModelMessageHandler(nullptr);
    disconnect(m_pWebSocket, nullptr, this, nullptr);
    m_pWebSocket = nullptr;
}

// A chassis that never completed its set-up has no client; the repository
// is then asked in vain rather than crashing.
bool GwxModelRepository::hasClient(const char* operation) const
{
    if (m_pWebSocket)
        return true;
    qCWarning(lcGwx) << "GWX meter repository has no WebSocket client for" << operation;
    return false;
}

void GwxModelRepository::openWebSocket()
{
    if (hasClient("open") && !m_pWebSocket->isConnected())
        m_pWebSocket->reopen();
}

void GwxModelRepository::reopenWebSocket()
{
    if (hasClient("reopen"))
        m_pWebSocket->reopen();
}

void GwxModelRepository::closeWebSocket()
{
    if (hasClient("close"))
        m_pWebSocket->close();
}

bool GwxModelRepository::isWebSocketConnected() const
{
    return m_pWebSocket && m_pWebSocket->isConnected();
}

void GwxModelRepository::onWebsocketDisconnect()
{
    m_model.clear();
    emit websocketDisconnect();
}

void GwxModelRepository::onWebSocketMessage(const QString&)
{
    // Meter frames are not decoded yet; the meter picture stays empty.
}
