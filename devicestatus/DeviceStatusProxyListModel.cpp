/*
 * Filters the device list down to one family, sorts it by severity, and keeps each family's device
 * count and pie slices for the dashboard. setDeviceObjects hands the devices to the source model
 * and rebuilds the tallies when asked to reset or when no family has slices yet. rebuildSlices
 * rewrites m_tallies, then signals each family whose found state flipped, then signals
 * sliceDataChanged. The QML list properties point straight into the m_tallies entries.
 * m_shownType, set by filterByFamily inside a model reset, decides which rows pass the filter.
 */
#include "DeviceStatusProxyListModel.h"

#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusFamily.h"
#include "DeviceStatusInterfaceObject.h"
#include "SraLog.h"

#include <QMap>
#include <QVariantMap>

#include <algorithm>

using Device = DeviceStatusInterfaceObject;

DeviceStatusProxyListModel::DeviceStatusProxyListModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // Sorting column 0 at construction makes the proxy keep its rows ordered by lessThan, so rows
    // with a lower severityRank come first.
    sort(0, Qt::AscendingOrder);
}

// operator[] inserts an empty tally for a type name not yet seen, so the pointer given to the list
// property always refers to a live entry.
QQmlListProperty<PieChartSliceData> DeviceStatusProxyListModel::familySlices(const QString& typeName)
{
    // The list property reads the family's slices as they are when asked.
    return QQmlListProperty<PieChartSliceData>(this, &m_tallies[typeName].slices, &DeviceStatusProxyListModel::sliceCount,
                                               &DeviceStatusProxyListModel::sliceAt);
}

const DeviceStatusProxyListModel::SliceList& DeviceStatusProxyListModel::familySliceList(const QString& typeName) const
{
    // Unlike familySlices, this inserts nothing; an unknown family gets this static empty list, so
    // the returned reference outlives the call.
    static const SliceList none;
    const auto found = m_tallies.constFind(typeName);
    return found == m_tallies.cend() ? none : found->slices;
}

QVariantList DeviceStatusProxyListModel::families() const
{
    QVariantList listed;
    // Every family is listed, even one with no devices: it gets count "0", found false and no
    // slices. The view gets raw slice pointers while the shared pointers in m_tallies keep
    // ownership.
    for (const DeviceStatusFamily& family : DeviceStatusFamily::all()) {
        QVariantList slices;
        for (const QSharedPointer<PieChartSliceData>& pSlice : familySliceList(family.typeName))
            slices << QVariant::fromValue<QObject*>(pSlice.data());
        listed << QVariantMap{ { QStringLiteral("typeName"), family.typeName },
                               { QStringLiteral("deviceType"), family.deviceType },
                               { QStringLiteral("key"), family.key },
                               { QStringLiteral("title"), QString::fromUtf8(family.title) },
                               { QStringLiteral("offersReboot"), family.offersReboot },
                               { QStringLiteral("count"), familyCount(family.typeName) },
                               { QStringLiteral("found"), isFamilyFound(family.typeName) },
                               { QStringLiteral("slices"), slices } };
    }
    return listed;
}

QString DeviceStatusProxyListModel::familyCount(const QString& typeName) const
{
    // value() gives a default tally for an unknown family, so the text is "0", which isFamilyFound
    // treats as not found.
    return QString::number(m_tallies.value(typeName).count);
}

qsizetype DeviceStatusProxyListModel::sliceCount(QQmlListProperty<PieChartSliceData>* pList)
{
    return static_cast<const SliceList*>(pList->data)->size();
}

PieChartSliceData* DeviceStatusProxyListModel::sliceAt(QQmlListProperty<PieChartSliceData>* pList, qsizetype index)
{
    const auto* pSlices = static_cast<const SliceList*>(pList->data);
    // An index outside the list gives nullptr instead of reading past its end.
    return index >= 0 && index < pSlices->size() ? pSlices->at(index).data() : nullptr;
}

bool DeviceStatusProxyListModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid()) {
        qCDebug(lcStatus) << "Invalid index at sourceRow:" << sourceRow;
        return false;
    }
    // While m_shownType is OtherDevice, every row is rejected. Otherwise only the rows whose
    // device type equals it pass.
    return m_shownType != Device::OtherDevice
        && index.data(DeviceStatusDeviceListModel::EnumDeviceTypeRole).toInt() == m_shownType;
}

bool DeviceStatusProxyListModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return Device::severityRank(left.data(DeviceStatusDeviceListModel::EnumNetworkStateRole).toInt())
        < Device::severityRank(right.data(DeviceStatusDeviceListModel::EnumNetworkStateRole).toInt());
}

void DeviceStatusProxyListModel::filterByFamily(const QString& typeName, bool isSelected)
{
    qCDebug(lcStatus) << "Applying filter by" << typeName << "with isSelected:" << (isSelected ? "true" : "false");
    const DeviceStatusFamily* pFamily = DeviceStatusFamily::byTypeName(typeName);
    beginResetModel();
    // Deselecting a family, or naming one that does not exist, sets OtherDevice and so hides every
    // row. The reset makes the filter run again.
    m_shownType = isSelected && pFamily ? pFamily->deviceType : Device::OtherDevice;
    endResetModel();
}

void DeviceStatusProxyListModel::updateCollapsePropertyForIndex(QModelIndex index)
{
    auto* pSource = qobject_cast<DeviceStatusDeviceListModel*>(sourceModel());
    // Only an index of this proxy can be mapped to the source; any other index is ignored.
    if (!pSource || !index.isValid() || index.model() != this)
        return;
    pSource->toggleExpanded(mapToSource(index));
    emit dataChanged(index, index, { DeviceStatusDeviceListModel::IsExpandedRole });
}

void DeviceStatusProxyListModel::resetModel()
{
    // An empty reset makes views read every row again, which runs the filter and the sort afresh.
    beginResetModel();
    endResetModel();
}

void DeviceStatusProxyListModel::setDeviceObjects(const QList<DeviceStatusInterfaceObject*>& devices, bool reset)
{
    // The cards keep their expanded state: a refresh must not close the
    // card the user is reading.
    const bool hasSlices = std::any_of(m_tallies.cbegin(), m_tallies.cend(),
                                       [](const Tally& tally) { return !tally.slices.isEmpty(); });
    // The first call still builds the chart even when reset is false, because no tally has slices
    // yet.
    if (reset || !hasSlices)
        rebuildSlices(devices);
    if (auto* pSource = qobject_cast<DeviceStatusDeviceListModel*>(sourceModel()))
        pSource->setDevices(devices, reset);
}

void DeviceStatusProxyListModel::rebuildSlices(const QList<DeviceStatusInterfaceObject*>& devices)
{
    QMap<QString, Tally> tallies;
    QMap<QString, QMap<QString, QSharedPointer<PieChartSliceData>>> slicesByState;
    for (const DeviceStatusInterfaceObject* pDevice : devices) {
        // Null devices, and devices whose type belongs to no family, are left out of both the
        // count and the slices.
        const DeviceStatusFamily* pFamily = pDevice ? DeviceStatusFamily::byDeviceType(pDevice->deviceType()) : nullptr;
        if (!pFamily)
            continue;
        ++tallies[pFamily->typeName].count;
        QMap<QString, QSharedPointer<PieChartSliceData>>& byState = slicesByState[pFamily->typeName];
        // The chart counts what the cards show.
        const int shown = pDevice->shownNetworkState();
        const QString state = Device::networkStateText(shown);
        auto found = byState.find(state);
        // Slices are keyed by state text, so each state gets one slice per family. For example,
        // three Connected arrays and one with a fault give a count of 4 and two slices, weighted 3
        // and 1.
        if (found == byState.end()) {
            // Released later: the view may still be reading the slice it replaces.
            byState.insert(state, QSharedPointer<PieChartSliceData>(
                                      new PieChartSliceData(state, 1.0, Device::networkStateColor(shown)),
                                      &QObject::deleteLater));
        } else {
            found.value()->addOne();
        }
    }
    // Each family's tally is updated in place: the list properties handed
    // out point at it.
    QStringList foundChanged;
    for (const DeviceStatusFamily& family : DeviceStatusFamily::all()) {
        // This is read before the tally changes, so comparing it with the new count detects the
        // flip.
        const bool wasFound = isFamilyFound(family.typeName);
        Tally& tally = m_tallies[family.typeName];
        tally.count = tallies.value(family.typeName).count;
        // The slices come out in QMap key order, which is alphabetical by state text rather than
        // by severity.
        tally.slices = slicesByState.value(family.typeName).values();
        if (wasFound != (tally.count > 0))
            foundChanged << family.typeName;
    }
    for (const QString& typeName : qAsConst(foundChanged))
        announceFound(typeName);
    // This is emitted on every rebuild, even when nothing changed.
    emit sliceDataChanged();
}

void DeviceStatusProxyListModel::announceFound(const QString& typeName)
{
    // Only these two families have a found signal; a flip in any other family is announced only
    // through sliceDataChanged.
    if (typeName == QLatin1String("LDQ57V"))
        emit isLDQ57VFoundChanged();
    else if (typeName == QLatin1String("GWX"))
        emit isGWXFoundChanged();
}
