/*
 * Holds an ordered list of child controls, which it owns and deletes, and passes most operations
 * down to them. These include binding, visibility, moves, the model, searches by id, name or type,
 * and path navigation, where m_currentIndex records the child last chosen. loadDevice parses a
 * panel file through XControlHandler, appending new controls, then binds them and links transforms
 * in two passes; if parsing fails, whatever was appended is removed. Polling walks the children in
 * a sweep stepped by a single-shot timer, reaching at most one child that asks its device per
 * step. Layout code unites child bounds, scales a panel to a size and centres custom panels across
 * the canvas width.
 */
#include "CComposite.h"

#include "CCanvas.h"
#include "CControlWidget.h"
#include "MModelServices.h"
#include "SraLog.h"
#include "UPrompts.h"
#include "UScreenGeometry.h"
#include "WDelegate.h"
#include "XControlHandler.h"
#include "XmlHandler.h"
#include "coreString.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <utility>

namespace {
const QString boundsType = QStringLiteral("bounds");
const QString dropSiteType = QStringLiteral("dropsite");
const QString panelKindName = QStringLiteral("Panel");
// Spacing in milliseconds between two device requests of one sweep.
constexpr int pollSpacingMs = 5;

bool isRoomComboType(const QString& type)
{
    // Both room selector type names match regardless of case.
    return type.compare(QLatin1String("ComboSelector"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("ActiveRoomCombo"), Qt::CaseInsensitive) == 0;
}

void reportFailure(const QString& text)
{
    qCWarning(lcDocument).noquote() << text;
    // The failure is both logged and shown to the user over the main window.
    UPrompts::instance()->warning(WDelegate::instance()->mainWindow(), IDS_PANEL_OPEN_ERROR_TITLE, text);
}
} // namespace

CComposite::CComposite()
{
    setType(QStringLiteral("Composite"));
    // Single shot: each step of a sweep is armed explicitly by pollNextChild, only while children
    // remain.
    m_pollTimer.setInterval(pollSpacingMs);
    m_pollTimer.setSingleShot(true);
    connect(&m_pollTimer, &QTimer::timeout, this, &CComposite::onGetStateTimerTimeout);
}

CComposite::~CComposite()
{
    // The children are owned, so they are deleted with the composite.
    clearAll();
}

void CComposite::childDestroyed(CControl* pChild)
{
    // removeAll drops every copy of the pointer, so later loops never reach a child that is being
    // destroyed.
    m_children.removeAll(pChild);
}

// --- Children ---

void CComposite::addChild(CControl* pChild)
{
    if (!pChild)
        return;
    // An added child gets this composite as its parent, retains its transform, and refuses drops
    // while it is inside.
    pChild->setParentControl(this);
    pChild->retainTransform();
    m_children.append(pChild);
    pChild->enableDrop(false);
}

void CComposite::removeChild(CControl* pChild, bool deleteChild)
{
    // A pointer not in the list is ignored.
    if (!pChild || !m_children.removeOne(pChild))
        return;
    // The positions after the removed child shift, so the current index goes back to the first
    // child.
    m_currentIndex = 0;
    pChild->enableDrop(true);
    if (!deleteChild) {
        // A child that is kept releases the transform retained in addChild and is no longer owned
        // here.
        pChild->releaseTransform();
        return;
    }
    pChild->clearWidgets();
    // deleteLater lets the child live until control returns to the event loop.
    pChild->deleteLater();
}

void CComposite::clearAll()
{
    // Taken out first, so that a dying child finds itself in no list.
    const QList<CControl*> children = std::exchange(m_children, {});
    for (CControl* pChild : children) {
        // Each child empties its own subtree before it is deleted.
        pChild->clearAll();
        delete pChild;
    }
}

void CComposite::removeChildrenFrom(int index)
{
    // Children are removed from the end down to index, so an index of 0 or below empties the list.
    while (m_children.size() > index) {
        CControl* pChild = m_children.takeLast();
        pChild->clearAll();
        delete pChild;
    }
    m_currentIndex = 0;
    // The poll index is reset so that a running sweep cannot point past the shortened list.
    m_pollIndex = 0;
}

int CComposite::indexOf(const CControl* pChild) const
{
    return m_children.indexOf(const_cast<CControl*>(pChild));
}

CControl* CComposite::childAt(int index) const
{
    // An index out of range gives null.
    return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
}

bool CComposite::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_children.size())
        return false;
    m_currentIndex = index;
    return true;
}

bool CComposite::contains(const CControl* pControl) const
{
    return indexOf(pControl) >= 0;
}

void CComposite::setPanelKind(const QString& kind)
{
    // Only a composite of the controls type takes a panel kind; others ignore the call.
    if (type() != controlsType())
        return;
    // An unknown non-empty kind leaves the current kind unchanged.
    if (kind == QLatin1String("complete"))
        m_panelKind = CompletePanel;
    else if (kind == QLatin1String("template"))
        m_panelKind = TemplatePanel;
    else if (kind == QLatin1String("custom"))
        m_panelKind = CustomPanel;
    else if (kind.isEmpty())
        m_panelKind = findWidgetByType(dropSiteType) ? TemplatePanel
            : m_children.size() == 1                  ? CustomPanel
                                                      : CompletePanel;
}

// --- Passed on to the children ---

void CComposite::bind()
{
    for (CControl* pChild : std::as_const(m_children))
        pChild->bind();
}

void CComposite::clearWidgets()
{
    for (CControl* pChild : std::as_const(m_children))
        pChild->clearWidgets();
}

void CComposite::setVisible(bool visible)
{
    for (CControl* pChild : std::as_const(m_children))
        pChild->setVisible(visible);
}

void CComposite::moveBy(const QPointF& offset)
{
    for (CControl* pChild : std::as_const(m_children))
        pChild->moveBy(offset);
}

void CComposite::linkTransform(int mode)
{
    for (CControl* pChild : std::as_const(m_children))
        pChild->linkTransform(mode);
}

void CComposite::setModel(MModelServices* pModel)
{
    CControl::setModel(pModel);
    for (CControl* pChild : std::as_const(m_children))
        pChild->setModel(pModel);
}

int CComposite::countBound() const
{
    int count = 0;
    for (const CControl* pChild : m_children)
        count += pChild->countBound();
    return count;
}

CControlWidget* CComposite::findWidgetById(int id) const
{
    // Depth first in child order; the first match wins.
    for (const CControl* pChild : m_children) {
        if (CControlWidget* pWidget = pChild->findWidgetById(id))
            return pWidget;
    }
    return nullptr;
}

CControlWidget* CComposite::findWidgetByType(const QString& type) const
{
    for (const CControl* pChild : m_children) {
        if (CControlWidget* pWidget = pChild->findWidgetByType(type))
            return pWidget;
    }
    return nullptr;
}

CControl* CComposite::findControlByName(const QString& name)
{
    for (CControl* pChild : std::as_const(m_children)) {
        if (CControl* pFound = pChild->findControlByName(name))
            return pFound;
    }
    return nullptr;
}

CControl* CComposite::findControlById(quint32 id)
{
    for (CControl* pChild : std::as_const(m_children)) {
        if (CControl* pFound = pChild->findControlById(id))
            return pFound;
    }
    return nullptr;
}

QString CComposite::getToolTip() const
{
    // Only a composite with exactly one child has a tip: a "Fader" child with tip "Gain" gives
    // "Fader : Gain", and with no tip just "Fader".
    if (m_children.size() != 1)
        return QString();
    const CControl* pChild = m_children.first();
    const QString tip = pChild->getToolTip();
    return tip.isEmpty() ? pChild->type() : pChild->type() + QStringLiteral(" : ") + tip;
}

// --- Navigation ---

CControl* CComposite::getCurrent(const QString& type)
{
    CControl* pCurrent = childAt(m_currentIndex);
    // If this composite is of the requested type, its current child is the answer. Otherwise the
    // question goes to the current child; an index out of range gives null.
    if (!pCurrent || this->type() == type)
        return pCurrent;
    return pCurrent->getCurrent(type);
}

bool CComposite::setCurrent(const QString& type, const QString& name)
{
    // When the type matches, the first direct child with that name becomes current. If none
    // matches, the search continues into each child in order.
    if (this->type() == type) {
        for (int i = 0; i < m_children.size(); ++i) {
            if (m_children.at(i)->name() == name) {
                m_currentIndex = i;
                return true;
            }
        }
    }
    for (CControl* pChild : std::as_const(m_children)) {
        if (pChild->setCurrent(type, name))
            return true;
    }
    return false;
}

bool CComposite::selectPath(QString& path)
{
    // The base part must accept the path first; an empty rest afterwards means this composite
    // itself is the target.
    if (!CControl::selectPath(path))
        return false;
    if (path.isEmpty())
        return true;
    // Each child tries the rest of the path afresh: a child that matched
    // part of it and then failed leaves nothing behind for the next one.
    for (int i = 0; i < m_children.size(); ++i) {
        QString rest = path;
        if (m_children.at(i)->selectPath(rest)) {
            // Only a successful child's remaining path is passed back, and that child becomes
            // current.
            path = rest;
            m_currentIndex = i;
            return true;
        }
    }
    return false;
}

QString CComposite::getPath(const CControl* pTarget) const
{
    if (pTarget == this)
        return name();
    // Paths are joined with backslashes, and the root writes "..". A composite B inside a
    // composite A under the root gives "..\A\B".
    const QString ownName = parentControl() ? name() : QStringLiteral("..");
    for (const CControl* pChild : m_children) {
        const QString below = pChild->getPath(pTarget);
        if (!below.isEmpty())
            return ownName + QLatin1Char('\\') + below;
    }
    return QString();
}

// --- Poll sweep ---

bool CComposite::getState()
{
    // With polling off, the call reports success without polling anything.
    if (!m_pollingEnabled)
        return true;
    // A tick during a sweep continues it; any other index starts afresh.
    if (m_pollIndex <= 0 || m_pollIndex >= m_children.size())
        m_pollIndex = 0;
    // An empty composite has nothing to poll.
    if (m_children.isEmpty())
        return true;
    pollNextChild();
    return true;
}

void CComposite::onGetStateTimerTimeout()
{
    // Past the end the sweep is over; the index goes back to 0 so the next getState starts afresh.
    if (m_pollIndex >= m_children.size()) {
        m_pollIndex = 0;
        return;
    }
    // A sweep paused by turning polling off keeps its index, so a later getState with polling on
    // resumes it.
    if (!m_pollingEnabled)
        return;
    pollNextChild();
}

// Polls children up to and including the next one that asks its device
// for something; the children in between only count down to their next
// poll. The timer then runs only to space two requests, and a sweep with
// nothing due never arms it.
void CComposite::pollNextChild()
{
    bool asked = false;
    // For children A (not due), B (asks), C (not due) and D (asks), the first step polls A, B and
    // C and stops at D with index 3. The timer tick then polls D.
    while (m_pollIndex < m_children.size()) {
        CControl* pChild = m_children.at(m_pollIndex);
        // A null entry ends the step without arming the timer.
        if (!pChild)
            return;
        const bool asks = pChild->pollDueNext();
        if (asks && asked)
            break;
        pChild->getState();
        ++m_pollIndex;
        asked = asked || asks;
    }
    // The timer is armed only while children remain.
    if (m_pollIndex < m_children.size())
        m_pollTimer.start();
}

// --- Layout ---

QRectF CComposite::boundingRect() const
{
    // A child with a "bounds" widget alone defines the rectangle, from its QML item's x, y, width
    // and height. Without an item the rectangle is empty.
    if (const CControlWidget* pBounds = findWidgetByType(boundsType)) {
        const QObject* pItem = pBounds->qmlItem();
        if (!pItem)
            return QRectF();
        return QRectF(pItem->property("x").toDouble(), pItem->property("y").toDouble(),
                      pItem->property("width").toDouble(), pItem->property("height").toDouble());
    }
    QRectF bounds;
    for (const CControl* pChild : m_children)
        bounds |= pChild->boundingRect();
    return bounds;
}

void CComposite::applyScaleFactor(float factor, float size, bool scaleX)
{
    // A composite of kind "Panel" fits itself to the size instead of passing the given factor on.
    if (kind() == panelKindName) {
        scalePanel(size, scaleX);
        return;
    }
    for (CControl* pChild : std::as_const(m_children))
        pChild->applyScaleFactor(factor, size, scaleX);
}

void CComposite::scalePanel(float size, bool scaleX)
{
    const QRectF bounds = boundingRect();
    const float ratio = UScreenGeometry::primaryScreenRatio();
    // A screen ratio of 2 or more fits the width, otherwise the height. Height 400 and size 800
    // give a factor of 2 for every child.
    const float fitted = ratio >= 2.0f ? float(bounds.width()) : float(bounds.height());
    // A panel without extent in that direction has nothing to fit.
    if (!(fitted > 0.0f))
        return;
    const float factor = size / fitted;
    for (CControl* pChild : std::as_const(m_children))
        pChild->applyScaleFactor(factor, size, scaleX);
}

bool CComposite::horizCenter(const QString& type, float width)
{
    // Rejects zero, negative and NaN widths. True is returned only when a custom panel handled the
    // centring itself.
    if (!(width > 0.0f))
        return false;
    if (m_panelKind == CustomPanel) {
        centreCustomPanel(width);
        return true;
    }
    // Children are asked only when the base part did not centre for this type.
    if (!CControl::horizCenter(type, width)) {
        for (CControl* pChild : std::as_const(m_children))
            pChild->horizCenter(type, width);
    }
    return false;
}

void CComposite::centreCustomPanel(float width)
{
    MModelServices* pModel = model();
    const CCanvas* pCanvas = pModel ? pModel->canvas() : nullptr;
    // Centring happens only when the canvas asks for horizontal centring.
    if (!pCanvas || !pCanvas->horizcenter())
        return;
    const QRectF bounds = centringRect();
    qreal dx = 0.0;
    if (bounds.width() > 0 && bounds.height() > 0)
        dx = (width - (bounds.width() + bounds.x()) - bounds.x()) * 0.5;
    moveBy(QPointF(dx, 0.0));
}

QRectF CComposite::centringRect() const
{
    QRectF bounds;
    QList<const CControl*> heldBack;
    for (const CControl* pChild : m_children) {
        // A child holding a "bounds" widget counts only when it is a Dialer.
        if (pChild->findWidgetByType(boundsType)) {
            if (pChild->type().compare(QLatin1String("Dialer"), Qt::CaseInsensitive) == 0)
                bounds |= pChild->boundingRect();
        } else if (isRoomComboType(pChild->type())) {
            heldBack << pChild;
        } else {
            bounds |= pChild->boundingRect();
        }
    }
    // The room selectors widen the rectangle only vertically.
    for (const CControl* pChild : std::as_const(heldBack)) {
        const qreal left = bounds.x();
        const qreal width = bounds.width();
        bounds |= pChild->boundingRect();
        bounds.setLeft(left);
        bounds.setWidth(width);
    }
    return bounds;
}

// --- Loading ---

bool CComposite::loadProject(const QString& path, HNode* pDesignRoot, MModelServices* pModel)
{
    // The model is set on the composite alone first so that loadDevice finds it. Afterwards
    // setModel passes it on to every child, new ones included.
    CControl::setModel(pModel);
    const bool loaded = loadFile(pDesignRoot, path);
    setModel(pModel);
    return loaded;
}

bool CComposite::loadFile(HNode* pDesignRoot, const QString& path)
{
    // The panel path is recorded before opening, even if the file then cannot be opened.
    WDelegate::instance()->setPanelPath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportFailure(IDS_PANEL_FILE_UNREADABLE + QDir::toNativeSeparators(path) + QStringLiteral("\n\n")
                      + file.errorString());
        return false;
    }
    return loadDevice(pDesignRoot, file, QDir::toNativeSeparators(path));
}

bool CComposite::loadDevice(HNode* pDesignRoot, QIODevice& device, const QString& name)
{
    MModelServices* pModel = model();
    if (!pModel) {
        qCWarning(lcDocument).noquote() << "Panel file not read, the panel has no model:" << name;
        return false;
    }
    // Children present before this load are left untouched, whatever the outcome.
    const int firstNew = m_children.size();
    QElapsedTimer clock;
    clock.start();
    // Both timings are cleared first, so a failed load leaves them at zero.
    m_lastReadNs = 0;
    m_lastBindNs = 0;
    XControlHandler handler;
    handler.setRootComposite(this);
    handler.setDesignRoot(pDesignRoot);
    handler.setProject(pModel->project());
    handler.setCanvas(pModel->canvas());
    if (!XmlHandler::parse(device, handler)) {
        // Nothing of a file that could not be read stays: no control half
        // read, none bound, no node made for it.
        removeChildrenFrom(firstNew);
        handler.deleteCreatedNodes();
        reportFailure(IDS_PANEL_FILE_DAMAGED + name
                      + QString(IDS_DESIGN_ERROR_AT)
                            .arg(handler.parseErrorLine())
                            .arg(handler.parseErrorColumn())
                            .arg(handler.parseErrorMessage()));
        return false;
    }
    // Time spent reading, in nanoseconds.
    m_lastReadNs = clock.nsecsElapsed();
    clock.restart();
    // Only the newly appended children are bound.
    for (int i = firstNew; i < m_children.size(); ++i)
        m_children.at(i)->bind();
    // Runs over all children, earlier ones too, with mode 0 finished for every child before mode 1
    // starts.
    for (int mode : { 0, 1 })
        linkTransform(mode);
    m_lastBindNs = clock.nsecsElapsed();
    return true;
}
