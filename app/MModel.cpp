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
#include "UPrompts.h"
#include "UScreenGeometry.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WWidgetFactory.h"
#include "coreString.h"
#include "version.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QQuickItem>
#include <QTimer>

namespace {
const QString messageDialogUrl = QStringLiteral("qrc:/qml/objects/QmlMessageDialog.qml");
const QString aboutDialogUrl = QStringLiteral("qrc:/qml/objects/QmlAboutDialog.qml");
const QString toneEqName = QStringLiteral("ToneEQ");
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
    m_pollingTimer.setObjectName("polling");
    m_pollingTimer.setParent(this);
    connect(&m_pollingTimer, &QTimer::timeout, this, &MModel::doPolling);
    connect(&m_deviceStarter, &MDeviceStarter::started, this, &MModel::connectStartedDevices);
    connect(&m_deviceStarter, &MDeviceStarter::finished, this, &MModel::devicesStarted);
}

MModel::~MModel()
{
    m_deviceStarter.cancel();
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
    m_pollingTimer.stop();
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
    return m_pCurrentPanel;
}

bool MModel::hasBoundControl() const
{
    return m_pPanelRoot && containsBoundControl(m_pPanelRoot.get());
}

// --- Opening and closing ---

void MModel::openPanelFile(const QString& path)
{
    m_session.open(path);
}

bool MModel::prepareOpen(const QString& path)
{
    return m_session.prepare(path);
}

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

// The screens' project properties as they are with no file open.
void MModel::resetProjectProperties()
{
    setViewProperty("pageCount", 1);
    setViewProperty("pageIndex", 0);
    setViewProperty("sceneTitle", QString());
    updateHeaderTitle();
    updateSceneMenu();
}

// --- Scenes and pages ---

void MModel::setCurrentPanelVisible(bool visible)
{
    if (!m_pPanelRoot)
        return;
    CControl* pNode = m_pPanelRoot->getCurrent(CControl::panelsType());
    if (!pNode)
        pNode = m_pPanelRoot->getCurrent(CControl::controlsType());
    if (pNode)
        pNode->setVisible(visible);
}

CComposite* MModel::currentContainer() const
{
    return m_pCurrentPanel ? qobject_cast<CComposite*>(m_pCurrentPanel->parentControl()) : nullptr;
}

bool MModel::showScene(const QString& name)
{
    if (!m_pPanelRoot)
        return false;
    const CControl* pScene = m_pPanelRoot->getCurrent(CControl::scenesType());
    if (pScene && pScene->name() == name)
        return true;
    const QPointer<CControl> pPrevious = m_pPanelRoot->getCurrent(CControl::panelsType());
    if (pPrevious)
        pPrevious->setVisible(false);
    if (!m_pPanelRoot->setCurrent(CControl::scenesType(), name)) {
        // No such scene: the page shown before stays.
        if (pPrevious)
            pPrevious->setVisible(true);
        return false;
    }
    m_pCurrentPanel = m_pPanelRoot->getCurrent(CControl::panelsType());
    const bool shown = m_pCurrentPanel != nullptr;
    if (shown) {
        m_pCurrentPanel->setVisible(true);
        updatePageCount();
        m_pCurrentPanel->getState();
    } else {
        updatePageCount();
    }
    updateSceneTitle();
    emit resetQMLFocus();
    return shown;
}

bool MModel::showSceneAt(int index)
{
    const CControl* pScene = m_pPanelRoot ? m_pPanelRoot->childAt(index) : nullptr;
    return pScene && showScene(pScene->name());
}

bool MModel::showPage(int index)
{
    CComposite* pContainer = currentContainer();
    if (!m_pPanelRoot || !pContainer || index < 0 || index >= pContainer->childCount())
        return false;
    m_pCurrentPanel->setVisible(false);
    pContainer->setCurrentIndex(index);
    m_pCurrentPanel = pContainer->childAt(index);
    m_pCurrentPanel->setVisible(true);
    if (m_pCurrentPanel->name().contains(toneEqName))
        layoutControls();
    setViewProperty("pageIndex", index);
    m_pCurrentPanel->getState();
    return true;
}

bool MModel::stepPage(int delta)
{
    const CComposite* pContainer = currentContainer();
    if (!pContainer)
        return false;
    const int count = pContainer->childCount();
    const int target = pContainer->currentIndex() + delta;
    int page = 0;
    if (target < count)
        page = target < 0 ? count - 1 : target;
    return showPage(page);
}

bool MModel::onArrow(const QString& command)
{
    if (command == QLatin1String("leftarrow"))
        return stepPage(-1);
    if (command == QLatin1String("rightarrow"))
        return stepPage(1);
    return false;
}

void MModel::updatePageCount()
{
    m_pCurrentPanel = m_pPanelRoot ? m_pPanelRoot->getCurrent(CControl::panelsType()) : nullptr;
    const CComposite* pContainer = currentContainer();
    // A scene without pages shows as the empty canvas does.
    setViewProperty("pageCount", pContainer ? pContainer->childCount() : 1);
    setViewProperty("pageIndex", pContainer ? pContainer->currentIndex() : 0);
}

void MModel::updateSceneTitle()
{
    const CControl* pScene = m_pPanelRoot ? m_pPanelRoot->getCurrent(CControl::scenesType()) : nullptr;
    setViewProperty("sceneTitle", pScene ? pScene->name() : QString());
}

void MModel::updateHeaderTitle()
{
    if (m_pProject)
        setViewProperty("headerTitle", m_pProject->facilityName());
}

void MModel::updateSceneMenu()
{
    if (!m_pInterface)
        return;
    QStringList names;
    if (m_pPanelRoot && m_pPanelRoot->type() == CControl::scenesType()) {
        for (int i = 0; i < m_pPanelRoot->childCount(); ++i)
            names << m_pPanelRoot->childAt(i)->name();
    }
    m_pInterface->loadSceneNames(names);
}

bool MModel::followRegionLink(const QString& path)
{
    if (!m_pPanelRoot)
        return true;
    m_pPanelRoot->setVisible(false);
    QString rest = path;
    const bool found = m_pPanelRoot->selectPath(rest);
    if (found) {
        m_pCurrentPanel = m_pPanelRoot->getCurrent(CControl::panelsType());
        if (m_pCurrentPanel) {
            m_pCurrentPanel->setVisible(true);
            updatePageCount();
            m_pCurrentPanel->getState();
            updateSceneTitle();
            emit resetQMLFocus();
        }
    } else {
        if (m_pCurrentPanel)
            m_pCurrentPanel->setVisible(true);
        UPrompts::instance()->warning(nullptr, tr("Warning"),
                                      tr("Error - No link has been defined for this region.\n\n"
                                         "Please set a link using the properties panel.")
                                          + path);
    }
    emit reloadCanvas();
    return found;
}

void MModel::removeControlFromCurrentPanel(CControl* pControl, bool deleteControl)
{
    if (!m_pCurrentPanel)
        return;
    m_pCurrentPanel->removeChild(pControl, deleteControl);
    m_modified = true;
    if (!hasBoundControl())
        emit enableConnection(false);
    emit canvasSizeChanged();
}

// --- Scale and layout ---

bool MModel::computeViewScale()
{
    if (!m_pInterface)
        return false;
    // The open panel's own height, as its file gives it: the scale never
    // builds on the one the last file or the last resize left.
    if (!m_pageScale.compute(m_pInterface->viewItem(), viewProperty("maxControlHeight").toFloat()))
        return false;
    setViewProperty("viewScale", m_pageScale.scale());
    return true;
}

bool MModel::updateGeometry()
{
    if (!m_pDesignRoot || !m_pInterface || !computeViewScale())
        return false;
    if (WDelegate::exists()) {
        WDelegate* pDelegate = WDelegate::instance();
        if (m_pCanvas)
            pDelegate->setAspect(m_pCanvas->aspect());
        pDelegate->setScale(m_pageScale.scale());
    }
    if (m_pPanelRoot) {
        const float ratio = UScreenGeometry::primaryScreenRatio();
        m_pPanelRoot->applyScaleFactor(1.0f, ratio >= 2.0f ? m_pageScale.viewWidth() : m_pageScale.viewHeight(), getIsScaleMultiply());
    }
    setViewProperty("textSize", m_pageScale.textSize());
    setViewProperty("pixelScale", m_pageScale.scale());
    return true;
}

bool MModel::layoutControls()
{
    const bool centreAll = !m_pCanvas || m_pCanvas->horizcenter();
    if (!centreAll && !(m_pCurrentPanel && m_pCurrentPanel->name().contains(toneEqName)))
        return false;
    const QObject* pView = m_pInterface ? m_pInterface->viewItem() : nullptr;
    if (!m_pPanelRoot || !pView)
        return false;
    m_pPanelRoot->horizCenter(CControl::controlsType(), pView->property("width").toFloat());
    return true;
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
