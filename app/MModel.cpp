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
const QString messageDialogUrl = QStringLiteral("qrc:/qml/objects/QmlMessageDialog.qml");
const QString aboutDialogUrl = QStringLiteral("qrc:/qml/objects/QmlAboutDialog.qml");

bool containsBoundControl(const CControl* pControl)
{
    const auto* pComposite = qobject_cast<const CComposite*>(pControl);
    if (!pComposite)
        return pControl->boundNode() != nullptr;
    for (int i = 0; i < pComposite->childCount(); ++i) {
        if (containsBoundControl(pComposite->childAt(i)))
            return true;
    }
    return false;
}
} // namespace

MModel::MModel(QObject* parent)
    : MModelServices(parent)
    , m_fileVersion(VER_FILEVERSION_STR)
{
    connect(&m_online, &MOnlineController::onlineChanged, this, &MModel::onlineChanged);
    connect(&m_online, &MOnlineController::devicesStarted, this, &MModel::devicesStarted);
}

MModel::~MModel()
{
    m_online.cancelStarting();
    // The device objects query the devices: they go before the design.
    releaseDeviceStatusList();
    // The view services live as long as the model; none is made just to go.
    // The panel goes before the design its controls are bound to, and both
    // before the application context their widgets reach.
    if (VModeManager::exists())
        delete VModeManager::instance();
    m_pPanelRoot.reset();
    m_pDesignRoot.reset();
    if (WDelegate::exists())
        delete WDelegate::instance();
    m_pConnections.reset();
    m_pProject.reset();
    if (UTesselator::exists())
        delete UTesselator::instance();
}

void MModel::setCanvas(CCanvas* pCanvas)
{
    m_pCanvas = pCanvas;
    if (m_pCanvas)
        m_pCanvas->setModel(this);
}

void MModel::setQmlInterface(MQmlInterface* pInterface)
{
    m_pInterface = pInterface;
    QObject* pCanvasObject = VModeManager::instance()->canvasObject();
    if (!pCanvasObject)
        return;
    connect(this, SIGNAL(reloadCanvas()), pCanvasObject, SLOT(reloadCanvas()), Qt::UniqueConnection);
    connect(this, SIGNAL(resetCanvas()), pCanvasObject, SLOT(resetCanvas()), Qt::UniqueConnection);
}

void MModel::initModel()
{
    createRoots();
    m_online.stopPollingTimer();
    initCanvas();
    emit selectState(false);
    emit ccpState(false);
}

void MModel::createRoots()
{
    if (!m_pDesignRoot)
        m_pDesignRoot = std::make_unique<HRoot>();
    if (!m_pPanelRoot) {
        m_pPanelRoot = std::make_unique<CComposite>();
        m_pPanelRoot->setName(CControl::scenesType());
    }
    if (!m_pConnections)
        m_pConnections = std::make_unique<IComposite>();
    if (!m_pProject)
        m_pProject = std::make_unique<MProject>();
}

bool MModel::readDesign(const QString& path)
{
    return m_session.readDesign(path);
}

void MModel::initCanvas()
{
    WDelegate* pDelegate = WDelegate::instance();
    m_pWidgetFactory = std::make_unique<WWidgetFactory>();
    if (m_pInterface) {
        m_pWidgetFactory->setRootItem(m_pInterface->viewItem());
        m_pWidgetFactory->setContext(m_pContext);
        m_pWidgetFactory->setParentItem(this);
    }
    pDelegate->setWidgetFactory(m_pWidgetFactory.get());
    updateGeometry();
    VModeManager::instance();
    UTesselator::instance();
}

bool MModel::setViewProperty(const char* name, const QVariant& value)
{
    if (!m_pInterface)
        return false;
    return m_pInterface->setProperty(name, value);
}

QVariant MModel::viewProperty(const char* name) const
{
    return m_pInterface ? m_pInterface->property(name) : QVariant();
}

QString MModel::canvasSkinName() const
{
    return m_pCanvas ? m_pCanvas->skin() : QString();
}

QString MModel::canvasAccentName() const
{
    return m_pCanvas ? m_pCanvas->accent() : QString();
}

bool MModel::getIsScaleMultiply() const
{
    return m_pCanvas ? m_pCanvas->multiplyScaleFactor() : true;
}

int MModel::loadSkin(const QString& name)
{
    SkinLoader loader;
    loader.setTarget(m_pInterface);
    QString skin = name;
    return loader.load(skin) ? 1 : 0;
}

CControl* MModel::currentPanel() const
{
    return m_navigator.currentPanel();
}

bool MModel::hasBoundControl() const
{
    return m_pPanelRoot && containsBoundControl(m_pPanelRoot.get());
}

// --- Opening and closing ---

bool MModel::openFile(const QString& path)
{
    return m_session.replace(path);
}

bool MModel::loadDesign(const QString& path)
{
    return m_session.loadDesign(path);
}

void MModel::clearDesign()
{
    m_session.clearDesign();
}

void MModel::closeProject()
{
    m_session.close();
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

bool MModel::stepPage(int delta)
{
    return m_navigator.stepPage(delta);
}

bool MModel::onArrow(const QString& command)
{
    return m_navigator.onArrow(command);
}

bool MModel::followRegionLink(const QString& path)
{
    return m_navigator.followRegionLink(path);
}

bool MModel::computeViewScale()
{
    return m_navigator.computeViewScale();
}

bool MModel::updateGeometry()
{
    return m_navigator.updateGeometry();
}

bool MModel::layoutControls()
{
    return m_navigator.layoutControls();
}

void MModel::removeControlFromCurrentPanel(CControl* pControl, bool deleteControl)
{
    CControl* pPanel = currentPanel();
    if (!pPanel)
        return;
    pPanel->removeChild(pControl, deleteControl);
    m_session.markModified();
    if (!hasBoundControl())
        emit enableConnection(false);
    emit canvasSizeChanged();
}

QString MModel::projectSummary() const
{
    return m_pProject ? m_pProject->summary() : QString();
}

bool MModel::onSetupMenuItem(const QString& item)
{
    // First match wins: the names are translated, so only their beginnings
    // are compared.
    if (item.startsWith(tr("IP Address")))
        return showIpAddressDialog(item);
    if (item.startsWith(tr("Network Status")))
        return showNetworkStatusDialog(item);
    if (item.startsWith(tr("Project Information")))
        return showProjectInfoDialog(item);
    if (item.startsWith(tr("About")))
        return showAboutDialog(item);
    if (item.startsWith(tr("Receive")))
        return runReceiveMode();
    if (item.startsWith(tr("Exit"))) {
        exitOnRequest();
        return true;
    }
    if (item.startsWith(tr("Device Status")))
        return openDeviceStatusDashboard();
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
    return IDS_VERSION_TEXT + QStringLiteral("\n\n") + IDS_RIGHTS_NOTICE;
}
