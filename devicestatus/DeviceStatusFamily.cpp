#include "DeviceStatusFamily.h"

#include "DeviceStatusGwxObject.h"
#include "DeviceStatusLdq57vObject.h"

namespace {

template <typename Object>
DeviceStatusInterfaceObject* make(QObject* parent)
{
    return new Object(parent);
}

} // namespace

const QList<DeviceStatusFamily>& DeviceStatusFamily::all()
{
    static const QList<DeviceStatusFamily> families = {
        { DeviceStatusInterfaceObject::LDQ57VDevice, QStringLiteral("LDQ57V"), QStringLiteral("ldq57v"),
          QStringLiteral("Loudspeaker arrays"), &make<DeviceStatusLdq57vObject> },
        { DeviceStatusInterfaceObject::GWXDevice, QStringLiteral("GWX"), QStringLiteral("gwx"),
          QStringLiteral("GWX amplifiers"), &make<DeviceStatusGwxObject> },
    };
    return families;
}

const DeviceStatusFamily* DeviceStatusFamily::byTypeName(const QString& typeName)
{
    for (const DeviceStatusFamily& family : all()) {
        if (family.typeName == typeName)
            return &family;
    }
    return nullptr;
}

const DeviceStatusFamily* DeviceStatusFamily::byDeviceType(int deviceType)
{
    for (const DeviceStatusFamily& family : all()) {
        if (family.deviceType == deviceType)
            return &family;
    }
    return nullptr;
}
