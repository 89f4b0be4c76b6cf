/*
 * Gives the ping-based probe as the platform's check, owned by the caller.
 */
#include "IHostProbe.h"

#include "IPingHostProbe.h"

IHostProbe::~IHostProbe() = default;

std::unique_ptr<IHostProbe> IHostProbe::createSystemProbe()
{
    return std::make_unique<IPingHostProbe>();
}
