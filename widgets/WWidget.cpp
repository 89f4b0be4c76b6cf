#include "WWidget.h"

#include "CControl.h"
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "HAudioIO.h"
#include "HChassis.h"
#include "HNode.h"
#include "MModelServices.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UPrompts.h"

#include <QColor>
#include <QQuickItem>
#include <QTimer>
#include <QVarLengthArray>

namespace {

const QString kWidgetTypeLabel = QStringLiteral("label");
const QString kControlTypeSlider = QStringLiteral("Slider");

// A number of the panel file read as a float; 0 when it is none.
float fileFloat(const QString& value)
{
    return value.toFloat();
}

// A number of the panel file read as a decimal integer; 0 when it is none.
int fileInt(const QString& value)
{
    return value.toInt(nullptr, 10);
}

// The band of a tone control, named by the start of its control's name.
QString toneBandSuffix(const QString& controlName)
{
    static const struct
    {
        const char* level;
        const char* bypass;
        const char* band;
    } bands[] = {
        { "Level 1", "Bypass 1", "Low" },
        { "Level 2", "Bypass 2", "Mid" },
        { "Level 3", "Bypass 3", "High" },
    };
    for (const auto& band : bands) {
        if (controlName.startsWith(QLatin1String(band.level)) || controlName.startsWith(QLatin1String(band.bypass)))
            return QStringLiteral(":") + QLatin1String(band.band);
    }
    return QString();
}

} // namespace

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
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processLink(name, value) || processFraction(name, value))
        return true;
    if (name == QLatin1String("title")) {
        setQmlProperty("text", value);
        return true;
    }
    return false;
}

void WWidget::scale(float factor, bool scaleX)
{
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
    const QList<QTimer*> timers = findChildren<QTimer*>();
    for (QTimer* pTimer : timers)
        pTimer->stop();
    const QList<QObject*> senders { m_pProtocol.data(), m_pTransform.data(), m_pBoundNode.data(),
                                    m_pChassis.data(), m_pLinkedWidget.data() };
    for (QObject* pSender : senders) {
        if (pSender)
            disconnect(pSender, nullptr, this, nullptr);
    }
    m_pProtocol.clear();
    m_pTransform.clear();
    m_pLinkedWidget.clear();
}

void WWidget::linkValue(WWidget* pSource)
{
    handOnLinkedValue(pSource, this);
}

bool WWidget::showLinkedValue()
{
    qCDebug(lcWidgets) << "WWidget::linkValue: " << this;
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
    if (!m_pWidget) {
        qCWarning(lcWidgets) << "WWidget::processRect m_pWidget is not defined";
        return false;
    }
    static const char* const geometryKeys[] = { "x", "y", "width", "height" };
    for (const char* key : geometryKeys) {
        if (name == QLatin1String(key)) {
            setItemGeometry(key, double(fileFloat(value)));
            return true;
        }
    }
    if (name == QLatin1String("z")) {
        setQmlProperty("z", double(fileInt(value)));
        return true;
    }
    return false;
}

bool WWidget::processLink(const QString& name, const QString& value)
{
    if (name == QLatin1String("id")) {
        m_id = fileInt(value);
        return true;
    }
    if (name == QLatin1String("link")) {
        m_link = fileInt(value);
        return true;
    }
    return false;
}

// "xfract" and "yfract" move the near edge and keep the far one where it
// was, so a "widthfract" or "heightfract" before them is changed again.
bool WWidget::processFraction(const QString& name, const QString& value)
{
    if (!m_markedSliderLabel && m_typeName == kWidgetTypeLabel && m_pControl
        && m_pControl->type() == kControlTypeSlider) {
        setQmlProperty("sliderLabel", true);
        m_markedSliderLabel = true;
    }
    const double v = fileFloat(value);
    if (name == QLatin1String("xfract")) {
        const double d = v - m_xfract;
        m_xfract += d;
        m_widthfract -= d;
        return true;
    }
    if (name == QLatin1String("yfract")) {
        const double d = v - m_yfract;
        m_yfract += d;
        m_heightfract -= d;
        return true;
    }
    if (name == QLatin1String("widthfract")) {
        m_widthfract = v;
        return true;
    }
    if (name == QLatin1String("heightfract")) {
        m_heightfract = v;
        return true;
    }
    return false;
}

HNode* WWidget::getTransformNode() const
{
    if (!m_pTransform) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Attempting to get Transform Node ")
                + QStringLiteral("witout a Transform set on the WMeter.");
        return nullptr;
    }
    HNode* pNode = m_pTransform->node();
    if (!pNode) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Attempting to get Transform Node ")
                + QStringLiteral("and Transform doesn't have a Node set.");
    }
    return pNode;
}

HChassis* WWidget::getChassis()
{
    if (m_pChassis)
        return m_pChassis;
    HNode* pNode = getTransformNode();
    if (pNode)
        m_pChassis = pNode->findChassis();
    return m_pChassis;
}

bool WWidget::isGwxChassis()
{
    HChassis* pChassis = getChassis();
    return pChassis && pChassis->isGwx();
}

int WWidget::getMeterNodeIndex(HNode* pNode) const
{
    if (!pNode) {
        qCWarning(lcWidgets) << "The Meter does not have a transformNode";
        return -1;
    }
    return pNode->portIndex();
}

namespace {

// The direction of an I/O card; 0 for a node that is none.
int meterDirection(HNode* pNode)
{
    if (!pNode) {
        qCWarning(lcWidgets) << "Trying to get Meter IO Type and WMeter doesn't have a transform node.";
        return 0;
    }
    const auto* pAudio = qobject_cast<HAudioIO*>(pNode);
    return pAudio ? pAudio->direction() : 0;
}

} // namespace

bool WWidget::isMeterInput(HNode* pNode) const
{
    return meterDirection(pNode) == HAudioIO::Input;
}

bool WWidget::isMeterOutput(HNode* pNode) const
{
    return meterDirection(pNode) == HAudioIO::Output;
}

GwxModelRepository* WWidget::getGwxModelRepository(HChassis* pChassis) const
{
    if (!pChassis) {
        qCWarning(lcWidgets) << "The Meter does not have a chassis.";
        return nullptr;
    }
    return pChassis->gwxModelRepository();
}

QString WWidget::buildToolTip() const
{
    if (!m_pBoundNode)
        return QString();
    QString tip = m_pBoundNode->label();
    if (tip.startsWith(QLatin1String("ToneEQ")) || tip.startsWith(QLatin1String("Tone_EQ")))
        tip += toneBandSuffix(m_pControl ? m_pControl->name() : QString());
    if (HNode* pParent = m_pBoundNode->parentNode())
        return pParent->label() + QStringLiteral(" : ") + tip;
    return tip;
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
    return m_pProtocol->setParameterValue(m_pTransform);
}

bool WWidget::isEcho() const
{
    return !m_sendGuard.allowsSending();
}

void WWidget::passToLinkedWidget()
{
    if (!isApplyingLinkedValue())
        handOnLinkedValue(this, m_pLinkedWidget);
}

void WWidget::handOnLinkedValue(const WWidget* pSource, WWidget* pFirst)
{
    QVarLengthArray<const WWidget*, 4> reached { pSource };
    for (WWidget* pWidget = pFirst; pWidget && !reached.contains(pWidget); pWidget = pWidget->linkedWidget()) {
        reached.append(pWidget);
        const auto applying = pWidget->receivingLinkedValue();
        if (!pWidget->showLinkedValue())
            return;
    }
}

void WWidget::followTransformReplies()
{
    if (m_pTransform)
        connect(m_pTransform, &TTransform::replyValueReady, this, &WWidget::setState, Qt::UniqueConnection);
}
