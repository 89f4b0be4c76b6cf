#ifndef COMMSDEVICELINKS_H
#define COMMSDEVICELINKS_H

#include "BaseDeviceLinks.h"

namespace sra::test {

// Device links for the tests of the transports' layer: the program's
// transports and protocols, made by their factories; an amplifier gets
// services that reach nothing.
class CommsDeviceLinks : public BaseDeviceLinks
{
public:
    std::unique_ptr<IInterface> createTransport(const QString& platform) override;
    std::unique_ptr<PProtocol> createProtocol(const QString& platform) override;
};

} // namespace sra::test

#endif // COMMSDEVICELINKS_H
