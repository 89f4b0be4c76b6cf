/*
 * Mirrors one device's shown feature rows as a list model for its card and holds them through
 * guarded pointers. setDevice attaches to a device and resyncs on each of its featureRowsChanged
 * signals. syncRows compares the device's rows with m_rows, which is what the views were last
 * told, and announces the first change shape that fits: all rows removed, rows inserted into the
 * old order, one row moved from the end, or otherwise a replacement in place. data reads the row's
 * fields for each role and turns type and indicator numbers into names for QML.
 */
#include "DeviceStatusDeviceFeatureListModel.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusNetworkState.h"

DeviceStatusDeviceFeatureListModel::DeviceStatusDeviceFeatureListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DeviceStatusDeviceFeatureListModel::setDevice(DeviceStatusInterfaceObject* pDevice)
{
    // For the same device the views keep their rows and only the difference is announced.
    if (pDevice == m_pDevice) {
        syncRows();
        return;
    }
    beginResetModel();
    // Every connection from the old device to this model is dropped.
    if (m_pDevice)
        disconnect(m_pDevice, nullptr, this, nullptr);
    m_pDevice = pDevice;
    if (pDevice)
        connect(pDevice, &DeviceStatusInterfaceObject::featureRowsChanged, this,
                &DeviceStatusDeviceFeatureListModel::syncRows);
    // The rows are taken inside the reset, so views read the new rows at endResetModel.
    m_rows = currentRows(pDevice);
    endResetModel();
}

DeviceStatusDeviceFeatureListModel::RowList
DeviceStatusDeviceFeatureListModel::currentRows(const DeviceStatusInterfaceObject* pDevice)
{
    RowList rows;
    if (pDevice) {
        for (Row* pRow : pDevice->shownFeatureRows())
            rows.append(pRow);
    }
    return rows;
}

void DeviceStatusDeviceFeatureListModel::syncRows()
{
    const RowList rows = currentRows(m_pDevice);
    // No change gives no signal. This also covers an empty list following an empty one, so the
    // removal below never gets an empty range.
    if (rows == m_rows)
        return;
    if (rows.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
        return;
    }
    // The change shapes are tried in this order, and replaceInPlace takes whatever neither fits.
    if (announceInsertions(rows) || announceMove(rows))
        return;
    replaceInPlace(rows);
}

// A refresh's rows take the places of the rows shown before: the views keep
// their row items and read the new values; only a difference in length is
// inserted or removed at the end.
void DeviceStatusDeviceFeatureListModel::replaceInPlace(const RowList& rows)
{
    // Example: shown [A,B,C], new [A,C]. Row 2 is removed, then rows 0 and 1 hold A and C and
    // report dataChanged.
    const int kept = static_cast<int>(qMin(rows.size(), m_rows.size()));
    if (rows.size() < m_rows.size()) {
        beginRemoveRows(QModelIndex(), kept, static_cast<int>(m_rows.size()) - 1);
        m_rows.resize(kept);
        endRemoveRows();
    }
    for (int i = 0; i < kept; ++i)
        m_rows[i] = rows.at(i);
    if (kept > 0)
        emit dataChanged(index(0, 0), index(kept - 1, 0));
    if (rows.size() > kept) {
        beginInsertRows(QModelIndex(), kept, static_cast<int>(rows.size()) - 1);
        m_rows = rows;
        endInsertRows();
    }
}

// The rows seen so far, in their order, within the new ones: each new row
// is inserted where it stands.
bool DeviceStatusDeviceFeatureListModel::announceInsertions(const RowList& rows)
{
    // The loop walks the new list and advances through the old one on each match; matching every
    // old row means the old order lies within the new list.
    int matched = 0;
    for (const QPointer<Row>& pRow : rows) {
        if (matched < m_rows.size() && m_rows.at(matched) == pRow)
            ++matched;
    }
    if (matched != m_rows.size())
        return false;
    // Example: old [A,B], new [A,X,B]. X differs from B at place 1 and is inserted there, after
    // which B lines up at place 2. From an empty model, every row is inserted one by one.
    for (int i = 0; i < rows.size(); ++i) {
        if (i < m_rows.size() && m_rows.at(i) == rows.at(i))
            continue;
        beginInsertRows(QModelIndex(), i, i);
        m_rows.insert(i, rows.at(i));
        endInsertRows();
    }
    return true;
}

// One row taken from the end to an earlier place.
bool DeviceStatusDeviceFeatureListModel::announceMove(const RowList& rows)
{
    // Both lists are non-empty here, because syncRows handles an empty new list first, so takeLast
    // is safe.
    if (rows.size() != m_rows.size())
        return false;
    RowList moved = m_rows;
    const QPointer<Row> last = moved.takeLast();
    // Example: old [A,B,C], new [A,C,B]. C moves from row 2 to row 1.
    const int to = static_cast<int>(rows.indexOf(last));
    if (to < 0)
        return false;
    moved.insert(to, last);
    // Any other reordering is left to replaceInPlace.
    if (moved != rows)
        return false;
    beginMoveRows(QModelIndex(), static_cast<int>(m_rows.size()) - 1, static_cast<int>(m_rows.size()) - 1,
                  QModelIndex(), to);
    m_rows = rows;
    endMoveRows();
    return true;
}

int DeviceStatusDeviceFeatureListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_rows.size());
}

QVariant DeviceStatusDeviceFeatureListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.row() < 0)
        return QVariant();
    const DeviceStatusInterfaceFeatureDisplayObject* pRow = m_rows.at(index.row());
    // A row destroyed since the last sync gives empty data.
    if (!pRow)
        return QVariant();
    switch (role) {
    case DisplayTypeRole:
        return displayTypeName(pRow->rowType);
    case DisplayNameRole:
        return pRow->name;
    case DisplayValueRole:
        return pRow->value;
    case IndicatorColorRole:
        return indicatorColorName(pRow->indicator);
    case ErrorCodeRole:
        return pRow->errorCode;
    case ErrorDisplayValueRole:
        return pRow->errorText;
    case IndicatorShadeRole:
        return DeviceStatusNetworkState::indicatorColour(pRow->indicator);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DeviceStatusDeviceFeatureListModel::roleNames() const
{
    return { { DisplayTypeRole, "displayType" },   { DisplayNameRole, "displayName" },
             { DisplayValueRole, "displayValue" }, { IndicatorColorRole, "indicatorColor" },
             { ErrorCodeRole, "errorCode" },       { ErrorDisplayValueRole, "errorDisplayValue" },
             { IndicatorShadeRole, "indicatorShade" } };
}

QString DeviceStatusDeviceFeatureListModel::displayTypeName(int rowType)
{
    static const char* const names[] = { "typeIndicator", "typeText", "typeError", "typeWarning", "typeHeader" };
    // Type numbers 0 to 4 map to these names in order; any other number gives an empty string.
    return rowType >= 0 && rowType < 5 ? QString::fromLatin1(names[rowType]) : QString();
}

QString DeviceStatusDeviceFeatureListModel::indicatorColorName(int indicator)
{
    static const char* const names[] = { "red", "orange", "yellow", "gray", "green" };
    // An indicator outside 0 to 4 is shown as black.
    return indicator >= 0 && indicator < 5 ? QString::fromLatin1(names[indicator]) : QStringLiteral("black");
}
