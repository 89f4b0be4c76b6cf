/*
 * Each factory ignores the platform and hands the caller ownership of a fresh object: a base
 * IInterface, a base PProtocol or a FakeAmplifierServices.
 */
#include "BaseDeviceLinks.h"

#include "FakeAmplifierServices.h"
#include "IInterface.h"
#include "PProtocol.h"

namespace sra::test {

std::unique_ptr<IInterface> BaseDeviceLinks::createTransport(const QString&)
{
    return std::make_unique<IInterface>();
}

std::unique_ptr<PProtocol> BaseDeviceLinks::createProtocol(const QString&)
{
    return std::make_unique<PProtocol>();
}

std::unique_ptr<UAmplifierServices> BaseDeviceLinks::createAmplifierServices()
{
    return std::make_unique<FakeAmplifierServices>();
}

} // namespace sra::test
