#ifndef DEVICESTATUSFAMILY_H
#define DEVICESTATUSFAMILY_H

#include <QList>
#include <QString>

class DeviceStatusInterfaceObject;
class HChassis;
class PProtocol;
class QObject;

// A device family of the dashboard: the type name the design gives its
// devices, the type number the models report, the key the view names its
// filter and chart by, the title it shows (translated by the view), whether
// its cards offer a restart, how its card is made, and the protocol its
// card asks a device of the design through. The dashboard lists its
// families from all(), in this order, and shows the first one found.
struct DeviceStatusFamily
{
    int deviceType;
    QString typeName;
    QString key;
    const char* title;
    bool offersReboot;
    DeviceStatusInterfaceObject* (*create)(QObject* parent);
    PProtocol* (*channelOf)(const HChassis* pDevice);
    // A device without that protocol has no card. Otherwise the card can
    // still ask through the device itself, which makes a link for the query.
    bool needsChannel;

    static const QList<DeviceStatusFamily>& all();
    // The family of a device of the design; none for a device that reports
    // no status.
    static const DeviceStatusFamily* ofDevice(const HChassis* pDevice);
    static const DeviceStatusFamily* byTypeName(const QString& typeName);
    static const DeviceStatusFamily* byDeviceType(int deviceType);
};

#endif // DEVICESTATUSFAMILY_H
