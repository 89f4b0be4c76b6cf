#ifndef DEVICESTATUSOBJECTFACTORY_H
#define DEVICESTATUSOBJECTFACTORY_H

#include <QString>

class DeviceStatusInterfaceObject;
class HChassis;
class QObject;

// Makes the card of a device from its type name: the family's object, or
// for a type of no family one that has nothing to ask.
class DeviceStatusObjectFactory
{
public:
    static DeviceStatusInterfaceObject* create(const QString& typeName, QObject* parent = nullptr);
    // The card of a device of the design, set to ask it; none for a device
    // that reports no status.
    static DeviceStatusInterfaceObject* createFor(HChassis* pDevice, QObject* parent = nullptr);
};

#endif // DEVICESTATUSOBJECTFACTORY_H
