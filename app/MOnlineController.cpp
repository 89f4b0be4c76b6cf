#include "MOnlineController.h"

#include "CComposite.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IComposite.h"
#include "IInterface.h"
#include "CCanvas.h"
#include "MModelServices.h"
#include "MPageNavigator.h"
#include "MSession.h"
#include "MShellView.h"
#include "PProtocol.h"
#include "SkinLoader.h"

#include <QNetworkInterface>

#include <utility>

namespace {

const QString chassisCategory = QStringLiteral("Chassis");

QList<QHostAddress> systemAddresses()
{
    return QNetworkInterface::allAddresses();
}

} // namespace

MOnlineController::MOnlineController(const MSession& session, const MPageNavigator& navigator, MShellView& view,
                                     MModelServices& services)
    : m_session(session)
    , m_navigator(navigator)
    , m_view(view)
    , m_services(services)
{
    m_pollingTimer.setObjectName("polling");
    m_pollingTimer.setParent(&services);
    connect(&m_pollingTimer, &QTimer::timeout, this, &MOnlineController::doPolling);
    connect(&m_deviceStarter, &MDeviceStarter::started, this, &MOnlineController::connectStartedDevices);
    connect(&m_deviceStarter, &MDeviceStarter::finished, this, &MOnlineController::devicesStarted);
}

MOnlineController::~MOnlineController() = default;

QList<HChassis*> MOnlineController::designDevices() const
{
    QList<HChassis*> devices;
    HRoot* pDesignRoot = m_session.designRoot();
    if (!pDesignRoot)
        return devices;
    QList<HNode*> nodes;
    pDesignRoot->collectByCategory(chassisCategory, &nodes);
    for (HNode* pNode : std::as_const(nodes)) {
        if (auto* pDevice = qobject_cast<HChassis*>(pNode))
            devices.append(pDevice);
    }
    return devices;
}

void MOnlineController::setOnline(bool online)
{
    HRoot* pDesignRoot = m_session.designRoot();
    if (!pDesignRoot)
        return;
    m_joinStartedDevices = false;
    if (online) {
        m_deviceStarter.start(designDevices());
        m_pollingTimer.start(PollingIntervalMs);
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
    pDesignRoot->connectInterface(this);
    if (changed)
        emit onlineChanged(online);
}

void MOnlineController::connectStartedDevices(const QList<HChassis*>& devices)
{
    IComposite* pConnections = m_session.connections();
    for (HChassis* pDevice : devices) {
        pDevice->connectInterface(this);
        IInterface* pTransport = pDevice->getInterface();
        if (!m_joinStartedDevices || !pTransport || pConnections->contains(pTransport))
            continue;
        pConnections->add(pTransport);
        pTransport->emitStateChanged();
    }
}

// The protocol hears of each change once: through the device's signal when
// the device passes it on, directly when it does not (a device that no
// panel uses, or one without a transport). The connection is made once,
// however often the model goes online.
void MOnlineController::setDeviceOnline(HChassis* pDevice, bool online)
{
    PProtocol* pProtocol = pDevice->protocol();
    if (pProtocol) {
        pProtocol->setModel(&m_services);
        connect(pProtocol, &PProtocol::parameterWriteStarting, this, &MOnlineController::holdNextPollBack,
                Qt::UniqueConnection);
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

void MOnlineController::setPanelPolling(bool polling)
{
    m_polling = polling;
    if (auto* pPanel = qobject_cast<CComposite*>(m_navigator.currentPanel()))
        pPanel->setPollingEnabled(polling);
}

// The connection set is made with the design root: there is none to rebuild
// before.
void MOnlineController::rebuildConnections()
{
    IComposite* pConnections = m_session.connections();
    if (!m_session.designRoot() || !pConnections)
        return;
    pConnections->clear(false);
    for (HChassis* pDevice : designDevices())
        pConnections->add(pDevice->getInterface());
    // Devices still starting have no transport yet: theirs join as they go
    // online.
    m_joinStartedDevices = m_deviceStarter.isStarting();
    pConnections->emitStateChanged();
}

void MOnlineController::pollCurrentPanel()
{
    if (CControl* pPanel = m_navigator.currentPanel())
        pPanel->getState();
}

void MOnlineController::setPollingFlag(bool polling)
{
    setPanelPolling(polling);
    if (!polling && m_pollingTimer.isActive())
        m_pollingTimer.start();
}

// A value is being written: no poll may cross it.
void MOnlineController::holdNextPollBack()
{
    setPollingFlag(false);
}

void MOnlineController::stopPolling()
{
    m_pollingTimer.stop();
    setPanelPolling(false);
}

void MOnlineController::resumePolling()
{
    if (!m_online)
        return;
    m_pollingTimer.start(PollingIntervalMs);
    setPanelPolling(true);
}

// A write that cleared the panel's flag before this tick is not crossed by a
// poll: the panel skips this tick and polls at the next.
void MOnlineController::doPolling()
{
    CControl* pCurrent = m_navigator.currentPanel();
    if (auto* pPanel = qobject_cast<CComposite*>(pCurrent)) {
        pPanel->getState();
        pPanel->setPollingEnabled(true);
    } else if (pCurrent) {
        pCurrent->getState();
    }
    m_polling = true;
}

QString MOnlineController::connectionIndicatorImage() const
{
    // A link that cannot tell yet whether its device is there (an array
    // never asked) counts neither way.
    const IComposite* pConnections = m_session.connections();
    const int connected = pConnections->connectedCount();
    const char* image = "/indicator_ylw.png";
    if (connected == 0)
        image = "/indicator_red.png";
    else if (connected == pConnections->reportingCount())
        image = "/indicator_grn.png";
    // Drawn in the skin the canvas is drawn in: "Light" while it has none.
    const CCanvas* pCanvas = m_view.canvas();
    QString skin = pCanvas ? pCanvas->skin() : QString();
    SkinLoader::checkSkin(skin);
    return QStringLiteral("../../images/skins/") + skin + QLatin1String(image);
}

void MOnlineController::interfaceStatusChanged(bool isConnected)
{
    reportInterfaceStatus(isConnected, qobject_cast<IInterface*>(sender()));
}

void MOnlineController::reportInterfaceStatus(bool isConnected, IInterface* pTransport)
{
    IComposite* pConnections = m_session.connections();
    if (!m_view.hasBridge() || !pConnections)
        return;
    const QString image = connectionIndicatorImage();
    m_view.setViewProperty("connectInd", image);
    MModelServices::setConnectionIndicator(image);
    if (m_indicatorSignalHeld)
        return;
    emit changedStatusIndicator();
    // Only the link that lost its device forgets its subscriptions: the
    // others' devices still hold theirs.
    if (!isConnected && pConnections->contains(pTransport))
        pTransport->resetSubscriptionState();
}

QString MOnlineController::networkStatusText() const
{
    QString text;
    for (HChassis* pDevice : designDevices()) {
        if (IInterface* pTransport = pDevice->getInterface())
            text += pDevice->label() + pTransport->stateText() + QStringLiteral("\n\n");
    }
    return text.isEmpty() ? tr("No network information available.") : text;
}

void MOnlineController::setAddressLister(AddressLister lister)
{
    m_listAddresses = std::move(lister);
}

QString MOnlineController::networkAddressesText() const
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

QString MOnlineController::mobileIpText() const
{
    return tr("Mobile IP Address:\n\n") + networkAddressesText();
}
