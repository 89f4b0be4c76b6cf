/*
 * Lists the dashboard's devices for QML, one card row each, through guarded pointers, so a
 * destroyed device gives empty data rather than a dangling read. setDevices tells a refresh of the
 * same list, announced as dataChanged over all rows, apart from a new list, announced as a model
 * reset. Both rebuild m_childModels, which runs index for index with m_devices and hands each card
 * the feature model parented to its device. deviceData reads the device's shown values and derives
 * the image and colours from its network state.
 */
#include "DeviceStatusDeviceListModel.h"

#include "DeviceStatusDeviceFeatureListModel.h"
#include "DeviceStatusInterfaceObject.h"

DeviceStatusDeviceListModel::DeviceStatusDeviceListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int DeviceStatusDeviceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_devices.size());
}

QVariant DeviceStatusDeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_devices.size())
        return QVariant();
    const DeviceStatusInterfaceObject* pDevice = m_devices.at(index.row());
    // A device destroyed since it was listed keeps its row, but the row is empty.
    return pDevice ? deviceData(*pDevice, index.row(), role) : QVariant();
}

// A card shows the device's last complete picture while a refresh runs.
QVariant DeviceStatusDeviceListModel::deviceData(const DeviceStatusInterfaceObject& device, int row, int role) const
{
    using Device = DeviceStatusInterfaceObject;
    // The state is read once for the number, image and colour roles.
    const int state = device.shownNetworkState();
    switch (role) {
    case DisplayTitleRole:
        return device.title();
    case NetworkStateRole:
        return device.shownNetworkStateText();
    case EnumNetworkStateRole:
        return state;
    case IsExpandedRole:
        return device.isExpanded();
    case ChildModelRole:
        // This is the row's feature model from buildChildModels, or null if the device is gone.
        return QVariant::fromValue<QObject*>(childModel(row));
    case EnumDeviceTypeRole:
        return device.deviceType();
    case IpAddressRole:
        return device.ipAddress();
    case StatusMessageRole:
        return device.shownStatusMessage();
    case DeviceStatusImageRole:
        return Device::statusImage(state);
    case ObjectRole:
        // The device itself is returned so that the view can pass it back, for example to
        // rebootDevice.
        return QVariant::fromValue<QObject*>(const_cast<DeviceStatusInterfaceObject*>(&device));
    case NetworkStatusColorRole:
        return Device::networkStateColor(state);
    case SecondaryTextRole:
        // Example: a count of 3 gives "Module Count: 3", and a count of 0 gives an empty string.
        if (device.shownModuleCount() >= 1)
            return QStringLiteral("Module Count: ") + QString::number(device.shownModuleCount());
        return QString();
    case NetworkStatusTextColorRole:
        return Device::networkStateTextColor(state);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DeviceStatusDeviceListModel::roleNames() const
{
    return { { DisplayTitleRole, "displayTitle" },
             { NetworkStateRole, "networkState" },
             { EnumNetworkStateRole, "enumNetworkState" },
             { IsExpandedRole, "isExpanded" },
             { ChildModelRole, "childModel" },
             { EnumDeviceTypeRole, "enumDeviceType" },
             { IpAddressRole, "ipAddress" },
             { StatusMessageRole, "statusMessage" },
             { DeviceStatusImageRole, "deviceStatusImageForSplitView" },
             { ObjectRole, "object" },
             { NetworkStatusColorRole, "networkStatusColor" },
             { SecondaryTextRole, "secondaryText" },
             { NetworkStatusTextColorRole, "networkStatusTextColor" } };
}

void DeviceStatusDeviceListModel::toggleExpanded(const QModelIndex& index)
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_devices.size())
        return;
    DeviceStatusInterfaceObject* pDevice = m_devices.at(index.row());
    if (!pDevice)
        return;
    pDevice->setExpanded(!pDevice->isExpanded());
    // Only this row is redrawn.
    emit dataChanged(index, index);
}

// The same devices again (every answer of a cycle hands the list over) are
// refreshed in place, so that the cards keep what the user did with them;
// any other list replaces the rows, told as a reset whatever the caller
// asked.
void DeviceStatusDeviceListModel::setDevices(const QList<DeviceStatusInterfaceObject*>& devices, bool reset)
{
    // Whether a reset happens depends on holds alone.
    Q_UNUSED(reset)
    if (holds(devices)) {
        // Each feature model is refreshed in place before the rows are told to re-read.
        buildChildModels();
        // An empty list gets no dataChanged, whose range would be invalid.
        if (!m_devices.isEmpty())
            emit dataChanged(index(0, 0), index(static_cast<int>(m_devices.size()) - 1, 0));
        return;
    }
    beginResetModel();
    m_devices.clear();
    for (DeviceStatusInterfaceObject* pDevice : devices)
        m_devices.append(pDevice);
    buildChildModels();
    endResetModel();
}

bool DeviceStatusDeviceListModel::holds(const QList<DeviceStatusInterfaceObject*>& devices) const
{
    if (devices.size() != m_devices.size())
        return false;
    for (int i = 0; i < devices.size(); ++i) {
        // A destroyed entry never matches, so a list that holds a gone device always resets.
        if (!m_devices.at(i) || m_devices.at(i) != devices.at(i))
            return false;
    }
    return true;
}

void DeviceStatusDeviceListModel::buildChildModels()
{
    // Each device keeps its one feature model, reset to its current rows:
    // however often the cards refresh, no model is added.
    m_childModels.clear();
    for (const QPointer<DeviceStatusInterfaceObject>& pDevice : qAsConst(m_devices)) {
        DeviceStatusDeviceFeatureListModel* pModel = nullptr;
        if (pDevice) {
            // Only a direct child of the device counts, so the model found is the one created
            // below on an earlier pass.
            pModel = pDevice->findChild<DeviceStatusDeviceFeatureListModel*>(QString(), Qt::FindDirectChildrenOnly);
            if (!pModel)
                pModel = new DeviceStatusDeviceFeatureListModel(pDevice);
            pModel->setDevice(pDevice);
        }
        // A null entry keeps the indexes in step with m_devices.
        m_childModels.append(pModel);
    }
}

DeviceStatusDeviceFeatureListModel* DeviceStatusDeviceListModel::childModel(int row) const
{
    // An out-of-range row gives null.
    return row >= 0 && row < m_childModels.size() ? m_childModels.at(row).data() : nullptr;
}

bool DeviceStatusDeviceListModel::contains(const DeviceStatusInterfaceObject* pDevice) const
{
    // Null is never listed.
    if (!pDevice)
        return false;
    for (const QPointer<DeviceStatusInterfaceObject>& pListed : m_devices) {
        if (pListed == pDevice)
            return true;
    }
    return false;
}
