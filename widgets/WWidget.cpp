/*
 * Base behaviour shared by panel widgets; most virtuals are empty or decline, so subclasses
 * override only what they use. Design keys go through WWidgetPropertyReader, item properties and
 * geometry through m_placement, first drawing through m_drawing, and sending through m_sendGuard
 * together with the protocol and transform pointers. A value reaches the device only through
 * sendToDevice when canSend allows it. It reaches linked widgets only through handOnLinkedValue,
 * which walks the ring once with each widget's linked-value guard on. detach stops timers and cuts
 * connections before the control deletes the item.
 */
#include "WWidget.h"

#include "CControl.h"
#include "HChassis.h"
#include "HNode.h"
#include "MModelServices.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UPrompts.h"
#include "WDeviceLookup.h"
#include "WNodeToolTip.h"
#include "WWidgetPropertyReader.h"

#include <QColor>
#include <QQuickItem>
#include <QTimer>
#include <QVarLengthArray>

WWidget::WWidget(QQuickItem* parent)
    : CControlWidget(parent)
    , m_placement(m_pWidget, m_typeName)
{
}

WWidget::~WWidget() = default;

void WWidget::attachQmlItem()
{
}

void WWidget::destroy()
{
}

void WWidget::setAttributes(CAttributes*)
{
}

void WWidget::updateValue()
{
}

void WWidget::setRootItem(QQuickItem*)
{
}

void WWidget::saveWidget()
{
}

bool WWidget::parseWidgetProperty(const QString& name, const QString& value)
{
    // The base takes only the keys the common reader knows. False tells the caller the key is
    // unknown.
    return WWidgetPropertyReader(*this).readCommon(name, value);
}

void WWidget::scale(float factor, bool scaleX)
{
    // Without an owning control, nothing is scaled.
    if (m_pControl)
        m_placement.scale(factor, scaleX);
}

void WWidget::moveBy(const QPointF& delta)
{
    m_placement.moveBy(delta);
}

void WWidget::setGeometry(const QRectF&)
{
}

void WWidget::resize(const QSizeF&)
{
}

void WWidget::setState()
{
}

void WWidget::setText(const QString&)
{
}

void WWidget::setFillColor(const QString&)
{
}

void WWidget::setChildControl(CControl*)
{
}

void WWidget::setControl(CControl* pControl)
{
    m_pControl = pControl;
}

void WWidget::setChassis(HNode* pNode)
{
    m_pBoundNode = pNode;
}

void WWidget::setTransform(TTransform* pTransform)
{
    // Only a replaced transform loses its connections to this widget. Setting the same transform
    // again keeps them, including the reply connection made by followTransformReplies.
    if (m_pTransform && m_pTransform != pTransform)
        disconnect(m_pTransform, nullptr, this, nullptr);
    m_pTransform = pTransform;
}

// While its page is away the item is held: its texts wait, so that sizing
// and scaling a page not shown lays out nothing; it is drawn the first time
// its page shows.
void WWidget::setItemVisible(bool visible)
{
    m_placement.setPageHidden(!visible);
    if (visible)
        drawItem();
    setQmlProperty("visible", visible);
}

void WWidget::drawItem()
{
    // Drawing happens at most once. When drawOnce leaves the item undrawn, itemDrawn is skipped
    // and a later call tries again.
    if (isDrawn())
        return;
    m_drawing.drawOnce(qobject_cast<QQuickItem*>(m_pWidget), m_typeName);
    if (isDrawn())
        itemDrawn();
}

void WWidget::itemDrawn()
{
}

QRectF WWidget::getRect() const
{
    return getItemRect();
}

void WWidget::setLinkTarget(CControl*)
{
}

bool WWidget::isType(const QString& type) const
{
    // Exact match only; WSlider widens this to containment.
    return m_typeName == type;
}

void WWidget::receiveCommand(const QString&)
{
}

bool WWidget::acceptDrop(HNode*, const QString&)
{
    return false;
}

CControl* WWidget::childControl() const
{
    return nullptr;
}

bool WWidget::hasProperties() const
{
    return false;
}

void WWidget::showProperties(CAttributes*)
{
    UPrompts::instance()->warning(nullptr, tr("Warning"), tr("No properties for this control."));
}

bool WWidget::hasToolTip() const
{
    return true;
}

void WWidget::dump() const
{
    qCDebug(lcWidgets) << m_typeName << m_pWidget.data();
}

void WWidget::setModel(MModelServices*)
{
}

// The control deletes the item next; a timer or a signal that fired in
// between must find nothing to reach.
void WWidget::detach()
{
    // Every QTimer child is stopped so none fires into a widget whose item is about to go.
    const QList<QTimer*> timers = findChildren<QTimer*>();
    for (QTimer* pTimer : timers)
        pTimer->stop();
    // All connections from each pointed-to sender to this widget are cut; null pointers are
    // skipped.
    const QList<QObject*> senders { m_pProtocol.data(), m_pTransform.data(), m_pBoundNode.data(),
                                    m_pChassis.data(), m_pLinkedWidget.data() };
    for (QObject* pSender : senders) {
        if (pSender)
            disconnect(pSender, nullptr, this, nullptr);
    }
    // Protocol, transform and linked widget are cleared, so no later send or hand-on reaches them.
    // The bound node, chassis and control stay set.
    m_pProtocol.clear();
    m_pTransform.clear();
    m_pLinkedWidget.clear();
}

void WWidget::linkValue(WWidget* pSource)
{
    // The walk starts at this widget, and pSource marks where the ring ends.
    handOnLinkedValue(pSource, this);
}

bool WWidget::showLinkedValue()
{
    qCDebug(lcWidgets) << "WWidget::showLinkedValue: " << this;
    return false;
}

void WWidget::setWidget(QObject* pItem)
{
    m_pWidget = pItem;
}

QObject* WWidget::qmlItem() const
{
    return m_pWidget;
}

void WWidget::setType(const QString& type)
{
    m_typeName = type;
}

void WWidget::setLinkedWidget(CControlWidget* pWidget)
{
    // qobject_cast gives null for anything that is not a WWidget, which unlinks it.
    m_pLinkedWidget = qobject_cast<WWidget*>(pWidget);
}

WWidget* WWidget::linkedWidget() const
{
    return m_pLinkedWidget;
}

void WWidget::setProtocol(PProtocol* pProtocol)
{
    if (m_pProtocol && m_pProtocol != pProtocol)
        disconnect(m_pProtocol, nullptr, this, nullptr);
    m_pProtocol = pProtocol;
    if (pProtocol)
        connect(pProtocol, &PProtocol::onlineStateChanged, this, &WWidget::onOnlineStateChanged,
                Qt::UniqueConnection);
}

CControl* WWidget::control() const
{
    return m_pControl;
}

HNode* WWidget::boundNode() const
{
    return m_pBoundNode;
}

TTransform* WWidget::transform() const
{
    return m_pTransform;
}

PProtocol* WWidget::protocol() const
{
    return m_pProtocol;
}

MModelServices* WWidget::getModel() const
{
    return m_pControl ? m_pControl->model() : nullptr;
}

CAttributes* WWidget::getAttributes() const
{
    return m_pControl ? &m_pControl->attributes() : nullptr;
}

void WWidget::setQmlProperty(const char* name, const QVariant& value)
{
    m_placement.setProperty(name, value);
}

QVariant WWidget::getQmlProperty(const char* name) const
{
    return m_placement.property(name);
}

void WWidget::setQmlColor(const char* name, const QString& text)
{
    // QColor::fromString accepts colour names and hex forms. Anything else is invalid, so it is
    // only logged and the property keeps its value.
    const QColor colour = QColor::fromString(text);
    if (!colour.isValid()) {
        qCWarning(lcWidgets).nospace().noquote() << "WWidget::setQmlColor: " << text << " is no colour for " << name;
        return;
    }
    setQmlProperty(name, colour);
}

QString WWidget::getItemText() const
{
    return getQmlProperty("text").toString();
}

void WWidget::setItemRect(const QRectF& rect)
{
    m_placement.setRect(rect);
}

QRectF WWidget::getItemRect() const
{
    return m_placement.rect();
}

void WWidget::setItemGeometry(const char* key, double value)
{
    m_placement.setGeometry(key, value);
}

bool WWidget::processRect(const QString& name, const QString& value)
{
    return WWidgetPropertyReader(*this).readRect(name, value);
}

bool WWidget::processLink(const QString& name, const QString& value)
{
    return WWidgetPropertyReader(*this).readLink(name, value);
}

bool WWidget::processFraction(const QString& name, const QString& value)
{
    return WWidgetPropertyReader(*this).readFraction(name, value);
}

HNode* WWidget::getTransformNode() const
{
    return WDeviceLookup::transformNode(m_pTransform);
}

HChassis* WWidget::getChassis()
{
    // The chassis is looked up from the transform's node once and then kept. While the lookup
    // gives null, it is retried on every call.
    if (!m_pChassis)
        m_pChassis = WDeviceLookup::chassisOf(getTransformNode());
    return m_pChassis;
}

bool WWidget::isGwxChassis()
{
    HChassis* pChassis = getChassis();
    return pChassis && pChassis->isGwx();
}

int WWidget::getMeterNodeIndex(HNode* pNode) const
{
    return WDeviceLookup::meterNodeIndex(pNode);
}

bool WWidget::isMeterInput(HNode* pNode) const
{
    return WDeviceLookup::isMeterInput(pNode);
}

bool WWidget::isMeterOutput(HNode* pNode) const
{
    return WDeviceLookup::isMeterOutput(pNode);
}

GwxModelRepository* WWidget::getGwxModelRepository(HChassis* pChassis) const
{
    return WDeviceLookup::gwxModelRepository(pChassis);
}

QString WWidget::buildToolTip() const
{
    // Without a control, the control name passed is empty.
    return WNodeToolTip::text(m_pBoundNode, m_pControl ? m_pControl->name() : QString());
}

void WWidget::onOnlineStateChanged(bool)
{
}

void WWidget::outputValue(int value)
{
    qCDebug(lcWidgets) << "WWidget::outputValue: " << value << this;
}

void WWidget::outputChecked(bool state)
{
    qCDebug(lcWidgets) << "WWidget::outputChecked: " << (state ? "true" : "false") << this;
}

void WWidget::outputCurrentIndex(int index)
{
    qCDebug(lcWidgets) << "WWidget::outputCurrentIndex: " << index << this;
}

void WWidget::outputCurrentText(const QString& text)
{
    qCDebug(lcWidgets) << "WWidget::outputCurrentText: " << text << this;
}

void WWidget::onTextChanged()
{
    qCDebug(lcWidgets) << "WWidget::onTextChanged: " << this;
}

QString WWidget::getToolTip(bool hover) const
{
    if (!hover || !m_pControl)
        return QString();
    return m_pControl->getToolTip();
}

void WWidget::showDeviceValue(const char* name, const QVariant& value)
{
    // The guard lives until the function returns, so whatever the item reports while the property
    // is set sees sending disabled.
    const auto receiving = receivingFromDevice();
    setQmlProperty(name, value);
}

QScopedValueRollback<bool> WWidget::receivingFromDevice()
{
    return m_sendGuard.receivingFromDevice();
}

QScopedValueRollback<bool> WWidget::receivingLinkedValue()
{
    return m_sendGuard.receivingLinkedValue();
}

bool WWidget::canSend() const
{
    // For example, a widget that called sendOnlyWithAttributes cannot send while its transform's
    // attributes() is null, even with a protocol bound.
    return m_sendGuard.allowsSending() && m_pProtocol && m_pTransform
        && (!m_sendNeedsAttributes || m_pTransform->attributes());
}

void WWidget::sendOnlyWithAttributes()
{
    m_sendNeedsAttributes = true;
}

bool WWidget::sendToDevice()
{
    if (!canSend())
        return false;
    // Only the transform is handed to the protocol, so the value must already be written into it.
    return m_pProtocol->setParameterValue(m_pTransform);
}

bool WWidget::isEcho() const
{
    // Echo means the guard blocks sending. A missing protocol or transform does not count as echo.
    return !m_sendGuard.allowsSending();
}

void WWidget::passToLinkedWidget()
{
    // A widget that is applying a linked value stops here, so a handed-over value is never passed
    // back along the ring.
    if (!isApplyingLinkedValue())
        handOnLinkedValue(this, m_pLinkedWidget);
}

void WWidget::handOnLinkedValue(const WWidget* pSource, WWidget* pFirst)
{
    // The source counts as reached, so the walk stops when the ring returns to it, and also on any
    // loop that skips it. Example: ring A→B→C→A with source A; B shows, C shows, then A is found
    // in reached and the walk ends.
    QVarLengthArray<const WWidget*, 4> reached { pSource };
    for (WWidget* pWidget = pFirst; pWidget && !reached.contains(pWidget); pWidget = pWidget->linkedWidget()) {
        reached.append(pWidget);
        // Each widget's guard is on only while it shows the value, so its item's reports are
        // neither sent nor passed on.
        const auto applying = pWidget->receivingLinkedValue();
        // A widget with nothing to show ends the walk, and the widgets after it keep their old
        // value.
        if (!pWidget->showLinkedValue())
            return;
    }
}

void WWidget::followTransformReplies()
{
    // UniqueConnection keeps repeated calls from connecting setState twice.
    if (m_pTransform)
        connect(m_pTransform, &TTransform::replyValueReady, this, &WWidget::setState, Qt::UniqueConnection);
}
