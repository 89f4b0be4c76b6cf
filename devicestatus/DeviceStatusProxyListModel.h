#ifndef DEVICESTATUSPROXYLISTMODEL_H
#define DEVICESTATUSPROXYLISTMODEL_H

#include "PieChartSliceData.h"

#include <QList>
#include <QMap>
#include <QQmlListProperty>
#include <QSharedPointer>
#include <QSortFilterProxyModel>
#include <QVariantList>

class DeviceStatusInterfaceObject;

// The cards as the dashboard shows them: one device family at a time, the
// most severe first; and per family the device count and the pie slices,
// one per state.
class DeviceStatusProxyListModel : public QSortFilterProxyModel
{
    Q_OBJECT
    // One entry per family of DeviceStatusFamily, in its order: typeName,
    // deviceType, key, title, offersReboot, count (as text), found, and
    // slices (the slice objects).
    Q_PROPERTY(QVariantList families READ families NOTIFY sliceDataChanged)
    Q_PROPERTY(bool isGWXFound READ isGWXFound NOTIFY isGWXFoundChanged)
    Q_PROPERTY(bool isLDQ57VFound READ isLDQ57VFound NOTIFY isLDQ57VFoundChanged)
    Q_PROPERTY(QQmlListProperty<PieChartSliceData> gwxSlices READ gwxSlices NOTIFY sliceDataChanged)
    Q_PROPERTY(QQmlListProperty<PieChartSliceData> ldq57vSlices READ ldq57vSlices NOTIFY sliceDataChanged)

public:
    using SliceList = QList<QSharedPointer<PieChartSliceData>>;

    explicit DeviceStatusProxyListModel(QObject* parent = nullptr);

    // Per family of DeviceStatusFamily, by its type name.
    Q_INVOKABLE void filterByFamily(const QString& typeName, bool isSelected);
    Q_INVOKABLE QString familyCount(const QString& typeName) const;
    bool isFamilyFound(const QString& typeName) const { return familyCount(typeName) != QLatin1String("0"); }
    QQmlListProperty<PieChartSliceData> familySlices(const QString& typeName);
    const SliceList& familySliceList(const QString& typeName) const;
    QVariantList families() const;

    bool isGWXFound() const { return isFamilyFound(QStringLiteral("GWX")); }
    bool isLDQ57VFound() const { return isFamilyFound(QStringLiteral("LDQ57V")); }
    QQmlListProperty<PieChartSliceData> gwxSlices() { return familySlices(QStringLiteral("GWX")); }
    QQmlListProperty<PieChartSliceData> ldq57vSlices() { return familySlices(QStringLiteral("LDQ57V")); }
    const SliceList& gwxSliceList() const { return familySliceList(QStringLiteral("GWX")); }
    const SliceList& ldq57vSliceList() const { return familySliceList(QStringLiteral("LDQ57V")); }

    Q_INVOKABLE void filterByLDQ57V(bool isSelected) { filterByFamily(QStringLiteral("LDQ57V"), isSelected); }
    Q_INVOKABLE void filterByGWX(bool isSelected) { filterByFamily(QStringLiteral("GWX"), isSelected); }
    Q_INVOKABLE void updateCollapsePropertyForIndex(QModelIndex index);
    Q_INVOKABLE QString getLDQ57VCount() const { return familyCount(QStringLiteral("LDQ57V")); }
    Q_INVOKABLE QString getGWXCount() const { return familyCount(QStringLiteral("GWX")); }

    void resetModel();
    void setDeviceObjects(const QList<DeviceStatusInterfaceObject*>& devices, bool reset);

signals:
    void isLDQ57VFoundChanged();
    void isGWXFoundChanged();
    void sliceDataChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // What the cards of one family show.
    struct Tally
    {
        int count = 0;
        SliceList slices;
    };

    void rebuildSlices(const QList<DeviceStatusInterfaceObject*>& devices);
    void announceFound(const QString& typeName);
    static qsizetype sliceCount(QQmlListProperty<PieChartSliceData>* pList);
    static PieChartSliceData* sliceAt(QQmlListProperty<PieChartSliceData>* pList, qsizetype index);

    // The device type of the family shown; none at first.
    int m_shownType = 0;
    QMap<QString, Tally> m_tallies;
};

#endif // DEVICESTATUSPROXYLISTMODEL_H
