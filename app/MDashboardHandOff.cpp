/*
 * Builds one device-status object for each main chassis in the session's design that
 * DeviceStatusFamily accepts, hands the list to the controller and runs the dashboard modally.
 * Each build first releases the previous list, which closes any open dashboard dialog. After
 * DoModal returns, the list is freed when the dashboard's view is destroyed, unless the dashboard
 * is open again by then.
 */
#include "MDashboardHandOff.h"

#include "DeviceStatusFamily.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusObjectFactory.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MSession.h"
#include "MShellView.h"

#include <QQmlContext>

#include <utility>

namespace {

const QString dashboardUrl = QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml");

} // namespace

MDashboardHandOff::MDashboardHandOff(const MSession& session, const MShellView& view)
    : m_session(session)
    , m_view(view)
{
}

MDashboardHandOff::~MDashboardHandOff() = default;

QList<HChassis*> MDashboardHandOff::deviceStatusDevices() const
{
    QList<HChassis*> devices;
    HRoot* pDesignRoot = m_session.designRoot();
    // Without a design the dashboard still opens, with an empty list.
    if (!pDesignRoot)
        return devices;
    QList<HNode*> nodes;
    pDesignRoot->collectMainChassis(&nodes);
    for (HNode* pNode : std::as_const(nodes)) {
        // Nodes that are not HChassis become null here before the family check.
        auto* pDevice = qobject_cast<HChassis*>(pNode);
        if (DeviceStatusFamily::ofDevice(pDevice))
            devices.append(pDevice);
    }
    return devices;
}

void MDashboardHandOff::buildDeviceStatusList()
{
    releaseDeviceStatusList();
    for (HChassis* pDevice : deviceStatusDevices())
        m_deviceStatusList.append(DeviceStatusObjectFactory::createFor(pDevice));
}

void MDashboardHandOff::releaseDeviceStatusList()
{
    // The dialog is closed first, while the objects it shows still exist.
    m_deviceStatusController.closeDeviceStatusDialog();
    // The member is emptied before deletion, so the freed pointers are no longer reachable through
    // it.
    const QList<DeviceStatusInterfaceObject*> objects = std::exchange(m_deviceStatusList, {});
    qDeleteAll(objects);
}

int MDashboardHandOff::openDeviceStatusDashboard()
{
    buildDeviceStatusList();
    QQmlContext* pContext = m_view.context();
    // With no context the property is not set, and the controller still receives the null context.
    if (pContext)
        pContext->setContextProperty(QStringLiteral("deviceStatusController"), &m_deviceStatusController);
    m_deviceStatusController.setViewUrl(dashboardUrl);
    m_deviceStatusController.setContext(pContext);
    const bool opened = m_deviceStatusController.DoModal(m_deviceStatusList);
    // Closed, the dashboard's view goes later; the objects go with it unless
    // the dashboard has been opened again meanwhile.
    if (QObject* pView = m_deviceStatusController.view()) {
        // With this as the context object, the connection ends if the hand-off object is destroyed
        // before the view.
        connect(pView, &QObject::destroyed, this, [this] {
            if (!m_deviceStatusController.isOpen())
                releaseDeviceStatusList();
        });
    }
    return opened ? 1 : 0;
}
