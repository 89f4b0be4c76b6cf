#ifndef UDEVICELINKS_H
#define UDEVICELINKS_H

#include <QString>

#include <memory>

class IInterface;
class PProtocol;
class UAmplifierServices;

// Makes what connects a device node to its device: the transport, the
// protocol and, for a networked amplifier, its amplifier services. The
// design model sits below the transports and protocols, so the shell
// installs the factory that knows them at start-up.
class UDeviceLinks
{
public:
    virtual ~UDeviceLinks();

    // The installed factory, or null while none is installed.
    static UDeviceLinks* instance();
    // Installs a factory (not owned); null uninstalls it.
    static void setInstance(UDeviceLinks* pLinks);

    // The transport of a platform ("LDQ57V", "GWX" for an amplifier reached
    // through its proxy, any other for a processor); null for none.
    virtual std::unique_ptr<IInterface> createTransport(const QString& platform) = 0;
    // The protocol of a platform; null when no protocol speaks to it.
    virtual std::unique_ptr<PProtocol> createProtocol(const QString& platform) = 0;
    // The services of one amplifier of the GWX family.
    virtual std::unique_ptr<UAmplifierServices> createAmplifierServices() = 0;
};

#endif // UDEVICELINKS_H
