#ifndef PROGRAMDEVICELINKS_H
#define PROGRAMDEVICELINKS_H

#include "CommsDeviceLinks.h"

namespace sra::test {

// The device links the shell installs: the program's transports, protocols
// and amplifier services, for tests and benchmarks that stand below the
// shell.
class ProgramDeviceLinks : public CommsDeviceLinks
{
public:
    std::unique_ptr<UAmplifierServices> createAmplifierServices() override;
};

} // namespace sra::test

#endif // PROGRAMDEVICELINKS_H
