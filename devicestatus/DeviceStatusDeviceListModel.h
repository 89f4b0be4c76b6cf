#ifndef DEVICESTATUSDEVICELISTMODEL_H
#define DEVICESTATUSDEVICELISTMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class DeviceStatusDeviceFeatureListModel;
class DeviceStatusInterfaceObject;

// One row per device card. The devices are not owned and may go with their
// chassis at any time; each has one feature model, a child of the device.
class DeviceStatusDeviceListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        DisplayTitleRole = Qt::UserRole + 1,
        NetworkStateRole,
        EnumNetworkStateRole,
        IsExpandedRole,
        ChildModelRole,
        EnumDeviceTypeRole,
        IpAddressRole,
        StatusMessageRole,
        DeviceStatusImageRole,
        ObjectRole,
        NetworkStatusColorRole,
        SecondaryTextRole,
        // The colour of the text on the state's badge.
        NetworkStatusTextColorRole
    };

    explicit DeviceStatusDeviceListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void toggleExpanded(const QModelIndex& index);
    // The same devices again are refreshed in place (dataChanged), so that
    // the cards keep their state; another list is always a reset, whatever
    // reset says.
    void setDevices(const QList<DeviceStatusInterfaceObject*>& devices, bool reset);
    DeviceStatusDeviceFeatureListModel* childModel(int row) const;
    bool contains(const DeviceStatusInterfaceObject* pDevice) const;

private:
    void buildChildModels();
    bool holds(const QList<DeviceStatusInterfaceObject*>& devices) const;
    QVariant deviceData(const DeviceStatusInterfaceObject& device, int row, int role) const;

    QList<QPointer<DeviceStatusInterfaceObject>> m_devices;
    QList<QPointer<DeviceStatusDeviceFeatureListModel>> m_childModels;
};

#endif // DEVICESTATUSDEVICELISTMODEL_H
