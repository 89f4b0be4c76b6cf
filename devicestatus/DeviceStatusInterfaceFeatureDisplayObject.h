#ifndef DEVICESTATUSINTERFACEFEATUREDISPLAYOBJECT_H
#define DEVICESTATUSINTERFACEFEATUREDISPLAYOBJECT_H

#include <QObject>
#include <QString>

// One row of a device card: an indicator, a text, an error or warning with
// its code, or a header. Made by the device's decoders, owned by the device.
class DeviceStatusInterfaceFeatureDisplayObject : public QObject
{
    Q_OBJECT

public:
    enum RowType { TypeIndicator = 0, TypeText = 1, TypeError = 2, TypeWarning = 3, TypeHeader = 4 };
    enum Indicator { Red = 0, Orange = 1, Yellow = 2, Gray = 3, Green = 4 };

    explicit DeviceStatusInterfaceFeatureDisplayObject(QObject* parent = nullptr);

    int rowType = 0;
    QString name;
    QString value;
    int indicator = 0;
    QString errorCode;
    int order = 0;
    QString errorText;
};

#endif // DEVICESTATUSINTERFACEFEATUREDISPLAYOBJECT_H
