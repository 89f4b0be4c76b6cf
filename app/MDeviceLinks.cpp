/*
 * Each call asks a fresh factory for the transport or protocol named by the platform, or makes the
 * GWX amplifier services, and gives the caller sole ownership of what comes back.
 */
#include "MDeviceLinks.h"

#include "GwxAmplifierServices.h"
#include "IInterface.h"
#include "IInterfaceFactory.h"
#include "PProtocol.h"
#include "PProtocolFactory.h"

std::unique_ptr<IInterface> MDeviceLinks::createTransport(const QString& platform)
{
    return std::unique_ptr<IInterface>(IInterfaceFactory().create(platform));
}

std::unique_ptr<PProtocol> MDeviceLinks::createProtocol(const QString& platform)
{
    return std::unique_ptr<PProtocol>(PProtocolFactory().create(platform));
}

std::unique_ptr<UAmplifierServices> MDeviceLinks::createAmplifierServices()
{
    return std::make_unique<GwxAmplifierServices>();
}
