/*
 * Brings one GWX amplifier's protocol, WebSocket client and repositories up and down as a unit.
 * setUp builds the protocol once and wires the shared WebSocket client and the protocol's REST
 * client into the repositories. start marks the device online, starts REST polling and opens the
 * socket. stop undoes that, and the destructor stops before it disposes of the protocol.
 */
#include "GwxAmplifierServices.h"

#include "PGWXProtocol.h"

#include <QThread>
#include <QTimer>

// Cuts every receiver of onlineStateChanged and detaches the client first. With no loop running, a
// deferred delete might never be carried out, so the protocol is deleted at once.
void GwxAmplifierServices::DisposeLater::operator()(PGWXProtocol* pProtocol) const
{
    QObject::disconnect(pProtocol, &PProtocol::onlineStateChanged, nullptr, nullptr);
    pProtocol->setWebSocketClient(nullptr);
    if (QThread::currentThread()->loopLevel() > 0)
        pProtocol->deleteLater();
    else
        delete pProtocol;
}

GwxAmplifierServices::GwxAmplifierServices() = default;

GwxAmplifierServices::~GwxAmplifierServices()
{
    // Stops while the protocol still exists, then disposes of it before the other members are
    // destroyed.
    stop();
    m_pProtocol.reset();
}

void GwxAmplifierServices::setAddress(const QString& address)
{
    m_address = address;
    m_restRepository.setIpAddress(address);
    if (m_pProtocol)
        m_pProtocol->setAddressText(address);
}

void GwxAmplifierServices::setUp()
{
    if (m_pProtocol)
        return;
    // Offline, a connection opened for a meter or a status query is tried
    // once; only online does it come back by itself.
    m_webSocketClient.setReopenWhenDropped(false);
    m_pProtocol.reset(new PGWXProtocol);
    m_pProtocol->setAddressText(m_address);
    m_pProtocol->setWebSocketClient(&m_webSocketClient);
    m_modelRepository.setWebSocketClient(&m_webSocketClient);
    m_restRepository.setIpAddress(m_address);
    m_restRepository.setRestClient(m_pProtocol->restClient());
}

void GwxAmplifierServices::start()
{
    setUp();
    m_pProtocol->setDeviceOnline(true);
    m_webSocketClient.setReopenWhenDropped(true);
    if (!m_restRepository.pollTimer().isActive())
        m_restRepository.startPolling();
    // The amplifier may have moved since the socket last opened.
    if (m_webSocketClient.url() != IWebSocketClient::urlFor(m_address))
        m_webSocketClient.open(m_address);
    else
        m_modelRepository.openWebSocket();
}

void GwxAmplifierServices::stop()
{
    m_restRepository.stopPolling();
    if (m_pProtocol) {
        m_pProtocol->setDeviceOnline(false);
        m_webSocketClient.setReopenWhenDropped(false);
        m_modelRepository.closeWebSocket();
    }
}

PProtocol* GwxAmplifierServices::protocol() const
{
    return m_pProtocol.get();
}
