#ifndef MDEVICELINKS_H
#define MDEVICELINKS_H

#include "UDeviceLinks.h"

// The program's own transports, protocols and amplifier services, made by
// their factories for the device nodes of a design.
class MDeviceLinks : public UDeviceLinks
{
public:
    std::unique_ptr<IInterface> createTransport(const QString& platform) override;
    std::unique_ptr<PProtocol> createProtocol(const QString& platform) override;
    std::unique_ptr<UAmplifierServices> createAmplifierServices() override;
};

#endif // MDEVICELINKS_H
