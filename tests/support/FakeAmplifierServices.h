#ifndef FAKEAMPLIFIERSERVICES_H
#define FAKEAMPLIFIERSERVICES_H

#include "PProtocol.h"
#include "UAmplifierServices.h"

#include <memory>

namespace sra::test {

// Amplifier services that reach nothing: set up, they hold a protocol of
// the base kind, as the real ones hold theirs, and no WebSocket or REST
// poll.
class FakeAmplifierServices : public UAmplifierServices
{
public:
    void setAddress(const QString&) override {}
    void setUp() override;
    void start() override { setUp(); }
    void stop() override {}

    PProtocol* protocol() const override { return m_pProtocol.get(); }
    GwxModelRepository* modelRepository() override { return nullptr; }
    GwxRestApiRepository* restRepository() override { return nullptr; }
    IWebSocketClient* webSocketClient() override { return nullptr; }

private:
    std::unique_ptr<PProtocol> m_pProtocol;
};

} // namespace sra::test

#endif // FAKEAMPLIFIERSERVICES_H
