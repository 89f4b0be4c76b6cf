#include "DQmlDeviceStatusDialog.h"

#include "DeviceStatusInterfaceObject.h"
#include "SraLog.h"

#include <QQmlContext>

DQmlDeviceStatusDialog::DQmlDeviceStatusDialog(MModel* pModel, QObject* parent)
    : QObject(parent)
    , m_pModel(pModel)
{
}

DQmlDeviceStatusDialog::~DQmlDeviceStatusDialog() = default;

bool DQmlDeviceStatusDialog::DoModal(const QList<DeviceStatusInterfaceObject*>& devices)
{
    qCDebug(lcStatus) << "Device Status Dialog DoModal called.";
    m_devices.clear();
    for (DeviceStatusInterfaceObject* pDevice : devices)
        m_devices.append(pDevice);
    return true;
}
