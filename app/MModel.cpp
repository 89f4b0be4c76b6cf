/*
 * Wires the application model together and passes its operations on: the constructor joins the
 * signals of the navigator, project session, online controller and mobile transfer to the model's
 * own, and most methods hand their call straight to one of those member collaborators.
 * setQmlInterface attaches the bridge and its QML context; when it has run before initModel,
 * initCanvas gives the new widget factory the bridge's view item. The destructor tears down in the
 * order its comments give.
 */
#include "MModel.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "DQmlMessageDialog.h"
#include "HRoot.h"
#include "IComposite.h"
#include "IInterface.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "PProtocol.h"
#include "SkinLoader.h"
#include "SraLog.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WWidgetFactory.h"
#include "coreString.h"
#include "version.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace {
// Every setup dialog but About loads the plain message element; About loads its own and passes no
// button text.
const QString messageDialogUrl = QStringLiteral("qrc:/qml/objects/QmlMessageDialog.qml");
const QString aboutDialogUrl = QStringLiteral("qrc:/qml/objects/QmlAboutDialog.qml");
} // namespace

MModel::MModel(QObject* parent)
    : MModelServices(parent)
    , m_fileVersion(VER_FILEVERSION_STR)
{
    // All collaborators are members, built before this body runs, so their signals can be
    // connected here, once per model.
    wireCollaborators();
}

// The window and the bridge follow the model's signals: each collaborator's
// own are passed on through them.
void MModel::wireCollaborators()
{
    connect(&m_navigator, &MPageNavigator::resetQMLFocus, this, &MModel::resetQMLFocus);
    connect(&m_navigator, &MPageNavigator::reloadCanvas, this, &MModel::reloadCanvas);
    connect(&m_navigator, &MPageNavigator::canvasSizeChanged, this, &MModel::canvasSizeChanged);

    // Before a replace goes on, goOffline takes the model offline if it is online.
    connect(&m_projectSession, &MProjectSession::aboutToReplace, this, &MModel::goOffline);
    // On aboutToClose the dashboard frees its device objects, so none is left pointing at a design
    // that is closing.
    connect(&m_projectSession, &MProjectSession::aboutToClose, &m_dashboard,
            &MDashboardHandOff::releaseDeviceStatusList);
    connect(&m_projectSession, &MProjectSession::fileOpened, this, &MModel::fileOpened);
    connect(&m_projectSession, &MProjectSession::enableConnection, this, &MModel::enableConnection);
    connect(&m_projectSession, &MProjectSession::readAtCanvasSize, this, &MModel::readAtCanvasSize);
    connect(&m_projectSession, &MProjectSession::selectState, this, &MModel::selectState);
    connect(&m_projectSession, &MProjectSession::ccpState, this, &MModel::ccpState);

    connect(&m_online, &MOnlineController::onlineChanged, this, &MModel::onlineChanged);
    connect(&m_online, &MOnlineController::devicesStarted, this, &MModel::devicesStarted);
    connect(&m_online, &MOnlineController::changedStatusIndicator, this, &MModel::changedStatusIndicator);
    // Two sources, the online controller and the mobile transfer, feed the one status-indicator
    // signal.
    connect(&m_mobile, &MMobileTransfer::changedStatusIndicator, this, &MModel::changedStatusIndicator);
}

void MModel::goOffline()
{
    // Checked first, so a replace while already offline calls nothing on the online controller.
    if (m_online.isOnline())
        m_online.setOnline(false);
}

MModel::~MModel()
{
    // The bridge may outlive the model: it acts as if there were none.
    if (m_pInterface)
        m_pInterface->setCommands(nullptr);
    // Devices still waiting to be taken online are dropped before anything they would start
    // against is released.
    m_online.cancelStarting();
    // The device objects query the devices: they go before the design.
    m_dashboard.releaseDeviceStatusList();
    // The view services live as long as the model; none is made just to go.
    // The panel goes before the design its controls are bound to, and both
    // before the application context their widgets reach.
    if (VModeManager::exists())
        delete VModeManager::instance();
    m_session.releaseTrees();
    if (WDelegate::exists())
        delete WDelegate::instance();
    m_session.releaseRecords();
    if (UTesselator::exists())
        delete UTesselator::instance();
}

void MModel::setCanvas(CCanvas* pCanvas)
{
    // Stored even when null; only a non-null canvas is handed the model back.
    m_pCanvas = pCanvas;
    if (m_pCanvas)
        m_pCanvas->setModel(this);
}

void MModel::setQmlInterface(MQmlInterface* pInterface)
{
    // A null bridge is ignored and any earlier one is kept, with its commands and connections.
    if (!pInterface)
        return;
    m_pInterface = pInterface;
    pInterface->setCommands(this);
    // The model's QML context becomes the bridge's, and runQmlDialog and the widget factory use
    // it.
    setContext(pInterface->context());
    // An open ends by enabling or disabling the connection commands; a close
    // resets the canvas.
    connect(this, &MModel::enableConnection, pInterface, &MQmlInterface::projectChanged, Qt::UniqueConnection);
    connect(this, &MModel::resetCanvas, pInterface, &MQmlInterface::projectChanged, Qt::UniqueConnection);
    QObject* pCanvasObject = VModeManager::instance()->canvasObject();
    if (!pCanvasObject)
        return;
    // The canvas object is reached by its slots' names; UniqueConnection keeps a repeated call
    // from doubling these or the two above. Without a canvas object, the bridge connections still
    // stand.
    connect(this, SIGNAL(reloadCanvas()), pCanvasObject, SLOT(reloadCanvas()), Qt::UniqueConnection);
    connect(this, SIGNAL(resetCanvas()), pCanvasObject, SLOT(resetCanvas()), Qt::UniqueConnection);
}

void MModel::initModel()
{
    // Roots first, then polling is stopped and the canvas services are set up; selectState and
    // ccpState are then sent false.
    m_session.createRoots();
    m_online.stopPollingTimer();
    initCanvas();
    emit selectState(false);
    emit ccpState(false);
}

bool MModel::readDesign(const QString& path)
{
    return m_projectSession.readDesign(path);
}

void MModel::initCanvas()
{
    WDelegate* pDelegate = WDelegate::instance();
    // A new factory on each call, replacing the previous one; without a bridge it gets no root
    // item, context or parent.
    m_pWidgetFactory = std::make_unique<WWidgetFactory>();
    if (m_pInterface) {
        m_pWidgetFactory->setRootItem(m_pInterface->viewItem());
        m_pWidgetFactory->setContext(m_pContext);
        m_pWidgetFactory->setParentItem(this);
    }
    pDelegate->setWidgetFactory(m_pWidgetFactory.get());
    updateGeometry();
    // Called only for their effect, so both singletons exist after set-up; the destructor deletes
    // them.
    VModeManager::instance();
    UTesselator::instance();
}

bool MModel::setViewProperty(const char* name, const QVariant& value)
{
    // False without a bridge; otherwise QObject::setProperty's result, which is also false when
    // the name is set as a dynamic property.
    if (!m_pInterface)
        return false;
    return m_pInterface->setProperty(name, value);
}

QVariant MModel::viewProperty(const char* name) const
{
    return m_pInterface ? m_pInterface->property(name) : QVariant();
}

QObject* MModel::viewItem() const
{
    return m_pInterface ? m_pInterface->viewItem() : nullptr;
}

void MModel::showSceneNames(const QStringList& names)
{
    if (m_pInterface)
        m_pInterface->loadSceneNames(names);
}

// Both names are empty while no canvas is set.
QString MModel::canvasSkinName() const
{
    return m_pCanvas ? m_pCanvas->skin() : QString();
}

QString MModel::canvasAccentName() const
{
    return m_pCanvas ? m_pCanvas->accent() : QString();
}

int MModel::loadSkin(const QString& name)
{
    // The loader targets the bridge, which may be null; load gets a copy of the name.
    SkinLoader loader;
    loader.setTarget(m_pInterface);
    QString skin = name;
    return loader.load(skin) ? 1 : 0;
}

// --- Opening and closing ---

bool MModel::openFile(const QString& path)
{
    return m_projectSession.replace(path);
}

void MModel::closeProject()
{
    m_projectSession.close();
}

// --- Scenes, pages, scale and layout ---

bool MModel::showScene(const QString& name)
{
    return m_navigator.showScene(name);
}

bool MModel::showSceneAt(int index)
{
    return m_navigator.showSceneAt(index);
}

bool MModel::showPage(int index)
{
    return m_navigator.showPage(index);
}

bool MModel::onArrow(const QString& command)
{
    return m_navigator.onArrow(command);
}

bool MModel::followRegionLink(const QString& path)
{
    return m_navigator.followRegionLink(path);
}

bool MModel::updateGeometry()
{
    return m_navigator.updateGeometry();
}

bool MModel::layoutControls()
{
    return m_navigator.layoutControls();
}

void MModel::fitPage()
{
    m_navigator.updateGeometry();
    m_navigator.layoutControls();
}

void MModel::removeControlFromCurrentPanel(CControl* pControl, bool deleteControl)
{
    CControl* pPanel = currentPanel();
    // Without a current panel nothing happens, not even the modified flag.
    if (!pPanel)
        return;
    pPanel->removeChild(pControl, deleteControl);
    m_session.setModified(true);
    // Once the last bound control has gone there is nothing to go online to, so the connection
    // commands are disabled; the size is reported either way.
    if (!hasBoundControl())
        emit enableConnection(false);
    emit canvasSizeChanged();
}

QString MModel::projectSummary() const
{
    const MProject* pProject = m_session.project();
    return pProject ? pProject->summary() : QString();
}

bool MModel::onSetupMenuItem(const QString& item)
{
    // First match wins: the names are translated, so only their beginnings
    // are compared.
    if (item.startsWith(tr("IP Address")))
        return showIpAddressDialog(item);
    // The dialogs' int results turn true when nonzero; an item such as 'Network Status (Wi-Fi)'
    // fails the first prefix and matches here.
    if (item.startsWith(tr("Network Status")))
        return showNetworkStatusDialog(item);
    if (item.startsWith(tr("Project Information")))
        return showProjectInfoDialog(item);
    if (item.startsWith(tr("About")))
        return showAboutDialog(item);
    if (item.startsWith(tr("Receive")))
        return runReceiveMode();
    if (item.startsWith(tr("Exit"))) {
        // Exit counts as handled even when it waits on a passcode or no bridge is set.
        exitOnRequest();
        return true;
    }
    if (item.startsWith(tr("Device Status")))
        return openDeviceStatusDashboard();
    // An item matching none of the prefixes is not handled.
    return false;
}

// A project with an exit PIN leaves the decision to the passcode screen.
void MModel::exitOnRequest()
{
    if (!m_pInterface)
        return;
    if (!m_pInterface->getExitPIN().isEmpty())
        emit m_pInterface->showExitPasscodeDialog();
    else
        m_pInterface->exitApplication();
}

int MModel::runQmlDialog(const QString& url, const QString& title, const QString& text,
                         const QString& buttonText)
{
    // The dialog lives only for this call, in the model's QML context, which is null until a
    // context is set.
    DQmlMessageDialog dialog;
    dialog.setContext(m_pContext);
    dialog.setUrl(url);
    dialog.setTitle(title);
    dialog.setText(text);
    dialog.setButtonText(buttonText);
    return dialog.DoModal();
}

int MModel::showIpAddressDialog(const QString& title)
{
    return runQmlDialog(messageDialogUrl, title, networkAddressesText(), tr("OK"));
}

int MModel::showNetworkStatusDialog(const QString& title)
{
    return runQmlDialog(messageDialogUrl, title, networkStatusText(), tr("OK"));
}

int MModel::showProjectInfoDialog(const QString& title)
{
    return runQmlDialog(messageDialogUrl, title, projectSummary(), tr("OK"));
}

int MModel::showAboutDialog(const QString& title)
{
    return runQmlDialog(aboutDialogUrl, title, aboutText(), QString());
}

bool MModel::panelSetup()
{
    return false;
}

QString MModel::aboutText() const
{
    // The version text, one blank line, then the rights notice.
    return IDS_VERSION_TEXT + QStringLiteral("\n\n") + IDS_RIGHTS_NOTICE;
}
