#include "MModel.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IInterface.h"
#include "PProtocol.h"
#include "SkinLoader.h"
#include "SraLog.h"

#include <QQmlContext>

#include <utility>

namespace {

const QString dashboardUrl = QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml");

} // namespace

// The online state, polling and network texts are the online controller's.

void MModel::setOnline(bool online)
{
    m_online.setOnline(online);
}

void MModel::rebuildConnections()
{
    m_online.rebuildConnections();
}

void MModel::pollCurrentPanel()
{
    m_online.pollCurrentPanel();
}

void MModel::setPollingFlag(bool polling)
{
    m_online.setPollingFlag(polling);
}

void MModel::doPolling()
{
    m_online.doPolling();
}

void MModel::interfaceStatusChanged(bool isConnected)
{
    m_online.reportInterfaceStatus(isConnected, qobject_cast<IInterface*>(sender()));
}

QTimer* MModel::findTimer(QObject* parent, const QString& name)
{
    return parent ? parent->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

QString MModel::networkStatusText() const
{
    return m_online.networkStatusText();
}

void MModel::setAddressLister(AddressLister lister)
{
    m_online.setAddressLister(std::move(lister));
}

QString MModel::networkAddressesText() const
{
    return m_online.networkAddressesText();
}

QString MModel::mobileIpText() const
{
    return m_online.mobileIpText();
}

// --- Dashboard hand-off ---

QList<HChassis*> MModel::deviceStatusDevices() const
{
    QList<HChassis*> devices;
    if (!m_pDesignRoot)
        return devices;
    QList<HNode*> nodes;
    m_pDesignRoot->collectMainChassis(&nodes);
    for (HNode* pNode : std::as_const(nodes)) {
        auto* pDevice = qobject_cast<HChassis*>(pNode);
        if (!pDevice)
            continue;
        const bool reportsHealth
            = pDevice->isGwx() ? pDevice->gwxProtocol() != nullptr : pDevice->getPlatform() == QLatin1String("LDQ57V");
        if (reportsHealth)
            devices.append(pDevice);
    }
    return devices;
}

bool MModel::hasDeviceStatusDevices()
{
    return !deviceStatusDevices().isEmpty();
}

void MModel::buildDeviceStatusList()
{
    releaseDeviceStatusList();
    for (HChassis* pDevice : deviceStatusDevices()) {
        auto* pObject = DeviceStatusObjectFactory::create(pDevice->isGwx() ? QStringLiteral("GWX")
                                                                           : pDevice->getPlatform());
        // Offline, the dashboard asks an array through its chassis, which
        // makes the link for the query and closes it after.
        pObject->setChassis(pDevice);
        if (pDevice->isGwx())
            pObject->setChannel(pDevice->gwxProtocol());
        else
            pObject->setChannel(pDevice->protocol());
        pObject->setTitle(pDevice->label());
        pObject->setIpAddress(pDevice->ipAddress());
        m_deviceStatusList.append(pObject);
    }
}

void MModel::releaseDeviceStatusList()
{
    m_deviceStatusController.closeDeviceStatusDialog();
    const QList<DeviceStatusInterfaceObject*> objects = std::exchange(m_deviceStatusList, {});
    qDeleteAll(objects);
}

int MModel::openDeviceStatusDashboard()
{
    buildDeviceStatusList();
    if (m_pContext)
        m_pContext->setContextProperty(QStringLiteral("deviceStatusController"), &m_deviceStatusController);
    m_deviceStatusController.setViewUrl(dashboardUrl);
    m_deviceStatusController.setContext(m_pContext);
    const bool opened = m_deviceStatusController.DoModal(m_deviceStatusList);
    // Closed, the dashboard's view goes later; the objects go with it unless
    // the dashboard has been opened again meanwhile.
    if (QObject* pView = m_deviceStatusController.view()) {
        connect(pView, &QObject::destroyed, this, [this] {
            if (!m_deviceStatusController.isOpen())
                releaseDeviceStatusList();
        });
    }
    return opened ? 1 : 0;
}
