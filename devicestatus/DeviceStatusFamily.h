#ifndef DEVICESTATUSFAMILY_H
#define DEVICESTATUSFAMILY_H

#include <QList>
#include <QString>

class DeviceStatusInterfaceObject;
class QObject;

// A device family of the dashboard: the type name the design gives its
// devices, the type number the models report, the key the view names its
// filter and chart by, the title it shows (translated by the view), whether
// its cards offer a restart, and how its card is made. The dashboard lists
// its families from all(), in this order, and shows the first one found.
struct DeviceStatusFamily
{
    int deviceType;
    QString typeName;
    QString key;
    const char* title;
    bool offersReboot;
    DeviceStatusInterfaceObject* (*create)(QObject* parent);

    static const QList<DeviceStatusFamily>& all();
    static const DeviceStatusFamily* byTypeName(const QString& typeName);
    static const DeviceStatusFamily* byDeviceType(int deviceType);
};

#endif // DEVICESTATUSFAMILY_H
