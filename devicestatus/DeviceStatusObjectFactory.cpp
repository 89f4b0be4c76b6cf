#include "DeviceStatusObjectFactory.h"

#include "DeviceStatusFamily.h"
#include "DeviceStatusInterfaceObject.h"
#include "HChassis.h"

DeviceStatusInterfaceObject* DeviceStatusObjectFactory::create(const QString& typeName, QObject* parent)
{
    const DeviceStatusFamily* pFamily = DeviceStatusFamily::byTypeName(typeName);
    DeviceStatusInterfaceObject* pObject = pFamily ? pFamily->create(parent) : new DeviceStatusInterfaceObject(parent);
    pObject->setDeviceType(typeName);
    return pObject;
}

DeviceStatusInterfaceObject* DeviceStatusObjectFactory::createFor(HChassis* pDevice, QObject* parent)
{
    const DeviceStatusFamily* pFamily = DeviceStatusFamily::ofDevice(pDevice);
    if (!pFamily)
        return nullptr;
    DeviceStatusInterfaceObject* pObject = create(pFamily->typeName, parent);
    // Offline, the dashboard asks an array through its chassis, which
    // makes the link for the query and closes it after.
    pObject->setChassis(pDevice);
    pObject->setChannel(pFamily->channelOf(pDevice));
    pObject->setTitle(pDevice->label());
    pObject->setIpAddress(pDevice->ipAddress());
    return pObject;
}
