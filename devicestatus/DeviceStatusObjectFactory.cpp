#include "DeviceStatusObjectFactory.h"

#include "DeviceStatusFamily.h"
#include "DeviceStatusInterfaceObject.h"

DeviceStatusInterfaceObject* DeviceStatusObjectFactory::create(const QString& typeName, QObject* parent)
{
    const DeviceStatusFamily* pFamily = DeviceStatusFamily::byTypeName(typeName);
    DeviceStatusInterfaceObject* pObject = pFamily ? pFamily->create(parent) : new DeviceStatusInterfaceObject(parent);
    pObject->setDeviceType(typeName);
    return pObject;
}
