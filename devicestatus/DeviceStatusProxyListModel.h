#ifndef DEVICESTATUSPROXYLISTMODEL_H
#define DEVICESTATUSPROXYLISTMODEL_H

#include "PieChartSliceData.h"

#include <QList>
#include <QQmlListProperty>
#include <QSharedPointer>
#include <QSortFilterProxyModel>

class DeviceStatusInterfaceObject;

// The cards as the dashboard shows them: one device family at a time, the
// most severe first; and per family the device count and the pie slices,
// one per state.
class DeviceStatusProxyListModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(bool isGWXFound READ isGWXFound NOTIFY isGWXFoundChanged)
    Q_PROPERTY(bool isLDQ57VFound READ isLDQ57VFound NOTIFY isLDQ57VFoundChanged)
    Q_PROPERTY(QQmlListProperty<PieChartSliceData> gwxSlices READ gwxSlices NOTIFY sliceDataChanged)
    Q_PROPERTY(QQmlListProperty<PieChartSliceData> ldq57vSlices READ ldq57vSlices NOTIFY sliceDataChanged)

public:
    using SliceList = QList<QSharedPointer<PieChartSliceData>>;

    explicit DeviceStatusProxyListModel(QObject* parent = nullptr);

    bool isGWXFound() const { return m_isGWXFound; }
    bool isLDQ57VFound() const { return m_isLDQ57VFound; }
    QQmlListProperty<PieChartSliceData> gwxSlices();
    QQmlListProperty<PieChartSliceData> ldq57vSlices();
    const SliceList& gwxSliceList() const { return m_gwxSlices; }
    const SliceList& ldq57vSliceList() const { return m_ldq57vSlices; }

    Q_INVOKABLE void filterByLDQ57V(bool isSelected);
    Q_INVOKABLE void filterByGWX(bool isSelected);
    Q_INVOKABLE void updateCollapsePropertyForIndex(QModelIndex index);
    Q_INVOKABLE QString getLDQ57VCount() const;
    Q_INVOKABLE QString getGWXCount() const;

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
    void rebuildSlices(const QList<DeviceStatusInterfaceObject*>& devices);
    void setFound(bool ldq57vFound, bool gwxFound);
    static qsizetype sliceCount(QQmlListProperty<PieChartSliceData>* pList);
    static PieChartSliceData* sliceAt(QQmlListProperty<PieChartSliceData>* pList, qsizetype index);

    bool m_ldq57vFilter = false;
    bool m_gwxFilter = false;
    bool m_isGWXFound = false;
    bool m_isLDQ57VFound = false;
    int m_ldq57vCount = 0;
    int m_gwxCount = 0;
    SliceList m_ldq57vSlices;
    SliceList m_gwxSlices;
};

#endif // DEVICESTATUSPROXYLISTMODEL_H
