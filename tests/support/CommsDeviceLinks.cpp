/*
 * The raw pointers that the factories return for the platform are wrapped in unique_ptr, which
 * takes ownership; the amplifier services still come from BaseDeviceLinks.
 */
#include "CommsDeviceLinks.h"

#include "IInterface.h"
#include "IInterfaceFactory.h"
#include "PProtocol.h"
#include "PProtocolFactory.h"

namespace sra::test {

std::unique_ptr<IInterface> CommsDeviceLinks::createTransport(const QString& platform)
{
    return std::unique_ptr<IInterface>(IInterfaceFactory().create(platform));
}

std::unique_ptr<PProtocol> CommsDeviceLinks::createProtocol(const QString& platform)
{
    return std::unique_ptr<PProtocol>(PProtocolFactory().create(platform));
}

} // namespace sra::test
