#include "DeviceStatusProxyListModel.h"

#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusInterfaceObject.h"
#include "SraLog.h"

#include <QMap>

using Device = DeviceStatusInterfaceObject;

DeviceStatusProxyListModel::DeviceStatusProxyListModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    sort(0, Qt::AscendingOrder);
}

QQmlListProperty<PieChartSliceData> DeviceStatusProxyListModel::gwxSlices()
{
    return QQmlListProperty<PieChartSliceData>(this, &m_gwxSlices, &DeviceStatusProxyListModel::sliceCount,
                                               &DeviceStatusProxyListModel::sliceAt);
}

QQmlListProperty<PieChartSliceData> DeviceStatusProxyListModel::ldq57vSlices()
{
    return QQmlListProperty<PieChartSliceData>(this, &m_ldq57vSlices, &DeviceStatusProxyListModel::sliceCount,
                                               &DeviceStatusProxyListModel::sliceAt);
}

qsizetype DeviceStatusProxyListModel::sliceCount(QQmlListProperty<PieChartSliceData>* pList)
{
    return static_cast<const SliceList*>(pList->data)->size();
}

PieChartSliceData* DeviceStatusProxyListModel::sliceAt(QQmlListProperty<PieChartSliceData>* pList, qsizetype index)
{
    const auto* pSlices = static_cast<const SliceList*>(pList->data);
    return index >= 0 && index < pSlices->size() ? pSlices->at(index).data() : nullptr;
}

bool DeviceStatusProxyListModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid()) {
        qCDebug(lcStatus) << "Invalid index at sourceRow:" << sourceRow;
        return false;
    }
    switch (index.data(DeviceStatusDeviceListModel::EnumDeviceTypeRole).toInt()) {
    case Device::LDQ57VDevice:
        return m_ldq57vFilter;
    case Device::GWXDevice:
        return m_gwxFilter;
    default:
        return false;
    }
}

bool DeviceStatusProxyListModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return left.data(DeviceStatusDeviceListModel::EnumNetworkStateRole).toInt()
        < right.data(DeviceStatusDeviceListModel::EnumNetworkStateRole).toInt();
}

void DeviceStatusProxyListModel::filterByLDQ57V(bool isSelected)
{
    qCDebug(lcStatus) << "Applying filterByLDQ57V with isSelected:" << (isSelected ? "true" : "false");
    beginResetModel();
    m_gwxFilter = false;
    m_ldq57vFilter = isSelected;
    endResetModel();
}

void DeviceStatusProxyListModel::filterByGWX(bool isSelected)
{
    beginResetModel();
    m_gwxFilter = isSelected;
    m_ldq57vFilter = false;
    endResetModel();
}

void DeviceStatusProxyListModel::updateCollapsePropertyForIndex(QModelIndex index)
{
    auto* pSource = qobject_cast<DeviceStatusDeviceListModel*>(sourceModel());
    if (!pSource || !index.isValid() || index.model() != this)
        return;
    pSource->toggleExpanded(mapToSource(index));
    emit dataChanged(index, index, { DeviceStatusDeviceListModel::IsExpandedRole });
}

QString DeviceStatusProxyListModel::getLDQ57VCount() const
{
    return QString::number(m_ldq57vCount);
}

QString DeviceStatusProxyListModel::getGWXCount() const
{
    return QString::number(m_gwxCount);
}

void DeviceStatusProxyListModel::resetModel()
{
    beginResetModel();
    endResetModel();
}

void DeviceStatusProxyListModel::setDeviceObjects(const QList<DeviceStatusInterfaceObject*>& devices, bool reset)
{
    // The cards keep their expanded state: a refresh must not close the
    // card the user is reading.
    if (reset || (m_ldq57vSlices.isEmpty() && m_gwxSlices.isEmpty()))
        rebuildSlices(devices);
    if (auto* pSource = qobject_cast<DeviceStatusDeviceListModel*>(sourceModel()))
        pSource->setDevices(devices, reset);
}

void DeviceStatusProxyListModel::rebuildSlices(const QList<DeviceStatusInterfaceObject*>& devices)
{
    m_ldq57vCount = 0;
    m_gwxCount = 0;
    QMap<QString, QSharedPointer<PieChartSliceData>> ldq57vMap;
    QMap<QString, QSharedPointer<PieChartSliceData>> gwxMap;
    for (const DeviceStatusInterfaceObject* pDevice : devices) {
        if (!pDevice)
            continue;
        QMap<QString, QSharedPointer<PieChartSliceData>>* pMap = nullptr;
        if (pDevice->deviceType() == Device::LDQ57VDevice) {
            ++m_ldq57vCount;
            pMap = &ldq57vMap;
        } else if (pDevice->deviceType() == Device::GWXDevice) {
            ++m_gwxCount;
            pMap = &gwxMap;
        } else {
            continue;
        }
        // The chart counts what the cards show.
        const int shown = pDevice->shownNetworkState();
        const QString state = Device::networkStateText(shown);
        auto found = pMap->find(state);
        if (found == pMap->end()) {
            // Released later: the view may still be reading the slice it replaces.
            pMap->insert(state, QSharedPointer<PieChartSliceData>(
                                    new PieChartSliceData(state, 1.0, Device::networkStateColor(shown)),
                                    &QObject::deleteLater));
        } else {
            found.value()->addOne();
        }
    }
    m_ldq57vSlices = ldq57vMap.values();
    m_gwxSlices = gwxMap.values();
    setFound(m_ldq57vCount > 0, m_gwxCount > 0);
    emit sliceDataChanged();
}

void DeviceStatusProxyListModel::setFound(bool ldq57vFound, bool gwxFound)
{
    const bool ldq57vChanged = ldq57vFound != m_isLDQ57VFound;
    const bool gwxChanged = gwxFound != m_isGWXFound;
    m_isLDQ57VFound = ldq57vFound;
    m_isGWXFound = gwxFound;
    if (ldq57vChanged)
        emit isLDQ57VFoundChanged();
    if (gwxChanged)
        emit isGWXFoundChanged();
}
