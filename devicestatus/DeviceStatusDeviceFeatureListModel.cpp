#include "DeviceStatusDeviceFeatureListModel.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"

DeviceStatusDeviceFeatureListModel::DeviceStatusDeviceFeatureListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void DeviceStatusDeviceFeatureListModel::setDevice(DeviceStatusInterfaceObject* pDevice)
{
    beginResetModel();
    m_pDevice = pDevice;
    endResetModel();
}

int DeviceStatusDeviceFeatureListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_pDevice)
        return 0;
    return static_cast<int>(m_pDevice->sortedFeatureRows().size());
}

QVariant DeviceStatusDeviceFeatureListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.row() < 0)
        return QVariant();
    const DeviceStatusInterfaceFeatureDisplayObject* pRow = m_pDevice->sortedFeatureRows().at(index.row());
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
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DeviceStatusDeviceFeatureListModel::roleNames() const
{
    return { { DisplayTypeRole, "displayType" },   { DisplayNameRole, "displayName" },
             { DisplayValueRole, "displayValue" }, { IndicatorColorRole, "indicatorColor" },
             { ErrorCodeRole, "errorCode" },       { ErrorDisplayValueRole, "errorDisplayValue" } };
}

QString DeviceStatusDeviceFeatureListModel::displayTypeName(int rowType)
{
    static const char* const names[] = { "typeIndicator", "typeText", "typeError", "typeWarning", "typeHeader" };
    return rowType >= 0 && rowType < 5 ? QString::fromLatin1(names[rowType]) : QString();
}

QString DeviceStatusDeviceFeatureListModel::indicatorColorName(int indicator)
{
    static const char* const names[] = { "red", "orange", "yellow", "gray", "green" };
    return indicator >= 0 && indicator < 5 ? QString::fromLatin1(names[indicator]) : QStringLiteral("black");
}
