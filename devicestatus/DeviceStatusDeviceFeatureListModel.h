#ifndef DEVICESTATUSDEVICEFEATURELISTMODEL_H
#define DEVICESTATUSDEVICEFEATURELISTMODEL_H

#include <QAbstractListModel>
#include <QPointer>

class DeviceStatusInterfaceObject;

// The rows of one device card, read afresh from the device on every call.
// One model per device, reset (never replaced) when the card is refreshed.
class DeviceStatusDeviceFeatureListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        DisplayTypeRole = Qt::UserRole + 1,
        DisplayNameRole,
        DisplayValueRole,
        IndicatorColorRole,
        ErrorCodeRole,
        ErrorDisplayValueRole
    };

    explicit DeviceStatusDeviceFeatureListModel(QObject* parent = nullptr);

    void setDevice(DeviceStatusInterfaceObject* pDevice);
    DeviceStatusInterfaceObject* device() const { return m_pDevice; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString displayTypeName(int rowType);
    static QString indicatorColorName(int indicator);

private:
    QPointer<DeviceStatusInterfaceObject> m_pDevice;
};

#endif // DEVICESTATUSDEVICEFEATURELISTMODEL_H
