#ifndef BASEDEVICELINKS_H
#define BASEDEVICELINKS_H

#include "UDeviceLinks.h"

namespace sra::test {

// Device links for the tests of the layers below the transports: every
// device gets a transport and a protocol of the base kind, which reach
// nothing, and an amplifier gets services that reach nothing either.
class BaseDeviceLinks : public UDeviceLinks
{
public:
    std::unique_ptr<IInterface> createTransport(const QString& platform) override;
    std::unique_ptr<PProtocol> createProtocol(const QString& platform) override;
    std::unique_ptr<UAmplifierServices> createAmplifierServices() override;
};

} // namespace sra::test

#endif // BASEDEVICELINKS_H
