#ifndef DEVICESTATUSDEVICEFEATURELISTMODEL_H
#define DEVICESTATUSDEVICEFEATURELISTMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

class DeviceStatusInterfaceFeatureDisplayObject;
class DeviceStatusInterfaceObject;

// The rows of one device card. It follows the device's rows as they come
// and tells its views of each change: rows added are inserted, a row moved
// is moved, a refresh's rows replace the shown ones in place, an empty card
// removes the rows. One model per device, never replaced.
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
        ErrorDisplayValueRole,
        // The colour the indicator is drawn in.
        IndicatorShadeRole
    };

    explicit DeviceStatusDeviceFeatureListModel(QObject* parent = nullptr);

    void setDevice(DeviceStatusInterfaceObject* pDevice);
    DeviceStatusInterfaceObject* device() const { return m_pDevice; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static QString displayTypeName(int rowType);
    static QString indicatorColorName(int indicator);

    // Takes the device's rows as they are now, announcing the difference.
    void syncRows();

private:
    using Row = DeviceStatusInterfaceFeatureDisplayObject;
    using RowList = QList<QPointer<Row>>;

    bool announceInsertions(const RowList& rows);
    bool announceMove(const RowList& rows);
    void replaceInPlace(const RowList& rows);
    static RowList currentRows(const DeviceStatusInterfaceObject* pDevice);

    QPointer<DeviceStatusInterfaceObject> m_pDevice;
    // What the views were told of.
    RowList m_rows;
};

#endif // DEVICESTATUSDEVICEFEATURELISTMODEL_H
