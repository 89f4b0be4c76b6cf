/*
 * Keeps a fixed table of the device families the dashboard knows. Each entry has a type number and
 * name, a view title, an object factory and a way to reach the device's protocol. ofDevice maps a
 * chassis to its family by name and refuses it when the family needs a channel the chassis lacks.
 * The other lookups search the same table.
 */
#include "DeviceStatusFamily.h"

#include "DeviceStatusGwxObject.h"
#include "DeviceStatusLdq57vObject.h"
#include "HChassis.h"

#include <QtGlobal>

namespace {

template <typename Object>
DeviceStatusInterfaceObject* make(QObject* parent)
{
    // The object is created with the given parent, which becomes its Qt owner.
    return new Object(parent);
}

PProtocol* deviceProtocol(const HChassis* pDevice)
{
    return pDevice->protocol();
}

// A networked amplifier is asked through its own access protocol, beside
// the one its panel controls use.
PProtocol* amplifierAccess(const HChassis* pDevice)
{
    return pDevice->gwxProtocol();
}

QString typeNameOf(const HChassis* pDevice)
{
    // Any GWX chassis is named GWX; every other chassis goes by its platform string, which must
    // equal a family's typeName.
    return pDevice->isGwx() ? QStringLiteral("GWX") : pDevice->getPlatform();
}

} // namespace

const QList<DeviceStatusFamily>& DeviceStatusFamily::all()
{
    // The titles are the view's texts: it translates them in its own context.
    static const QList<DeviceStatusFamily> families = {
        { DeviceStatusInterfaceObject::LDQ57VDevice, QStringLiteral("LDQ57V"), QStringLiteral("ldq57v"),
          QT_TRANSLATE_NOOP("QmlDeviceStatusRootView", "Loudspeaker arrays"), true, &make<DeviceStatusLdq57vObject>,
          &deviceProtocol, false },
        // An amplifier's card offers no restart.
        { DeviceStatusInterfaceObject::GWXDevice, QStringLiteral("GWX"), QStringLiteral("gwx"),
          QT_TRANSLATE_NOOP("QmlDeviceStatusRootView", "GWX amplifiers"), false, &make<DeviceStatusGwxObject>,
          &amplifierAccess, true },
    };
    // The table is built on the first call and never changed, so pointers into it stay valid for
    // the rest of the program.
    return families;
}

const DeviceStatusFamily* DeviceStatusFamily::ofDevice(const HChassis* pDevice)
{
    // A null chassis or an unknown name gives null.
    const DeviceStatusFamily* pFamily = pDevice ? byTypeName(typeNameOf(pDevice)) : nullptr;
    // A family that needs a channel is refused when the chassis provides none.
    if (pFamily && pFamily->needsChannel && !pFamily->channelOf(pDevice))
        return nullptr;
    return pFamily;
}

const DeviceStatusFamily* DeviceStatusFamily::byTypeName(const QString& typeName)
{
    for (const DeviceStatusFamily& family : all()) {
        // The first match wins, and null is returned when nothing matches.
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
