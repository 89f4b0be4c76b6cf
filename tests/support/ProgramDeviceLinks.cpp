/*
 * Gives the comms device links GWX amplifier services.
 */
#include "ProgramDeviceLinks.h"

#include "GwxAmplifierServices.h"

namespace sra::test {

std::unique_ptr<UAmplifierServices> ProgramDeviceLinks::createAmplifierServices()
{
    // Each call makes a new services object, owned by the caller.
    return std::make_unique<GwxAmplifierServices>();
}

} // namespace sra::test
