/*
 * The object QML screens call into. It checks property reads and writes against the declared
 * properties, fills the QML context with the scene names, the setup entries and helper objects,
 * and passes commands, page fits and status queries to the screen commands object when one is set,
 * giving empty or false answers when none is. It also stores the full-screen switch and the GWX
 * proxy settings, checking an address before it is stored. setContext has to come first: the menu
 * loaders do nothing without a context.
 */
#include "MQmlInterface.h"

#include "MProject.h"
#include "MScreenCommands.h"
#include "SraLog.h"
#include "UPrompts.h"
#include "UProxySettings.h"
#include "VModeManager.h"
#include "coreString.h"
#include "version.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDynamicPropertyChangeEvent>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSettings>

namespace {
// The screen's full-screen switch lives in a store of its own, shared with
// the mobile app's settings layout (the GWX proxy choice has UProxySettings).
QSettings fullScreenStore()
{
    return QSettings(QStringLiteral("com.TarvikDarezodeviv"), QStringLiteral("SonmaraRemote"));
}

// Four decimal numbers 0 to 255 and nothing else: the devices build their
// proxy address from this text, and the short forms an address parser also
// takes ("10.1") would name another host than the one the user meant.
bool isDottedIpv4(const QString& text)
{
    static const QRegularExpression dotted(QStringLiteral(
        "^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3}$"));
    return dotted.match(text).hasMatch();
}
} // namespace

MQmlInterface::MQmlInterface(QObject* parent)
    : QObject(parent)
{
    // The quit comes from the event loop 10 ms after exitApplication, so the QML call that asked
    // for it returns first.
    m_exitTimer.setSingleShot(true);
    m_exitTimer.setInterval(10);
    connect(&m_exitTimer, &QTimer::timeout, this, &MQmlInterface::onExitTimerTimeout);
}

MQmlInterface::~MQmlInterface() = default;

QVariant MQmlInterface::property(const char* name) const
{
    // A name missing from the meta-object, a dynamic property included, gives an invalid QVariant
    // and a warning; it is not looked up the way QObject looks names up.
    if (metaObject()->indexOfProperty(name) < 0) {
        qCWarning(lcApp).nospace() << "The QML bridge has no property " << name << "; the read gives nothing.";
        return QVariant();
    }
    return QObject::property(name);
}

bool MQmlInterface::event(QEvent* pEvent)
{
    // Each dynamic property change is checked here, and the event still goes on to QObject.
    if (pEvent->type() == QEvent::DynamicPropertyChange)
        dropUndeclaredProperty(static_cast<QDynamicPropertyChangeEvent*>(pEvent)->propertyName());
    return QObject::event(pEvent);
}

void MQmlInterface::dropUndeclaredProperty(const QByteArray& name)
{
    // Taking the property off again sends this event once more; Qt's own
    // marks ("_q_" names) are left alone.
    if (name.startsWith("_q_") || !dynamicPropertyNames().contains(name))
        return;
    qCWarning(lcApp).nospace() << "The QML bridge has no property " << name.constData()
                               << "; the write is dropped.";
    // An invalid QVariant removes the dynamic property. The event this sends comes back here,
    // finds the name no longer listed and stops, so only one warning is logged.
    setProperty(name.constData(), QVariant());
}

void MQmlInterface::setContext(QQmlContext* pContext)
{
    m_pContext = pContext;
    // An empty scene list is set now, and the helper objects are registered with it, so QML
    // bindings find them before any panel opens.
    loadSceneMenu(nullptr);
    // The tool bar binds to the setup entries before the shell names them.
    if (m_pContext && !m_pContext->contextProperty("setupMenuData").isValid())
        loadSetupMenu(QString());
}

void MQmlInterface::loadSceneMenu(QObject* pPanelRoot)
{
    if (!m_pContext) {
        qCDebug(lcApp) << "Context not set when loading scene menu.";
        return;
    }
    QStringList names;
    if (pPanelRoot) {
        // Each direct child of the panel root gives one entry, its objectName, in child order.
        // Unnamed children give empty entries.
        for (const QObject* pChild : pPanelRoot->children())
            names << pChild->objectName();
    }
    loadSceneNames(names);
}

void MQmlInterface::loadSceneNames(const QStringList& names)
{
    if (!m_pContext) {
        qCDebug(lcApp) << "Context not set when loading scene menu.";
        return;
    }
    m_pContext->setContextProperty("MeterGaugeLocalValue", &m_meterGaugeLocalization);
    m_pContext->setContextProperty("sceneMenuData", names);
    m_pContext->setContextProperty("MsgBoxController", &m_messageDialog);
}

void MQmlInterface::loadSetupMenu(const QString& text)
{
    if (!m_pContext)
        return;
    // "a,b" gives two entries. An empty text gives no entries, where splitting it would give one
    // empty entry.
    const QStringList entries = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    m_pContext->setContextProperty("setupMenuData", entries);
}

void MQmlInterface::doubleClickControl()
{
}

void MQmlInterface::exitApplication()
{
    m_exitTimer.start();
}

void MQmlInterface::onExitTimerTimeout()
{
    QCoreApplication::quit();
}

QString MQmlInterface::getExitPIN()
{
    return MProject::exitCode();
}

void MQmlInterface::setObject(const QString& name, QObject* pObject)
{
    // Any other name is ignored.
    if (name == QLatin1String("QmlView"))
        m_pViewItem = pObject;
    else if (name == QLatin1String("QmlCanvas"))
        VModeManager::instance()->setCanvasObject(pObject);
    else if (name == QLatin1String("ModalObject"))
        VModeManager::instance()->setModalObject(pObject);
}

void MQmlInterface::canvasResize()
{
    if (m_pCommands)
        m_pCommands->fitPage();
}

bool MQmlInterface::shouldDisplayDeviceStatusDashboardIcon()
{
    return m_pCommands ? m_pCommands->hasDeviceStatusDevices() : false;
}

void MQmlInterface::onDeviceStatusDashboardOpen()
{
    if (m_pCommands)
        m_pCommands->onSetupMenuItem(tr("Device Status"));
}

QString MQmlInterface::getVersionText()
{
    return IDS_VERSION_TEXT + QStringLiteral("\n\n") + IDS_RIGHTS_NOTICE;
}

QString MQmlInterface::getFileVersionString()
{
    // With no commands object, the version compiled into the program.
    return m_pCommands ? m_pCommands->fileVersion() : QStringLiteral(VER_FILEVERSION_STR);
}

QString MQmlInterface::getProjectInfoString()
{
    return m_pCommands ? m_pCommands->projectSummary() : QString();
}

QString MQmlInterface::getNetworkStatusString()
{
    return m_pCommands ? m_pCommands->networkStatusText() : QString();
}

QString MQmlInterface::getMobileIPAddressString()
{
    return m_pCommands ? m_pCommands->mobileIpText() : QString();
}

QString MQmlInterface::getReceivePanelString()
{
    return tr("Receive Control Panel...");
}

QString MQmlInterface::getDesktopOrMobile()
{
    return QStringLiteral("desktop");
}

void MQmlInterface::saveFullScreenState(bool isFullscreen)
{
    fullScreenStore().setValue("isFullscreen", isFullscreen);
}

bool MQmlInterface::loadFullScreenState()
{
    // With nothing stored, the screen opens full screen.
    return fullScreenStore().value("isFullscreen", true).toBool();
}

QString MQmlInterface::getGwxPcIp()
{
    // A stored address reads as empty while the set flag is false.
    if (!UProxySettings::value("isGwxIpSet", false).toBool())
        return QString();
    return UProxySettings::value("gwxIp", QString()).toString();
}

bool MQmlInterface::setGwxPcIp(const QString& ipValue)
{
    // Blanks round the entry are trimmed before the check. The warning quotes the entry as it was
    // typed.
    const QString address = ipValue.trimmed();
    if (!isDottedIpv4(address)) {
        UPrompts::instance()->warning(nullptr, tr("Set GWX PC IP"),
                                      tr("\"%1\" is not an IPv4 address such as 10.0.0.20. "
                                         "The GWX PC IP was not changed.").arg(ipValue));
        return false;
    }
    // The address and its flag are written in one call, so the flag is only set with a checked
    // address.
    UProxySettings::setValues({ { "gwxIp", address }, { "isGwxIpSet", true } });
    return true;
}

void MQmlInterface::clearGwxPcIp()
{
    // Besides forgetting the address, this puts the proxy type back to "rtc" and leaves the
    // message that getProxyInfoMsg returns.
    UProxySettings::setValues({ { "isDesignHasGwx", false },
                                { "isGwxIpSet", false },
                                { "proxyInfo", tr("Proxy Info has been cleared.")
                                          + tr(" Restart Sonmara Remote to reload data from the ZPD configuration.") },
                                { "proxyType", QStringLiteral("rtc") },
                                { "gwxIp", QString() } });
}

QString MQmlInterface::getProxyInfoMsg()
{
    return UProxySettings::value("proxyInfo").toString();
}

QString MQmlInterface::getProxyType()
{
    return UProxySettings::value("proxyType").toString();
}

bool MQmlInterface::isBuilder()
{
    return false;
}

bool MQmlInterface::postCommand(const QString& cmd, const QString& msg)
{
    // With no commands object, every command fails.
    if (!m_pCommands)
        return false;
    qCDebug(lcApp).noquote() << "Command" << cmd << msg;
    // "event" goes to the arrows, "scene" shows a scene by name, "statusbar" always succeeds, and
    // "system" runs a setup menu item. Any other command gives false.
    if (cmd == QLatin1String("event"))
        return m_pCommands->onArrow(msg);
    if (cmd == QLatin1String("scene"))
        return m_pCommands->showScene(msg);
    if (cmd == QLatin1String("statusbar")) {
        m_pCommands->showStatusMessage(msg);
        return true;
    }
    if (cmd == QLatin1String("system"))
        return m_pCommands->onSetupMenuItem(msg);
    return false;
}

bool MQmlInterface::dragEvent(const QString&, const QString&, WWidget*)
{
    return false;
}

void MQmlInterface::dropSite(const QString&, const QString&, WWidget*)
{
}

void MQmlInterface::dropPanel(const QString&, const QString&)
{
}

void MQmlInterface::panelSetup()
{
    if (m_pCommands)
        m_pCommands->panelSetup();
}

void MQmlInterface::headerText()
{
}

uint MQmlInterface::getAppFunction()
{
    return 3;
}

void MQmlInterface::cancelEdit()
{
}

void MQmlInterface::onReceiveModeDialogClosed()
{
    emit receiveDialogCanceled();
}
