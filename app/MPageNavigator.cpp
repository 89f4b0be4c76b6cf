/*
 * Shows the scenes and pages of the session's panel tree in the shell view: switching scenes,
 * stepping through the pages of the current container, and following region links. After each
 * change it pushes page count, page index, scene title, header title and scene menu to the view as
 * properties. The guarded pointer m_pCurrentPanel is the shared state: most methods reset it from
 * the panel root's current panel, and currentContainer takes the page list from its parent. The
 * scale part computes the view scale through m_pageScale and hands it to the delegate and the
 * panel tree. showOpened takes a newly opened panel into the page scale before laying anything
 * out.
 */
#include "MPageNavigator.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "MProject.h"
#include "MSession.h"
#include "MShellView.h"
#include "UPrompts.h"
#include "UScreenGeometry.h"
#include "WDelegate.h"

namespace {
// A page whose name contains this text is re-centred when shown, even on a canvas that does not
// centre.
const QString toneEqName = QStringLiteral("ToneEQ");
}

MPageNavigator::MPageNavigator(const MSession& session, MShellView& view)
    : m_session(session)
    , m_view(view)
{
}

// --- Scenes and pages ---

void MPageNavigator::forgetPanel()
{
    // Clears both pieces of per-panel state together.
    m_pageScale.forget();
    m_pCurrentPanel = nullptr;
}

bool MPageNavigator::showScene(const QString& name)
{
    CComposite* pPanelRoot = m_session.panelRoot();
    if (!pPanelRoot)
        return false;
    const CControl* pScene = pPanelRoot->getCurrent(CControl::scenesType());
    // Asking for the scene already shown returns true without hiding or refreshing its page.
    if (pScene && pScene->name() == name)
        return true;
    // Guarded, so a page deleted during the switch reads as null instead of dangling.
    const QPointer<CControl> pPrevious = pPanelRoot->getCurrent(CControl::panelsType());
    if (pPrevious)
        pPrevious->setVisible(false);
    if (!pPanelRoot->setCurrent(CControl::scenesType(), name)) {
        // No such scene: the page shown before stays.
        if (pPrevious)
            pPrevious->setVisible(true);
        return false;
    }
    // Writes through to m_pCurrentPanel; updatePageCount below reads it again from the root.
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
    emit resetQMLFocus();
    return shown;
}

bool MPageNavigator::showSceneAt(int index)
{
    const CComposite* pPanelRoot = m_session.panelRoot();
    const CControl* pScene = pPanelRoot ? pPanelRoot->childAt(index) : nullptr;
    // A missing root or no child at that position returns false; the scene is then shown by its
    // name.
    return pScene && showScene(pScene->name());
}

bool MPageNavigator::showPage(int index)
{
    CComposite* pContainer = currentContainer();
    // A non-null container implies a non-null current panel, so the dereference below is on a live
    // page.
    if (!m_session.panelRoot() || !pContainer || index < 0 || index >= pContainer->childCount())
        return false;
    QPointer<CControl>& pCurrent = m_pCurrentPanel;
    pCurrent->setVisible(false);
    pContainer->setCurrentIndex(index);
    // The new page is taken from the container by index, not from the root's current panel.
    pCurrent = pContainer->childAt(index);
    pCurrent->setVisible(true);
    if (pCurrent->name().contains(toneEqName))
        layoutControls();
    m_view.setViewProperty("pageIndex", index);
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
    // Wraps at both ends: with 3 pages, index 2 + 1 = 3 is not below 3 and gives page 0; index 0 -
    // 1 = -1 gives page 2.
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
    CComposite* pPanelRoot = m_session.panelRoot();
    // With no panel root, true is returned and no warning is shown.
    if (!pPanelRoot)
        return true;
    pPanelRoot->setVisible(false);
    // The path is followed on a copy, so the warning shows the path as given.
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
            emit resetQMLFocus();
        }
    } else {
        // On a miss the page shown before is shown again.
        if (pCurrent)
            pCurrent->setVisible(true);
        UPrompts::instance()->warning(nullptr, tr("Warning"),
                                      tr("Error - No link has been defined for this region.\n\n"
                                                 "Please set a link using the properties panel.")
                                          + path);
    }
    // The canvas reloads whether or not the link was found.
    emit reloadCanvas();
    return found;
}

void MPageNavigator::showOpened(const CComposite* pPanelRoot)
{
    // The new panel goes into the page scale first, so the scale computed below comes from this
    // file.
    m_pageScale.takePanel(pPanelRoot);
    // Every widget is made visible; only the first scene's page shows.
    m_session.panelRoot()->setVisible(false);
    setCurrentPanelVisible(true);
    // The window takes the file's canvas first: the page is laid out once,
    // at the size it is shown at.
    emit canvasSizeChanged();
    // The scale is applied before layoutControls centres by the view's width.
    updateGeometry();
    layoutControls();
    updateSceneMenu();
    updatePageCount();
    updateSceneTitle();
    updateHeaderTitle();
}

void MPageNavigator::showNothing()
{
    // These are the same values a scene without pages shows.
    m_view.setViewProperty("pageCount", 1);
    m_view.setViewProperty("pageIndex", 0);
    m_view.setViewProperty("sceneTitle", QString());
    updateHeaderTitle();
    updateSceneMenu();
}

void MPageNavigator::setCurrentPanelVisible(bool visible)
{
    CComposite* pPanelRoot = m_session.panelRoot();
    if (!pPanelRoot)
        return;
    CControl* pNode = pPanelRoot->getCurrent(CControl::panelsType());
    // Falls back to the current control when the root has no current panel.
    if (!pNode)
        pNode = pPanelRoot->getCurrent(CControl::controlsType());
    if (pNode)
        pNode->setVisible(visible);
}

CComposite* MPageNavigator::currentContainer() const
{
    const CControl* pCurrent = m_pCurrentPanel;
    // The page list is the current panel's parent. It is null when there is no current panel or
    // that parent is not a composite.
    return pCurrent ? qobject_cast<CComposite*>(pCurrent->parentControl()) : nullptr;
}

void MPageNavigator::updatePageCount()
{
    CComposite* pPanelRoot = m_session.panelRoot();
    // Resets m_pCurrentPanel from the root each time, so afterwards it matches the root's current
    // panel.
    m_pCurrentPanel = pPanelRoot ? pPanelRoot->getCurrent(CControl::panelsType()) : nullptr;
    const CComposite* pContainer = currentContainer();
    // A scene without pages shows as the empty canvas does.
    m_view.setViewProperty("pageCount", pContainer ? pContainer->childCount() : 1);
    m_view.setViewProperty("pageIndex", pContainer ? pContainer->currentIndex() : 0);
}

void MPageNavigator::updateSceneTitle()
{
    CComposite* pPanelRoot = m_session.panelRoot();
    const CControl* pScene = pPanelRoot ? pPanelRoot->getCurrent(CControl::scenesType()) : nullptr;
    m_view.setViewProperty("sceneTitle", pScene ? pScene->name() : QString());
}

void MPageNavigator::updateHeaderTitle()
{
    if (const MProject* pProject = m_session.project())
        m_view.setViewProperty("headerTitle", pProject->facilityName());
}

void MPageNavigator::updateSceneMenu()
{
    if (!m_view.hasBridge())
        return;
    QStringList names;
    const CComposite* pPanelRoot = m_session.panelRoot();
    // Only a root whose own type is the scenes type lists its children; any other root gives an
    // empty menu.
    if (pPanelRoot && pPanelRoot->type() == CControl::scenesType()) {
        for (int i = 0; i < pPanelRoot->childCount(); ++i)
            names << pPanelRoot->childAt(i)->name();
    }
    m_view.showSceneNames(names);
}

// --- Scale and layout ---

bool MPageNavigator::computeViewScale()
{
    if (!m_view.hasBridge())
        return false;
    // The open panel's own height, as its file gives it: the scale never
    // builds on the one the last file or the last resize left.
    if (!m_pageScale.compute(m_view.viewItem(), m_view.viewProperty("maxControlHeight").toFloat()))
        return false;
    // Reached only when compute succeeds; on failure the view keeps its old viewScale.
    m_view.setViewProperty("viewScale", m_pageScale.scale());
    return true;
}

bool MPageNavigator::updateGeometry()
{
    // Returns before touching the delegate or the panels if the scale cannot be computed.
    if (!m_session.designRoot() || !m_view.hasBridge() || !computeViewScale())
        return false;
    const CCanvas* pCanvas = m_view.canvas();
    if (WDelegate::exists()) {
        WDelegate* pDelegate = WDelegate::instance();
        if (pCanvas)
            pDelegate->setAspect(pCanvas->aspect());
        pDelegate->setScale(m_pageScale.scale());
    }
    if (CComposite* pPanelRoot = m_session.panelRoot()) {
        const float ratio = UScreenGeometry::primaryScreenRatio();
        // A primary-screen ratio of 2.0 or above takes the view's width as the reference side;
        // below it, for example 1.78, the height is used.
        const float viewSide = ratio >= 2.0f ? m_pageScale.viewWidth() : m_pageScale.viewHeight();
        pPanelRoot->applyScaleFactor(1.0f, viewSide, multipliesScale());
    }
    m_view.setViewProperty("textSize", m_pageScale.textSize());
    m_view.setViewProperty("pixelScale", m_pageScale.scale());
    return true;
}

// A canvas not set yet multiplies, as the program starts.
bool MPageNavigator::multipliesScale() const
{
    const CCanvas* pCanvas = m_view.canvas();
    return pCanvas ? pCanvas->multiplyScaleFactor() : true;
}

bool MPageNavigator::layoutControls()
{
    const CCanvas* pCanvas = m_view.canvas();
    const CControl* pCurrent = m_pCurrentPanel;
    // Centres when the canvas asks for it or when there is no canvas; otherwise only a ToneEQ page
    // is centred.
    const bool centreAll = !pCanvas || pCanvas->horizcenter();
    if (!centreAll && !(pCurrent && pCurrent->name().contains(toneEqName)))
        return false;
    const QObject* pView = m_view.viewItem();
    CComposite* pPanelRoot = m_session.panelRoot();
    if (!pPanelRoot || !pView)
        return false;
    // Centres the controls by the view item's width property.
    pPanelRoot->horizCenter(CControl::controlsType(), pView->property("width").toFloat());
    return true;
}
