#ifndef DEVICESTATUSFAMILY_H
#define DEVICESTATUSFAMILY_H

#include <QList>
#include <QString>

class DeviceStatusInterfaceObject;
class QObject;

// A device family of the dashboard: the type name the design gives its
// devices, the type number the models report, the key the view names its
// filter and chart by, the title it shows, and how its card is made. The
// dashboard lists its families from all(), in this order.
struct DeviceStatusFamily
{
    int deviceType;
    QString typeName;
    QString key;
    QString title;
    DeviceStatusInterfaceObject* (*create)(QObject* parent);

    static const QList<DeviceStatusFamily>& all();
    static const DeviceStatusFamily* byTypeName(const QString& typeName);
    static const DeviceStatusFamily* byDeviceType(int deviceType);
};

#endif // DEVICESTATUSFAMILY_H
