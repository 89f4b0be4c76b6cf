#include "HChassis.h"

#include "IInterface.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "UAmplifierServices.h"
#include "UDeviceLinks.h"
#include "UProxySettings.h"

#include <QFile>
#include <QHostAddress>
#include <QTextStream>
#include <QXmlAttributes>

namespace {

const char* const ChassisCategory = "Chassis";

} // namespace

HChassis::HChassis()
{
    initialise();
}

HChassis::HChassis(const QString& typeName)
{
    if (typeName == QLatin1String("Zel")) {
        m_mainChassis = true;
        m_loudspeakerArray = true;
        m_connectionPort = QStringLiteral("49494");
        m_platform = QStringLiteral("LDQ57V");
    }
    initialise();
}

void HChassis::initialise()
{
    setFlags(DeviceFlag);
    // The composite's setProtocol only hands a protocol on to the children;
    // the device keeps its own.
    if (UDeviceLinks* links = UDeviceLinks::instance()) {
        m_pOwnProtocol = links->createProtocol(m_platform);
        m_pAmplifier = links->createAmplifierServices();
    } else {
        qCWarning(lcDesign) << "No device links installed: the device" << m_platform << "cannot be reached.";
    }
    HNode::setProtocol(m_pOwnProtocol.get());
    m_proxyMonitor.setInterval(1000);
    m_proxyMonitor.setSingleShot(false);
    connect(&m_proxyMonitor, &QTimer::timeout, this, &HChassis::onPcProxyIpMonitorTimeout);
}

HChassis::~HChassis()
{
    m_proxyMonitor.stop();
    m_pAmplifier.reset();
    dropInterface();
    if (m_pOwnProtocol) {
        disconnect(m_pOwnProtocol.get(), &PProtocol::onlineStateChanged, nullptr, nullptr);
        if (protocol() == m_pOwnProtocol.get())
            HNode::setProtocol(nullptr);
        m_pOwnProtocol.reset();
    }
    m_roomCombineIndex.clear();
}

GwxModelRepository* HChassis::gwxModelRepository()
{
    return m_pAmplifier ? m_pAmplifier->modelRepository() : nullptr;
}

GwxRestApiRepository* HChassis::gwxRestApiRepository()
{
    return m_pAmplifier ? m_pAmplifier->restRepository() : nullptr;
}

IWebSocketClient* HChassis::webSocketClient()
{
    return m_pAmplifier ? m_pAmplifier->webSocketClient() : nullptr;
}

PProtocol* HChassis::gwxProtocol() const
{
    return m_pAmplifier ? m_pAmplifier->protocol() : nullptr;
}

bool HChassis::isGwx() const
{
    return title().toLower().contains(QLatin1String("gwx"));
}

void HChassis::platformFromDeviceType(const QString& deviceType)
{
    // A loudspeaker array's platform is fixed by its node type.
    if (m_loudspeakerArray)
        return;
    if (deviceType.startsWith(QLatin1String("LUM")) || deviceType.startsWith(QLatin1String("MVT"))) {
        m_platform = QStringLiteral("LUM");
    } else if (deviceType.startsWith(QLatin1String("TS"))) {
        m_platform = QStringLiteral("LUM");
        m_cardChassis = true;
    } else if (deviceType.startsWith(QLatin1String("TQ"))) {
        m_platform = QStringLiteral("TQ");
    } else if (deviceType.startsWith(QLatin1String("GWX"))) {
        m_platform = QStringLiteral("GW");
        m_mainChassis = true;
    } else if (deviceType.startsWith(QLatin1String("GW"))) {
        m_platform = QStringLiteral("GW");
    } else {
        m_platform.clear();
    }
}

bool HChassis::readChassisDict(const QString& fileName, const QString& model) const
{
    QFile file(QStringLiteral(":/data/") + getPlatform() + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream lines(&file);
    QString line;
    while (lines.readLineInto(&line)) {
        if (line == model)
            return true;
    }
    return false;
}

QString HChassis::modelName(const QString& title)
{
    const qsizetype bracket = title.lastIndexOf(QLatin1Char('('));
    return bracket > 0 ? title.left(bracket - 1) : title;
}

// --- Design properties and panel attributes ---

void HChassis::parseProperty(const QXmlAttributes& attributes)
{
    HNode::parseProperty(attributes);
    const QString name = xmlAttribute(QStringLiteral("name"), attributes);
    const QString value = xmlAttribute(QStringLiteral("value"), attributes);
    if (name == QLatin1String("ipAddress")) {
        m_ipAddress = value;
        if (m_pAmplifier)
            m_pAmplifier->setAddress(value);
    } else if (name == QLatin1String("ipPort")) {
        m_ipPort = value;
    } else if (name == QLatin1String("monitorPort")) {
        m_monitorPort = value;
    } else if (name == QLatin1String("serialPortNumber")) {
        m_connectionPort = value;
    } else if (name == QLatin1String("deviceType")) {
        platformFromDeviceType(value);
    } else if (name == QLatin1String("isMainLUM") && value == QLatin1String("True")) {
        setFlags(MainDeviceFlag);
    }
}

void HChassis::setAttribute(const QString& name, const QString& value)
{
    if (name == QLatin1String("title"))
        setTitle(value);
    else if (name == QLatin1String("ipaddress"))
        m_ipAddress = value;
    else if (name == QLatin1String("ipport"))
        m_ipPort = value;
    else if (name == QLatin1String("monitorport"))
        m_monitorPort = value;
    else if (name == QLatin1String("serialport"))
        m_connectionPort = value;
    else if (name == QLatin1String("platform"))
        m_platform = value;
}

bool HChassis::completeParse()
{
    const QString model = modelName(title());
    if (model == QLatin1String("LDQ57V"))
        return true;
    if (!readChassisDict(QStringLiteral("Chassis.dict"), model)) {
        qCWarning(lcDesign).noquote() << QStringLiteral(
                                    "Failed to find the chassis title in resource file :data/Chassis.dict. This can "
                                    "happen when a new device has been added to ZPD but not SRA. Make sure the "
                                    "resurce file has the string ")
                + model;
        return false;
    }
    // Set up once, however often the design or a panel completes the node;
    // nothing is sent to the amplifier before the device goes online.
    if (isGwx() && m_pAmplifier)
        m_pAmplifier->setUp();
    return true;
}

// A design read again may have moved the device: the node already in the
// tree takes the new name and connection data, so that it does not go on
// talking to the old address.
void HChassis::updateFrom(HNode* other)
{
    const auto* read = qobject_cast<const HChassis*>(other);
    if (!read || read == this)
        return;
    setLabel(read->label());
    m_ipAddress = read->m_ipAddress;
    m_ipPort = read->m_ipPort;
    m_monitorPort = read->m_monitorPort;
    m_connectionPort = read->m_connectionPort;
    if (m_pAmplifier)
        m_pAmplifier->setAddress(m_ipAddress);
    // An amplifier of the GWX family is reached through its proxy, whose
    // address the transport keeps.
    if (m_pInterface && !isGwx()) {
        m_pInterface->setAddress(QHostAddress(m_ipAddress));
        m_pInterface->setPort(static_cast<int>(m_connectionPort.toUInt(nullptr, 10)));
    }
}

// --- Searches and collections ---

HNode* HChassis::findByCategory(const QString& category)
{
    return HNode::findByCategory(category);
}

HNode* HChassis::findByCategoryAndId(const QString& category, int id)
{
    if (HNode* found = HNode::findByCategoryAndId(category, id))
        return found;
    return HComposite::findByCategoryAndId(category, id);
}

HNode* HChassis::findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value)
{
    if (HNode* found = HNode::findByCategoryAndAttribute(category, key, value))
        return found;
    return HComposite::findByCategoryAndAttribute(category, key, value);
}

bool HChassis::collectByCategory(const QString& category, QList<HNode*>* list)
{
    if (category == QLatin1String(ChassisCategory))
        return HNode::collectByCategory(category, list);
    return HComposite::collectByCategory(category, list);
}

bool HChassis::collectMainChassis(QList<HNode*>* list)
{
    if (!list)
        return false;
    if (m_mainChassis)
        list->append(this);
    return m_mainChassis;
}

bool HChassis::collectByType(const QString& type, QList<HNode*>* list)
{
    if (type == QLatin1String(ChassisCategory))
        return HNode::collectByType(type, list);
    return HComposite::collectByType(type, list);
}

void HChassis::connectInterface(QObject* receiver)
{
    // Called on every going online: one connection however often.
    if (m_pInterface && receiver && receiver->metaObject()->indexOfSlot("interfaceStatusChanged(bool)") >= 0)
        connect(m_pInterface.get(), SIGNAL(interfaceStateChanged(bool)), receiver, SLOT(interfaceStatusChanged(bool)),
                Qt::UniqueConnection);
    HComposite::connectInterface(receiver);
}

bool HChassis::isConnected() const
{
    return m_pInterface && m_pInterface->isConnected();
}

// --- Room combining ---

void HChassis::childAdded(HNode* node)
{
    if (node)
        node->registerRoomCombiner(&m_roomCombineIndex);
}

void HChassis::updateRCGroupInfo(HChassis* device, const QString& groupId)
{
    m_roomCombineIndex.updateFromBlocks(device, groupId);
}

void HChassis::setRCGroupName(int groupNumber, const QString& name)
{
    m_roomCombineIndex.setGroupName(groupNumber, name);
}

QString HChassis::getPlatform() const
{
    return m_platform;
}

namespace {

QString deviceKey(const HNode& device, const QString& title)
{
    return HNode::counterpartKey({ QStringLiteral("device"), QString::number(device.nodeID()), device.typenum(),
                                   QString::number(device.index()), title });
}

} // namespace

QStringList HChassis::counterpartKeys() const
{
    return { deviceKey(*this, title()) };
}

// The same node id, variant and index, and the same title, or this title
// being the other's with " (Main)" added.
QList<HNode::CounterpartSearch> HChassis::counterpartSearches() const
{
    static const QLatin1String mainSuffix(" (Main)");
    QStringList keys = { deviceKey(*this, title()) };
    if (title().endsWith(mainSuffix))
        keys << deviceKey(*this, title().chopped(mainSuffix.size()));
    return { { keys, false } };
}

QString HChassis::getCategory() const
{
    return QLatin1String(ChassisCategory);
}

// --- Transport and proxy ---

void HChassis::setupInterface()
{
    if (!protocol() || m_pInterface)
        return;
    QString address = m_ipAddress;
    std::unique_ptr<IInterface> made;
    UDeviceLinks* links = UDeviceLinks::instance();
    if (isGwx()) {
        const ProxyChoice choice = decideProxy();
        address = choice.address;
        // Without a proxy the amplifier cannot be reached: it gets a
        // transport that never connects.
        if (choice.reachable && links)
            made = links->createTransport(QStringLiteral("GWX"));
        else
            made = std::make_unique<IInterface>();
    } else {
        // Only a design without amplifiers of the GWX family resets the
        // proxy choice: the address the user saved must survive a design
        // whose processors go online before its amplifiers.
        if (!UProxySettings::value(QStringLiteral("isDesignHasGwx"), false).toBool() && !designHasGwx())
            resetProxySettings();
        if (links)
            made = links->createTransport(m_platform);
    }
    if (!made)
        return;
    made->setProtocol(protocol());
    made->setAddress(QHostAddress(address));
    made->setPort(static_cast<int>(m_connectionPort.toUInt(nullptr, 10)));
    made->setChassis(this);
    protocol()->setInterface(made.get());
    m_pInterface = std::move(made);
}

void HChassis::lendInterface()
{
    if (m_pInterface)
        return;
    setupInterface();
    m_interfaceLent = m_pInterface != nullptr;
}

void HChassis::returnInterface()
{
    if (m_interfaceLent)
        dropInterface();
}

// Freed now, not later: a deferred delete never runs once the event loop
// has ended, and the transport keeps a link back to this node. Nothing it
// signals while going down may reach a tree that is being torn down.
void HChassis::dropInterface()
{
    m_interfaceLent = false;
    if (!m_pInterface)
        return;
    disconnect(m_pInterface.get(), &IInterface::interfaceStateChanged, nullptr, nullptr);
    disconnect(m_pInterface.get(), &IInterface::connectionClose, nullptr, nullptr);
    m_pInterface->setChassis(nullptr);
    m_pInterface.reset();
}

bool HChassis::designHasGwx() const
{
    const HNode* top = this;
    while (top->parentNode())
        top = top->parentNode();
    QList<HNode*> devices;
    const_cast<HNode*>(top)->collectByCategory(QLatin1String(ChassisCategory), &devices);
    for (const HNode* device : std::as_const(devices)) {
        const auto* chassis = qobject_cast<const HChassis*>(device);
        if (chassis && chassis->isGwx())
            return true;
    }
    return false;
}

void HChassis::resetProxySettings() const
{
    qCDebug(lcDesign) << "No GWX Chassis, so no Condition set.";
    qCDebug(lcDesign).noquote() << QStringLiteral("Settings namespace: ") + UProxySettings::store().applicationName();
    // Each device of the design comes here as it goes online: only the first
    // of them changes what the store holds.
    UProxySettings::setValues({
        { QStringLiteral("isGwxIpSet"), false },
        { QStringLiteral("gwxIp"), QString() },
        { QStringLiteral("proxyType"), QStringLiteral("rtc") },
        { QStringLiteral("proxyInfo"), QStringLiteral("This design does not use GWX.") },
    });
}

// The amplifier is reached through a proxy: the design's main processor
// (an "(RTC)" device) or the proxy on this PC, whichever the design and the
// user's settings choose.
HChassis::ProxyChoice HChassis::decideProxy()
{
    const HChassis* rtc = nullptr;
    HNode* main = mainDevice();
    if (!main) {
        qCWarning(lcDesign) << "Failed to obtain RTC for GWX.";
    } else if (!main->title().contains(QLatin1String("(RTC)"))) {
        qCDebug(lcDesign) << "This design does not have an RTC";
    } else {
        qCDebug(lcDesign).noquote() << QStringLiteral("Found main chassis IP for GWX: ") + main->title();
        rtc = qobject_cast<const HChassis*>(main);
    }
    qCDebug(lcDesign).noquote() << QStringLiteral("Is this design configured to use a Proxy on PC: ")
            + QLatin1String(pcProxyOnly() ? "true" : "false");
    const QString pcProxy = getPcProxyIp();
    qCDebug(lcDesign).noquote() << QStringLiteral("The configured PC Proxy IP is: ") + pcProxy;

    ProxyChoice choice;
    if (!rtc && pcProxy.isEmpty()) {
        qCDebug(lcDesign) << "Condition B and Condition H";
        qCWarning(lcDesign) << "Warning: There is no Proxy configured for the GWX to communicate with.";
        choice.reachable = false;
        choice.type = QStringLiteral("none");
        choice.info = QStringLiteral("There is no GWX Proxy configured for ZPD or RTC.");
    } else if (rtc && (pcProxy.isEmpty() || !pcProxyOnly())) {
        qCDebug(lcDesign) << (pcProxy.isEmpty() ? "Condition D and Condition E" : "Condition F");
        choice.address = rtc->ipAddress();
        choice.type = QStringLiteral("rtc");
        choice.info = QStringLiteral("Using RTC for GWX Proxy.\n") + choice.address;
    } else {
        qCDebug(lcDesign) << "Condition A, Condition C, and Condition G";
        choice.address = pcProxy;
        choice.viaPc = true;
        choice.type = QStringLiteral("zpd");
        choice.info = QStringLiteral("Using ZPD for GWX Proxy.");
    }
    // The same choice as the last time the design went online changes
    // nothing in the store.
    UProxySettings::setValues({ { QStringLiteral("proxyType"), choice.type },
                                { QStringLiteral("proxyInfo"), choice.info },
                                { QStringLiteral("isDesignHasGwx"), true } });

    m_usesPcProxy = choice.viaPc;
    if (choice.viaPc) {
        m_lastPcProxyIp = choice.address;
        m_proxyMonitor.start();
    }
    qCDebug(lcDesign).noquote() << QStringLiteral("Decided on Proxy Address: ") + choice.address;
    return choice;
}

bool HChassis::isUsedByPanel() const
{
    // A block used by the panel marks its device; a room control marks only
    // its room-combiner group, so the selection below counts too.
    return testFlags(ChildSelectedFlag) || isSelected();
}

void HChassis::setOnline(bool online)
{
    // Online, the transport is the device's own, lent or not.
    m_interfaceLent = false;
    if (!m_pInterface)
        setupInterface();
    if (isGwx()) {
        if (online) {
            qCDebug(lcDesign) << "Starting GWX Rest Poll and Websocket Listener.";
            if (m_pAmplifier)
                m_pAmplifier->start();
        } else {
            qCDebug(lcDesign) << "Stopping GWX Rest Poll and Websocket Listener.";
            if (m_pAmplifier)
                m_pAmplifier->stop();
        }
        // Meter requests meant for processors must not reach the proxy.
        if (m_pInterface)
            m_pInterface->setDropGLCommands(true);
    }
    if (!m_pInterface || !isUsedByPanel())
        return;
    emit onlineStateChanged(online);
    if (online)
        m_pInterface->open();
    else
        m_pInterface->close();
}

void HChassis::onPcProxyIpMonitorTimeout()
{
    if (!m_usesPcProxy) {
        m_proxyMonitor.stop();
        qCDebug(lcDesign) << "Not using the PC for Proxy. Ending the monitor.";
        return;
    }
    const QString address = UProxySettings::value(QStringLiteral("gwxIp"), m_lastPcProxyIp).toString();
    if (address == m_lastPcProxyIp)
        return;
    qCDebug(lcDesign).noquote() << QStringLiteral("Proxy IP Changed from ") + m_lastPcProxyIp + QStringLiteral(" to ") + address;
    m_lastPcProxyIp = address;
    if (m_pInterface)
        m_pInterface->setAddress(QHostAddress(address));
}
