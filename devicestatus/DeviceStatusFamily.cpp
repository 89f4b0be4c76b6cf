#include "DeviceStatusFamily.h"

#include "DeviceStatusGwxObject.h"
#include "DeviceStatusLdq57vObject.h"

#include <QtGlobal>

namespace {

template <typename Object>
DeviceStatusInterfaceObject* make(QObject* parent)
{
    return new Object(parent);
}

} // namespace

const QList<DeviceStatusFamily>& DeviceStatusFamily::all()
{
    // The titles are the view's texts: it translates them in its own context.
    static const QList<DeviceStatusFamily> families = {
        { DeviceStatusInterfaceObject::LDQ57VDevice, QStringLiteral("LDQ57V"), QStringLiteral("ldq57v"),
          QT_TRANSLATE_NOOP("QmlDeviceStatusRootView", "Loudspeaker arrays"), true, &make<DeviceStatusLdq57vObject> },
        // An amplifier's card offers no restart.
        { DeviceStatusInterfaceObject::GWXDevice, QStringLiteral("GWX"), QStringLiteral("gwx"),
          QT_TRANSLATE_NOOP("QmlDeviceStatusRootView", "GWX amplifiers"), false, &make<DeviceStatusGwxObject> },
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
