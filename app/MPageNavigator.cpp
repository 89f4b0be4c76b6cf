#include "MPageNavigator.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "UPrompts.h"
#include "UScreenGeometry.h"
#include "WDelegate.h"

namespace {
const QString toneEqName = QStringLiteral("ToneEQ");
}

MPageNavigator::MPageNavigator(MModel& model)
    : m_model(model)
{
}

// --- Scenes and pages ---

void MPageNavigator::forgetPanel()
{
    m_pageScale.forget();
    m_pCurrentPanel = nullptr;
}

bool MPageNavigator::showScene(const QString& name)
{
    CComposite* pPanelRoot = m_model.panelRoot();
    if (!pPanelRoot)
        return false;
    const CControl* pScene = pPanelRoot->getCurrent(CControl::scenesType());
    if (pScene && pScene->name() == name)
        return true;
    const QPointer<CControl> pPrevious = pPanelRoot->getCurrent(CControl::panelsType());
    if (pPrevious)
        pPrevious->setVisible(false);
    if (!pPanelRoot->setCurrent(CControl::scenesType(), name)) {
        // No such scene: the page shown before stays.
        if (pPrevious)
            pPrevious->setVisible(true);
        return false;
    }
    QPointer<CControl>& pCurrent = m_pCurrentPanel;
    pCurrent = pPanelRoot->getCurrent(CControl::panelsType());
    const bool shown = pCurrent != nullptr;
    if (shown) {
        pCurrent->setVisible(true);
        updatePageCount();
        pCurrent->getState();
    } else {
        updatePageCount();
    }
    updateSceneTitle();
    emit m_model.resetQMLFocus();
    return shown;
}

bool MPageNavigator::showSceneAt(int index)
{
    const CComposite* pPanelRoot = m_model.panelRoot();
    const CControl* pScene = pPanelRoot ? pPanelRoot->childAt(index) : nullptr;
    return pScene && showScene(pScene->name());
}

bool MPageNavigator::showPage(int index)
{
    CComposite* pContainer = currentContainer();
    if (!m_model.panelRoot() || !pContainer || index < 0 || index >= pContainer->childCount())
        return false;
    QPointer<CControl>& pCurrent = m_pCurrentPanel;
    pCurrent->setVisible(false);
    pContainer->setCurrentIndex(index);
    pCurrent = pContainer->childAt(index);
    pCurrent->setVisible(true);
    if (pCurrent->name().contains(toneEqName))
        layoutControls();
    m_model.setViewProperty("pageIndex", index);
    pCurrent->getState();
    return true;
}

bool MPageNavigator::stepPage(int delta)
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

bool MPageNavigator::onArrow(const QString& command)
{
    if (command == QLatin1String("leftarrow"))
        return stepPage(-1);
    if (command == QLatin1String("rightarrow"))
        return stepPage(1);
    return false;
}

bool MPageNavigator::followRegionLink(const QString& path)
{
    CComposite* pPanelRoot = m_model.panelRoot();
    if (!pPanelRoot)
        return true;
    pPanelRoot->setVisible(false);
    QString rest = path;
    const bool found = pPanelRoot->selectPath(rest);
    QPointer<CControl>& pCurrent = m_pCurrentPanel;
    if (found) {
        pCurrent = pPanelRoot->getCurrent(CControl::panelsType());
        if (pCurrent) {
            pCurrent->setVisible(true);
            updatePageCount();
            pCurrent->getState();
            updateSceneTitle();
            emit m_model.resetQMLFocus();
        }
    } else {
        if (pCurrent)
            pCurrent->setVisible(true);
        UPrompts::instance()->warning(nullptr, MModel::tr("Warning"),
                                      MModel::tr("Error - No link has been defined for this region.\n\n"
                                                 "Please set a link using the properties panel.")
                                          + path);
    }
    emit m_model.reloadCanvas();
    return found;
}

void MPageNavigator::showOpened(const CComposite* pPanelRoot)
{
    m_pageScale.takePanel(pPanelRoot);
    // Every widget is made visible; only the first scene's page shows.
    m_model.panelRoot()->setVisible(false);
    setCurrentPanelVisible(true);
    // The window takes the file's canvas first: the page is laid out once,
    // at the size it is shown at.
    emit m_model.canvasSizeChanged();
    updateGeometry();
    layoutControls();
    updateSceneMenu();
    updatePageCount();
    updateSceneTitle();
    updateHeaderTitle();
}

void MPageNavigator::showNothing()
{
    m_model.setViewProperty("pageCount", 1);
    m_model.setViewProperty("pageIndex", 0);
    m_model.setViewProperty("sceneTitle", QString());
    updateHeaderTitle();
    updateSceneMenu();
}

void MPageNavigator::setCurrentPanelVisible(bool visible)
{
    CComposite* pPanelRoot = m_model.panelRoot();
    if (!pPanelRoot)
        return;
    CControl* pNode = pPanelRoot->getCurrent(CControl::panelsType());
    if (!pNode)
        pNode = pPanelRoot->getCurrent(CControl::controlsType());
    if (pNode)
        pNode->setVisible(visible);
}

CComposite* MPageNavigator::currentContainer() const
{
    const CControl* pCurrent = m_pCurrentPanel;
    return pCurrent ? qobject_cast<CComposite*>(pCurrent->parentControl()) : nullptr;
}

void MPageNavigator::updatePageCount()
{
    CComposite* pPanelRoot = m_model.panelRoot();
    m_pCurrentPanel = pPanelRoot ? pPanelRoot->getCurrent(CControl::panelsType()) : nullptr;
    const CComposite* pContainer = currentContainer();
    // A scene without pages shows as the empty canvas does.
    m_model.setViewProperty("pageCount", pContainer ? pContainer->childCount() : 1);
    m_model.setViewProperty("pageIndex", pContainer ? pContainer->currentIndex() : 0);
}

void MPageNavigator::updateSceneTitle()
{
    CComposite* pPanelRoot = m_model.panelRoot();
    const CControl* pScene = pPanelRoot ? pPanelRoot->getCurrent(CControl::scenesType()) : nullptr;
    m_model.setViewProperty("sceneTitle", pScene ? pScene->name() : QString());
}

void MPageNavigator::updateHeaderTitle()
{
    if (const MProject* pProject = m_model.project())
        m_model.setViewProperty("headerTitle", pProject->facilityName());
}

void MPageNavigator::updateSceneMenu()
{
    MQmlInterface* pInterface = m_model.qmlInterface();
    if (!pInterface)
        return;
    QStringList names;
    const CComposite* pPanelRoot = m_model.panelRoot();
    if (pPanelRoot && pPanelRoot->type() == CControl::scenesType()) {
        for (int i = 0; i < pPanelRoot->childCount(); ++i)
            names << pPanelRoot->childAt(i)->name();
    }
    pInterface->loadSceneNames(names);
}

// --- Scale and layout ---

bool MPageNavigator::computeViewScale()
{
    const MQmlInterface* pInterface = m_model.qmlInterface();
    if (!pInterface)
        return false;
    // The open panel's own height, as its file gives it: the scale never
    // builds on the one the last file or the last resize left.
    if (!m_pageScale.compute(pInterface->viewItem(), m_model.viewProperty("maxControlHeight").toFloat()))
        return false;
    m_model.setViewProperty("viewScale", m_pageScale.scale());
    return true;
}

bool MPageNavigator::updateGeometry()
{
    if (!m_model.designRoot() || !m_model.qmlInterface() || !computeViewScale())
        return false;
    const CCanvas* pCanvas = m_model.canvas();
    if (WDelegate::exists()) {
        WDelegate* pDelegate = WDelegate::instance();
        if (pCanvas)
            pDelegate->setAspect(pCanvas->aspect());
        pDelegate->setScale(m_pageScale.scale());
    }
    if (CComposite* pPanelRoot = m_model.panelRoot()) {
        const float ratio = UScreenGeometry::primaryScreenRatio();
        const float viewSide = ratio >= 2.0f ? m_pageScale.viewWidth() : m_pageScale.viewHeight();
        pPanelRoot->applyScaleFactor(1.0f, viewSide, m_model.getIsScaleMultiply());
    }
    m_model.setViewProperty("textSize", m_pageScale.textSize());
    m_model.setViewProperty("pixelScale", m_pageScale.scale());
    return true;
}

bool MPageNavigator::layoutControls()
{
    const CCanvas* pCanvas = m_model.canvas();
    const CControl* pCurrent = m_pCurrentPanel;
    const bool centreAll = !pCanvas || pCanvas->horizcenter();
    if (!centreAll && !(pCurrent && pCurrent->name().contains(toneEqName)))
        return false;
    const MQmlInterface* pInterface = m_model.qmlInterface();
    const QObject* pView = pInterface ? pInterface->viewItem() : nullptr;
    CComposite* pPanelRoot = m_model.panelRoot();
    if (!pPanelRoot || !pView)
        return false;
    pPanelRoot->horizCenter(CControl::controlsType(), pView->property("width").toFloat());
    return true;
}
