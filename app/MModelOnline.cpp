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

#include <QNetworkInterface>
#include <QQmlContext>

#include <utility>

namespace {

const QString chassisCategory = QStringLiteral("Chassis");
constexpr int pollingIntervalMs = 250;
const QString dashboardUrl = QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml");

QList<QHostAddress> systemAddresses()
{
    return QNetworkInterface::allAddresses();
}

} // namespace

QList<HChassis*> MModel::designDevices() const
{
    QList<HChassis*> devices;
    if (!m_pDesignRoot)
        return devices;
    QList<HNode*> nodes;
    m_pDesignRoot->collectByCategory(chassisCategory, &nodes);
    for (HNode* pNode : std::as_const(nodes)) {
        if (auto* pDevice = qobject_cast<HChassis*>(pNode))
            devices.append(pDevice);
    }
    return devices;
}

void MModel::setOnline(bool online)
{
    if (!m_pDesignRoot)
        return;
    m_joinStartedDevices = false;
    if (online) {
        m_deviceStarter.start(designDevices());
        m_pollingTimer.start(pollingIntervalMs);
    } else {
        // Devices still waiting never went online.
        for (HChassis* pDevice : designDevices()) {
            if (!m_deviceStarter.isWaiting(pDevice))
                setDeviceOnline(pDevice, false);
        }
        m_deviceStarter.cancel();
        m_pollingTimer.stop();
    }
    setPanelPolling(online);
    const bool changed = m_online != online;
    m_online = online;
    m_pDesignRoot->connectInterface(this);
    if (changed)
        emit onlineChanged(online);
}

void MModel::connectStartedDevices(const QList<HChassis*>& devices)
{
    for (HChassis* pDevice : devices) {
        pDevice->connectInterface(this);
        IInterface* pTransport = pDevice->getInterface();
        if (!m_joinStartedDevices || !pTransport || m_pConnections->contains(pTransport))
            continue;
        m_pConnections->add(pTransport);
        pTransport->emitStateChanged();
    }
}

// The protocol hears of each change once: through the device's signal when
// the device passes it on, directly when it does not (a device that no
// panel uses, or one without a transport). The connection is made once,
// however often the model goes online.
void MModel::setDeviceOnline(HChassis* pDevice, bool online)
{
    PProtocol* pProtocol = pDevice->protocol();
    if (pProtocol) {
        pProtocol->setModel(this);
        connect(pDevice, &HChassis::onlineStateChanged, pProtocol, &PProtocol::onOnlineStateChanged,
                Qt::UniqueConnection);
    }
    bool passedOn = false;
    const QMetaObject::Connection watch
        = connect(pDevice, &HChassis::onlineStateChanged, this, [&passedOn] { passedOn = true; });
    pDevice->setOnline(online);
    disconnect(watch);
    if (pProtocol && !passedOn)
        pProtocol->onOnlineStateChanged(online);
}

void MModel::setPanelPolling(bool polling)
{
    m_polling = polling;
    if (auto* pPanel = qobject_cast<CComposite*>(m_pCurrentPanel.data()))
        pPanel->setPollingEnabled(polling);
}

void MModel::rebuildConnections()
{
    if (!m_pDesignRoot)
        return;
    if (!m_pConnections)
        m_pConnections = std::make_unique<IComposite>();
    m_pConnections->clear(false);
    for (HChassis* pDevice : designDevices())
        m_pConnections->add(pDevice->getInterface());
    // Devices still starting have no transport yet: theirs join as they go
    // online.
    m_joinStartedDevices = m_deviceStarter.isStarting();
    m_pConnections->emitStateChanged();
}

void MModel::pollCurrentPanel()
{
    if (m_pCurrentPanel)
        m_pCurrentPanel->getState();
}

void MModel::setPollingFlag(bool polling)
{
    setPanelPolling(polling);
    if (!polling && m_pollingTimer.isActive())
        m_pollingTimer.start();
}

// A write that cleared the panel's flag before this tick is not crossed by a
// poll: the panel skips this tick and polls at the next.
void MModel::doPolling()
{
    if (auto* pPanel = qobject_cast<CComposite*>(m_pCurrentPanel.data())) {
        pPanel->getState();
        pPanel->setPollingEnabled(true);
    } else if (m_pCurrentPanel) {
        m_pCurrentPanel->getState();
    }
    m_polling = true;
}

QTimer* MModel::findTimer(QObject* parent, const QString& name)
{
    return parent ? parent->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

QString MModel::connectionIndicatorImage() const
{
    // A link that cannot tell yet whether its device is there (an array
    // never asked) counts neither way.
    const int connected = m_pConnections->connectedCount();
    const char* image = "/indicator_ylw.png";
    if (connected == 0)
        image = "/indicator_red.png";
    else if (connected == m_pConnections->reportingCount())
        image = "/indicator_grn.png";
    // Drawn in the skin the canvas is drawn in: "Light" while it has none.
    QString skin = canvasSkinName();
    SkinLoader::checkSkin(skin);
    return QStringLiteral("../../images/skins/") + skin + QLatin1String(image);
}

void MModel::interfaceStatusChanged(bool isConnected)
{
    if (!m_pInterface || !m_pConnections)
        return;
    const QString image = connectionIndicatorImage();
    setViewProperty("connectInd", image);
    setConnectionIndicator(image);
    if (m_receiveMode)
        return;
    emit changedStatusIndicator();
    // Only the link that lost its device forgets its subscriptions: the
    // others' devices still hold theirs.
    auto* pTransport = qobject_cast<IInterface*>(sender());
    if (!isConnected && m_pConnections->contains(pTransport))
        pTransport->resetSubscriptionState();
}

QString MModel::networkStatusText() const
{
    QString text;
    for (HChassis* pDevice : designDevices()) {
        if (IInterface* pTransport = pDevice->getInterface())
            text += pDevice->label() + pTransport->stateText() + QStringLiteral("\n\n");
    }
    return text.isEmpty() ? tr("No network information available.") : text;
}

void MModel::setAddressLister(AddressLister lister)
{
    m_listAddresses = std::move(lister);
}

QString MModel::networkAddressesText() const
{
    const QList<QHostAddress> addresses = m_listAddresses ? m_listAddresses() : systemAddresses();
    if (addresses.isEmpty())
        return tr("No network interfaces found.");
    QString text;
    for (const QHostAddress& address : addresses) {
        const QString dotted = address.toString();
        if (dotted.contains(QLatin1Char(':')) || dotted.startsWith(QLatin1String("127.0.0")))
            continue;
        text += dotted + QLatin1Char('\n');
    }
    return text.isEmpty() ? tr("No network connection detected.") : text;
}

QString MModel::mobileIpText() const
{
    return tr("Mobile IP Address:\n\n") + networkAddressesText();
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
