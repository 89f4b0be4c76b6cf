/*
 * Picks UDP only for the exact device type string and TCP for any other; the caller owns the new
 * transport.
 */
#include "IInterfaceFactory.h"

#include "ITcpClient.h"
#include "IUDPClient.h"

IInterfaceFactory::~IInterfaceFactory() = default;

IInterface* IInterfaceFactory::create(const QString& deviceType) const
{
    if (deviceType == QLatin1String("LDQ57V"))
        return new IUDPClient;
    return new ITcpClient;
}
