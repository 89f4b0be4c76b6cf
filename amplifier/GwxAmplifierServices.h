#ifndef GWXAMPLIFIERSERVICES_H
#define GWXAMPLIFIERSERVICES_H

#include "GwxModelRepository.h"
#include "GwxRestApiRepository.h"
#include "IWebSocketClient.h"
#include "UAmplifierServices.h"

#include <memory>

class PGWXProtocol;

// The protocol, WebSocket client and repositories of one GWX amplifier,
// owned together so that they are made once and go down in a safe order:
// the protocol and the repositories before the WebSocket client they use.
// The REST repository posts through the protocol's REST client, the one
// network manager of the device.
class GwxAmplifierServices : public UAmplifierServices
{
public:
    GwxAmplifierServices();
    ~GwxAmplifierServices() override;

    void setAddress(const QString& address) override;
    void setUp() override;
    void start() override;
    void stop() override;

    PProtocol* protocol() const override;
    GwxModelRepository* modelRepository() override { return &m_modelRepository; }
    GwxRestApiRepository* restRepository() override { return &m_restRepository; }
    IWebSocketClient* webSocketClient() override { return &m_webSocketClient; }
    PGWXProtocol* gwxProtocol() const { return m_pProtocol.get(); }

private:
    // The device may be ended from a handler of the protocol's own report
    // (a requester's replyValueReady), with the protocol's reply handling
    // still on the stack: while a loop runs the protocol is deleted once
    // control is back in the loop.
    struct DisposeLater
    {
        void operator()(PGWXProtocol* pProtocol) const;
    };

    QString m_address;
    // Declared before its users, so that it is destroyed after them.
    IWebSocketClient m_webSocketClient;
    GwxModelRepository m_modelRepository;
    GwxRestApiRepository m_restRepository;
    std::unique_ptr<PGWXProtocol, DisposeLater> m_pProtocol;
};

#endif // GWXAMPLIFIERSERVICES_H
