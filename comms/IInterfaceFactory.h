#ifndef IINTERFACEFACTORY_H
#define IINTERFACEFACTORY_H

#include <QString>

class IInterface;

// Makes the transport of a device from its device type: UDP for the
// loudspeaker arrays ("LDQ57V", exactly), TCP for every other device.
class IInterfaceFactory
{
public:
    IInterfaceFactory() = default;
    virtual ~IInterfaceFactory();

    // A new transport, owned by the caller; never null.
    IInterface* create(const QString& deviceType) const;
};

#endif // IINTERFACEFACTORY_H
