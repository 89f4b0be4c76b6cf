/*
 * Implements a panel control from reading to teardown. While the panel file is read,
 * parseWidgetSetting and finishWidget build the widget list. bind links each widget to other
 * widgets, to child controls found through the parent, to a transform, and to the bound node's
 * protocol, then polls once. The transform is either made by ensureTransform or shared through the
 * TTransformFactory registry. m_transformUses pairs retainTransform with releaseTransform, and
 * letGoOfTransform gives back whatever uses remain, passing the registry entry to a holder that
 * stays. The tree queries here answer only for this control itself.
 */
#include "CControl.h"

#include "CControlWidget.h"
#include "CControlWidgetFactory.h"
#include "HNode.h"
#include "MModelServices.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"
#include "TTransformFactory.h"
#include "WDelegate.h"

#include <QDebug>
#include <QRectF>

#include <algorithm>

namespace {
// Widget links below this value name a widget of the same control, above it
// one of the parent control; this value itself names none.
constexpr quint32 parentLinkBase = 32768;

// The widget type enableDrop looks for in the host control, to switch that widget's "enableDrop"
// QML property.
const QString dropSiteType = QStringLiteral("dropsite");
} // namespace

// Each control takes the delegate's next control id; setId can replace it afterwards.
CControl::CControl()
    : m_id(WDelegate::instance()->nextControlId())
{
    // The attributes know their owner, so letGoOfTransform can get from a remaining holder
    // (holders().last()->owner()) back to its control.
    m_attributes.setOwner(this);
}

CControl::~CControl()
{
    // This runs before the registry loop, while this control may still be registered, so it can
    // hand the entry on to another holder.
    letGoOfTransform();
    // Every entry goes, so that no later transform set-up reads this control.
    while (TTransformFactory::isRegistered(this))
        TTransformFactory::unregisterControl(this);
    // Widgets whose item is already gone read as null, and removeWidget returns on null.
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets))
        removeWidget(pWidget);
    // A widget still being read is not yet in m_widgets; this check keeps it from being scheduled
    // for deletion twice.
    if (!m_widgets.contains(m_pWidgetBeingRead))
        removeWidget(m_pWidgetBeingRead);
    // The bound node belongs to the design tree, never to the control.
    if (CControl* pParent = m_pParentControl)
        pParent->childDestroyed(this);
}

void CControl::letGoOfTransform()
{
    // A local copy is kept because m_pTransform is cleared before removeHolder and the registry
    // calls that still need the pointer.
    TTransform* pTransform = m_pTransform;
    if (!pTransform)
        return;
    // Read before anything changes: only a registered control has to pass its entry on to an heir.
    const bool registered = TTransformFactory::isRegistered(this);
    // Example: a control that ensureTransform counted once and retainTransform counted once
    // releases twice here, leaving m_transformUses at 0.
    for (; m_transformUses > 0; --m_transformUses)
        pTransform->release();
    m_pTransform = nullptr;
    // When removeHolder answers true the transform is deleted later from the event loop, not at
    // once.
    if (pTransform->removeHolder(&m_attributes)) {
        pTransform->deleteLater();
        return;
    }
    // Controls bound later still find the transform to share through one
    // of the controls that keep it.
    if (registered) {
        TTransformFactory::unregisterControl(this);
        // The heir is the owner of the last remaining holder; a null owner leaves the transform
        // with no registered control.
        if (CControl* pHeir = pTransform->holders().last()->owner())
            TTransformFactory::registerControl(pHeir);
    }
}

// A plain control has no children to forget; composites override this.
void CControl::childDestroyed(CControl*) {}

// --- Binding ---

void CControl::bind()
{
    // Same-control links come first, then links to the parent's widgets, then child controls, then
    // the transform. This is the order CControlWidget documents for binding.
    linkWidgetsThrough(*this, false);
    if (const CControl* pParent = m_pParentControl)
        linkWidgetsThrough(*pParent, true);
    attachChildControls();
    ensureTransform();
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (!pWidget)
            continue;
        // m_pTransform is still null when the attributes name no transform or the factory made
        // none, and the widgets are then given null.
        pWidget->setTransform(m_pTransform);
        pWidget->setAttributes(&m_attributes);
    }
    // Without a bound node the widgets get no protocol here.
    if (HNode* pNode = boundNode()) {
        for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
            if (pWidget)
                pWidget->setProtocol(pNode->protocol());
        }
    }
    // One poll is made before the widgets refresh their shown values.
    getState();
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (pWidget)
            pWidget->updateValue();
    }
}

void CControl::linkWidgetsThrough(const CControl& source, bool parentLinks)
{
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (!pWidget || pWidget->id() == 0)
            continue;
        // Compared unsigned: a negative link is above the base.
        const quint32 link = quint32(pWidget->link());
        // Example: in the own pass, link 5 (below 32768) is looked up here and 40000 is skipped.
        // In the parent pass, 40000 is looked up and 5 and 32768 are skipped. A link of -1 reads
        // as 4294967295, so only the parent pass takes it.
        if (parentLinks ? link <= parentLinkBase : link >= parentLinkBase)
            continue;
        // The raw link value is looked up, with no base taken off.
        CControlWidget* pLinked = source.findWidgetById(pWidget->link());
        // A widget is never linked to itself.
        if (pLinked && pLinked != pWidget)
            pWidget->setLinkedWidget(pLinked);
    }
}

void CControl::attachChildControls()
{
    CControl* pParent = m_pParentControl;
    if (!pParent)
        return;
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (!pWidget || pWidget->id() == 0)
            continue;
        // A widget whose id matches a control the parent's findControlById finds is given that
        // control.
        if (CControl* pChild = pParent->findControlById(quint32(pWidget->id())))
            pWidget->setChildControl(pChild);
    }
}

void CControl::ensureTransform()
{
    // bind can run again without adding uses, because an existing transform stops this at once.
    // Attributes that name no transform stop it as well.
    if (m_pTransform || m_attributes.transform().isEmpty())
        return;
    TTransform* pShared = findSharedTransform();
    HNode* pNode = boundNode();
    // Example: no registered match means an own transform. A match whose node counts its settings
    // also means an own transform. A match on a node that does not count them means sharing.
    const bool ownTransform = !pShared || (pNode && pNode->countsSet());
    TTransform* pTransform = ownTransform ? TTransformFactory().create(m_attributes.transform()) : pShared;
    if (!pTransform)
        return;
    m_pTransform = pTransform;
    // Owner and sharer alike add one use and one holder; letGoOfTransform gives back both.
    pTransform->retain();
    ++m_transformUses;
    pTransform->addHolder(&m_attributes);
    // A shared transform follows the attributes of the control bound last.
    pTransform->setAttributes(&m_attributes);
    pTransform->setNode(pNode);
    pTransform->configure();
    // Only a control that made its transform registers, so later controls find that maker.
    if (ownTransform)
        TTransformFactory::registerControl(this);
}

TTransform* CControl::findSharedTransform() const
{
    // The registry is searched by bound node, name and type; a null node is passed as it is.
    const CControl* pOther = TTransformFactory::findRegistered(boundNode(), m_name, m_type);
    return pOther ? pOther->transform() : nullptr;
}

TTransform* CControl::transform() const
{
    return m_pTransform;
}

void CControl::retainTransform()
{
    if (!m_pTransform)
        return;
    m_pTransform->retain();
    ++m_transformUses;
}

void CControl::releaseTransform()
{
    if (!m_pTransform)
        return;
    // The count stops at zero, so a release without a matching retain leaves nothing for
    // letGoOfTransform; the transform's own release still runs.
    m_transformUses = std::max(m_transformUses - 1, 0);
    // When the transform's release answers true, this control leaves the registry so no later
    // control shares it.
    if (m_pTransform->release())
        TTransformFactory::unregisterControl(this);
}

void CControl::linkTransform(int mode)
{
    if (m_pTransform)
        m_pTransform->link(mode);
}

bool CControl::getState()
{
    if (m_attributes.doNotPoll() || !m_pTransform)
        return true;
    HNode* pNode = boundNode();
    PProtocol* pProtocol = pNode ? pNode->protocol() : nullptr;
    // pollTick decides whether this tick asks at all; the request goes through the node's protocol
    // with the transform.
    if (pProtocol && m_pTransform->pollTick())
        pProtocol->getParameterValue(m_pTransform);
    return true;
}

bool CControl::pollDueNext() const
{
    // The same conditions as getState, without ticking the transform, so a sweep can look ahead.
    if (m_attributes.doNotPoll() || !m_pTransform)
        return false;
    const HNode* pNode = boundNode();
    return pNode && pNode->protocol() && m_pTransform->pollDueNext();
}

int CControl::countBound() const
{
    return m_pTransform ? 1 : 0;
}

// --- Widgets ---

bool CControl::parseWidgetSetting(const QString& widgetType, const QString& setting, const QString& value)
{
    // The first setting of an element makes the widget; later settings go to that same widget
    // until finishWidget.
    if (!m_pWidgetBeingRead) {
        CControlWidgetFactory* pFactory = WDelegate::instance()->widgetFactory();
        // Hidden until its page shows: the keys that follow place and size
        // an item that draws and lays out nothing yet.
        CControlWidget* pWidget = pFactory ? pFactory->createHidden(widgetType) : nullptr;
        if (!pWidget)
            return false;
        pWidget->setChassis(boundNode());
        pWidget->setControl(this);
        // pFactory cannot be null here, since the widget came from it.
        pWidget->setRootItem(pFactory->rootItem());
        pWidget->setType(widgetType);
        m_pWidgetBeingRead = pWidget;
    }
    return m_pWidgetBeingRead->parseWidgetProperty(setting, value);
}

void CControl::finishWidget(const QString& name)
{
    if (!m_pWidgetBeingRead)
        return;
    // The widget's type is replaced by the element's name, overriding the widgetType given at
    // creation.
    m_pWidgetBeingRead->setType(name);
    m_widgets.append(m_pWidgetBeingRead);
    m_pWidgetBeingRead = nullptr;
}

void CControl::addWidget(CControlWidget* pWidget)
{
    if (pWidget)
        m_widgets.append(pWidget);
}

void CControl::removeWidget(CControlWidget* pWidget)
{
    if (!pWidget)
        return;
    // detach runs before deletion. Deleting the QML item takes the widget, its child, with it;
    // without an item the widget itself is deleted.
    pWidget->detach();
    QObject* pItem = pWidget->qmlItem();
    (pItem ? pItem : pWidget)->deleteLater();
}

void CControl::clearWidgets()
{
    if (HNode* pNode = boundNode())
        pNode->setSelected(false);
    // The list is swapped out first, so m_widgets is already empty while the widgets are removed.
    const QList<QPointer<CControlWidget>> widgets = std::exchange(m_widgets, {});
    for (const QPointer<CControlWidget>& pWidget : widgets)
        removeWidget(pWidget);
}

void CControl::clearAll()
{
    clearWidgets();
    // A single unregister call, unlike the destructor, which loops until no entry is left.
    TTransformFactory::unregisterControl(this);
}

CControlWidget* CControl::findWidgetById(int id) const
{
    // The first match in file order wins.
    for (const QPointer<CControlWidget>& pWidget : m_widgets) {
        if (pWidget && pWidget->id() == id)
            return pWidget;
    }
    return nullptr;
}

CControlWidget* CControl::findWidgetByType(const QString& type) const
{
    for (const QPointer<CControlWidget>& pWidget : m_widgets) {
        if (pWidget && pWidget->isType(type))
            return pWidget;
    }
    return nullptr;
}

bool CControl::hasWidgetProperties() const
{
    return std::any_of(m_widgets.cbegin(), m_widgets.cend(),
                       [](const QPointer<CControlWidget>& pWidget) { return pWidget && pWidget->hasProperties(); });
}

void CControl::showWidgetProperties()
{
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        // Only the first widget with properties shows them, with this control's attributes.
        if (pWidget && pWidget->hasProperties()) {
            pWidget->showProperties(&m_attributes);
            return;
        }
    }
}

void CControl::setLinkTarget(CControl* pTarget)
{
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (pWidget)
            pWidget->setLinkTarget(pTarget);
    }
}

void CControl::dump() const
{
    qCDebug(lcDocument).noquote() << "CControl" << m_kind << m_type << m_name << m_id;
    for (const QPointer<CControlWidget>& pWidget : m_widgets) {
        if (pWidget)
            pWidget->dump();
    }
}

QString CControl::getToolTip() const
{
    for (const QPointer<CControlWidget>& pWidget : m_widgets) {
        if (pWidget && pWidget->hasToolTip())
            return pWidget->buildToolTip();
    }
    return QString();
}

void CControl::enableDrop(bool enable)
{
    // Without a drop host this does nothing.
    CControl* pHost = m_pDropHost;
    if (!pHost)
        return;
    if (CControlWidget* pSite = pHost->findWidgetByType(dropSiteType))
        pSite->setQmlProperty("enableDrop", enable);
}

// --- View ---

QRectF CControl::boundingRect() const
{
    // The rectangle starts null, so the first widget's rectangle becomes the union; a control
    // without widgets answers a null rectangle.
    QRectF bounds;
    for (const QPointer<CControlWidget>& pWidget : m_widgets) {
        if (pWidget)
            bounds |= pWidget->getRect();
    }
    return bounds;
}

void CControl::setWidgetsVisible(bool visible)
{
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (pWidget)
            pWidget->setItemVisible(visible);
    }
}

void CControl::setVisible(bool visible)
{
    setWidgetsVisible(visible);
}

// The size is unused at this level; only a panel fits itself to it.
void CControl::applyScaleFactor(float factor, float, bool scaleX)
{
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (pWidget)
            pWidget->scale(factor, scaleX);
    }
}

void CControl::moveBy(const QPointF& offset)
{
    if (!m_pDropHost)
        moveWidgetsBy(offset);
}

void CControl::moveWidgetsBy(const QPointF& offset)
{
    for (const QPointer<CControlWidget>& pWidget : std::as_const(m_widgets)) {
        if (pWidget)
            pWidget->moveBy(offset);
    }
}

bool CControl::horizCenter(const QString& type, float width)
{
    if (m_type != type)
        return false;
    const QRectF bounds = boundingRect();
    // Example: bounds at x 10, width 100, in a width of 300 give dx = (300 - 110 - 10) / 2 = 90.
    // The bounds then start at 100, leaving 100 on each side.
    const qreal dx = (width - (bounds.x() + bounds.width()) - bounds.x()) * 0.5;
    moveBy(QPointF(dx, 0.0));
    return true;
}

// --- Tree ---

CControl* CControl::findControlByName(const QString& name)
{
    return m_name == name ? this : nullptr;
}

CControl* CControl::findControlById(quint32 id)
{
    return id != 0 && id == m_id ? this : nullptr;
}

bool CControl::contains(const CControl* pControl) const
{
    return pControl == this;
}

void CControl::addChild(CControl*) {}

void CControl::removeChild(CControl*, bool) {}

CControl* CControl::getCurrent(const QString&)
{
    return nullptr;
}

bool CControl::setCurrent(const QString&, const QString&)
{
    return false;
}

bool CControl::selectPath(QString& path)
{
    // The root, with no parent, answers to ".." instead of its name.
    const QString ownName = m_pParentControl ? m_name : QStringLiteral("..");
    const int separator = path.indexOf(QLatin1Char('\\'));
    // Example: "Scene\Panel" at a control named "Scene" finds the separator at 5 and leaves
    // "Panel". A bare "Scene" leaves an empty path.
    if (separator < 0) {
        if (path != ownName)
            return false;
        path.clear();
    } else {
        if (path.left(separator) != ownName)
            return false;
        path = path.mid(separator + 1);
    }
    setWidgetsVisible(true);
    return true;
}

QString CControl::getPath(const CControl* pTarget) const
{
    return pTarget == this ? m_name : QString();
}

const QString& CControl::scenesType()
{
    // Function-local statics are built once, on first use, and the same reference is returned each
    // time.
    static const QString type = QStringLiteral("Scenes");
    return type;
}

const QString& CControl::panelsType()
{
    static const QString type = QStringLiteral("Panels");
    return type;
}

const QString& CControl::controlsType()
{
    static const QString type = QStringLiteral("Controls");
    return type;
}

void CControl::setTypeName(const QString& kind)
{
    m_kind = kind;
    // Other kinds, such as "Control", set only m_kind; their type and name are set elsewhere.
    if (kind == QLatin1String("Scene")) {
        m_type = panelsType();
        m_name = QStringLiteral("Scene");
    } else if (kind == QLatin1String("Panel")) {
        m_type = controlsType();
        m_name = QStringLiteral("Panel");
    }
}

void CControl::setChassis(HNode* pNode)
{
    // A QPointer, so a node destroyed with the design tree reads as null.
    m_pBoundNode = pNode;
}

void CControl::setModel(MModelServices* pModel)
{
    m_pModel = pModel;
}

MModelServices* CControl::model() const
{
    return m_pModel;
}

HNode* CControl::boundNode() const
{
    return m_pBoundNode.data();
}

QString CControl::getChassisName() const
{
    HNode* pNode = boundNode();
    return pNode ? pNode->label() : QString();
}

CControl* CControl::getRoot()
{
    CControl* pRoot = this;
    // Walks the parent links until a control has none; a control without a parent answers itself.
    while (pRoot->m_pParentControl)
        pRoot = pRoot->m_pParentControl;
    return pRoot;
}

bool CControl::setAttribute(const QString& blockType, const QString& key, const QString& value)
{
    return m_attributes.setAttribute(blockType, key, value);
}

void CControl::computePrecision()
{
    m_attributes.computePrecision();
}

void CControl::updateExtent(int a, int b)
{
    // The extents only grow: the first argument raises m_extent2 and the second m_extent1.
    // Example: from 15 and 15, updateExtent(20, 10) gives extent2 20 and extent1 15.
    m_extent2 = std::max(m_extent2, a);
    m_extent1 = std::max(m_extent1, b);
}
