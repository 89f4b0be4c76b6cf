#include "PProtocolFactory.h"

#include "PFileProtocol.h"
#include "PLDQ57VProtocol.h"
#include "PZPDProtocol.h"

PProtocolFactory::~PProtocolFactory() = default;

PProtocol* PProtocolFactory::create(const QString& deviceType) const
{
    // "GW" covers the networked GWX amplifiers too: their device node adds
    // their own access protocol besides this one.
    if (deviceType.startsWith(QLatin1String("Sonmara")))
        return new PZPDProtocol;
    if (deviceType.startsWith(QLatin1String("LUM")))
        return new PZPDProtocol;
    if (deviceType.startsWith(QLatin1String("LDQ57V")))
        return new PLDQ57VProtocol;
    if (deviceType.startsWith(QLatin1String("TQ")))
        return new PZPDProtocol;
    if (deviceType.startsWith(QLatin1String("GW")))
        return new PZPDProtocol;
    if (deviceType == QLatin1String("File"))
        return new PFileProtocol;
    return nullptr;
}
