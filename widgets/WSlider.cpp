#include "WSlider.h"

#include "CAttributes.h"
#include "CControl.h"
#include "HNode.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UNumberText.h"

#include <QMetaMethod>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kLabelWidget = QStringLiteral("label");
const QString kValueWidget = QStringLiteral("textedit");
const QString kLabelPlaceholder = QStringLiteral("*LABEL*");
const QString kTitlePlaceholder = QStringLiteral("*TITLE*");

bool isToneEqTitle(const QString& title)
{
    return title == QLatin1String("Tone EQ") || title == QLatin1String("ToneEQ");
}

bool isDigitalLinkTitle(const QString& title)
{
    return title == QLatin1String("Tessbus") || title == QLatin1String("Mirabus");
}

struct NameKey
{
    const char* name;
    const char* key;
};

// Which design value holds the range, by the control's name.
const NameKey kRouterRanges[] = {
    { "Program Level", "programLevel" },     { "Non-Mic Mix Level", "programMixLevel" },
    { "Mic Mix Level", "micMixLevel" },      { "Master Volume", "masterVolume" },
    { "Far End 1 Level", "teleconLevel1" },
};
const NameKey kCombinerRanges[] = {
    { "Input Level", "inputLevel" },
    { "Background Music Level", "bgmLevel" },
    { "Output Level", "level" },
};
// By the text of the tone control's label.
const NameKey kToneBands[] = { { "LOW", "low" }, { "MID", "mid" }, { "HIGH", "high" } };

template<size_t N>
QString keyOf(const NameKey (&table)[N], const QString& name)
{
    for (const NameKey& entry : table) {
        if (name == QLatin1String(entry.name))
            return QLatin1String(entry.key);
    }
    return QString();
}

// Decimals a step needs to be written exactly; at least one, at most six.
int decimalsOf(float step)
{
    for (int decimals = 1; decimals < 6; ++decimals) {
        const double scaled = double(step) * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-3)
            return decimals;
    }
    return 6;
}

// A knob position computed from a device value lands on the whole position
// it stands for, so that a drag to that position compares equal.
float snapToPosition(float position)
{
    const float whole = std::round(position);
    return std::fabs(position - whole) < 1e-4f ? whole : position;
}

} // namespace

WSlider::WSlider(QQuickItem* parent)
    : WWidget(parent)
    , m_sendDelayTimer(this)
{
    m_sendDelayTimer.setSingleShot(true);
    m_sendDelayTimer.setInterval(sendDelayMs);
    connect(&m_sendDelayTimer, &QTimer::timeout, this, &WSlider::onSendDelayTimerTimeout);
}

void WSlider::destroy()
{
}

void WSlider::setRootItem(QQuickItem*)
{
}

void WSlider::saveWidget()
{
}

bool WSlider::hasProperties() const
{
    return true;
}

void WSlider::showProperties(CAttributes*)
{
}

bool WSlider::hasToolTip() const
{
    return true;
}

bool WSlider::isType(const QString& type) const
{
    return !m_typeName.isEmpty() && type.contains(m_typeName);
}

QString WSlider::valueText(float value, float step)
{
    return QString::number(value, 'f', decimalsOf(step));
}

// --- Panel file and binding ---

bool WSlider::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processLink(name, value) || processFraction(name, value))
        return true;
    if (name == QLatin1String("orient"))
        return true;
    if (name == QLatin1String("knobcolor")) {
        setQmlColor("knobColor", value);
        return true;
    }
    if (name == QLatin1String("rotation")) {
        m_rotation = value.toInt(nullptr, 10);
        setQmlProperty("rotation", double(m_rotation));
        return true;
    }
    return false;
}

void WSlider::setChassis(HNode* pNode)
{
    WWidget::setChassis(pNode);
    if (!pNode)
        return;
    m_isToneEqControl = isToneEqTitle(pNode->title());
    emit isToneEqControlChanged();
}

void WSlider::setTransform(TTransform* pTransform)
{
    WWidget::setTransform(pTransform);
    if (!pTransform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on WSlider";
        return;
    }
    followTransformReplies();
}

void WSlider::setAttributes(CAttributes* pAttributes)
{
    if (!m_pWidget || !pAttributes)
        return;
    m_step = pAttributes->step() < 0.02f ? 1.0f : pAttributes->step();
    if (!m_initialised)
        readRangeLimits(pAttributes);
    {
        const auto fromDesign = receivingFromDevice();
        m_minimum = pAttributes->minimum() / m_step;
        m_maximum = pAttributes->maximum() / m_step;
        if (m_lastValue < m_minimum || m_lastValue > m_maximum)
            m_lastValue = m_maximum;
        if (!m_initialised) {
            setQmlProperty("value", double(m_lastValue));
            m_initialised = true;
        }
    }
    if (pAttributes->units() == QLatin1String("pct")) {
        m_percent = true;
        pAttributes->setPrecision(0);
    }
    setQmlProperty("maximumValue", double(m_maximum));
    setQmlProperty("minimumValue", double(m_minimum));
    // A range of nothing (0..0) has no centre to fill from.
    setQmlProperty("bipolar", m_maximum > m_minimum && -m_maximum == m_minimum);
}

void WSlider::updateValue()
{
    TTransform* pTransform = transform();
    WWidget* pLinked = linkedWidget();
    if (pLinked && pTransform) {
        writeData(m_lastValue);
        pTransform->setDisplayValue(m_percent ? displayValue(m_lastValue / m_step) : m_lastValue);
        passToLinkedWidget();
    }
    expandLabel();
    if (m_captionJoin == CaptionJoin::NotAsked)
        m_captionJoin = CaptionJoin::Pending;
    joinCaptionWhenDrawn();
}

// --- Sending ---

void WSlider::outputValue(int position)
{
    // The knob moved by a value written into it is not the user's move.
    if (isEcho())
        return;
    const float value = float(position) * m_step;
    if (value == m_lastValue) {
        // Back where the device is: a value still waiting is outdated.
        m_sendDelayTimer.stop();
        m_pendingValue = noPendingValue;
        return;
    }
    m_pendingValue = value;
    m_pendingPosition = position;
    // Within a burst the timer runs on: the newest position goes out 20 ms
    // after the first.
    if (!m_sendDelayTimer.isActive())
        m_sendDelayTimer.start();
}

void WSlider::onSendDelayTimerTimeout()
{
    sendValue();
}

void WSlider::sendValue()
{
    const float pending = m_pendingValue;
    m_pendingValue = noPendingValue;
    // A value that came from the device or the linked widget is dropped.
    if (pending == noPendingValue || isApplyingLinkedValue())
        return;
    m_lastValue = pending;
    if (!canSend())
        return;
    writeData(pending);
    transform()->setDisplayValue(displayValue(float(m_pendingPosition)));
    sendToDevice();
    passToLinkedWidget();
}

void WSlider::writeData(float value)
{
    TTransform* pTransform = transform();
    if (!pTransform)
        return;
    // One decimal would send 0.15 as 0.1 or 0.2 on a 0.05 step.
    if (decimalsOf(m_step) > 1)
        pTransform->setDataText(valueText(value, m_step));
    else
        pTransform->setDataFloat(value);
}

float WSlider::displayValue(float position) const
{
    if (!m_percent)
        return position * m_step;
    const float range = m_maximum - m_minimum;
    return range == 0.0f ? 0.0f : (position - m_minimum) * 100.0f / range;
}

// --- Replies and linked widgets ---

void WSlider::setState()
{
    TTransform* pTransform = transform();
    if (!pTransform) {
        qCWarning(lcWidgets) << "Cannot set state on WSlider with no TTransform";
        return;
    }
    float reply = 0.0f;
    pTransform->getReplyFloat(reply);
    float position = snapToPosition(reply / m_step);
    if (position < m_minimum)
        position = m_minimum;
    if (position > m_maximum)
        position = m_maximum;
    pTransform->setDisplayValue(displayValue(position));
    // The device has this value now: a drag back to the position sent
    // before must send it again, and linked widgets read this value.
    m_lastValue = position * m_step;
    writeData(m_lastValue);
    const auto fromDevice = receivingFromDevice();
    setQmlProperty("value", double(position));
    passToLinkedWidget();
}

bool WSlider::showLinkedValue()
{
    TTransform* pTransform = transform();
    if (!pTransform)
        return false;
    float value = 0.0f;
    pTransform->getDataFloat(value);
    if (value == m_lastValue)
        return false;
    if (m_pWidget) {
        qCDebug(lcWidgets) << "WSlider::linkValue setting value: " << value;
        setQmlProperty("value", double(value / m_step));
        m_lastValue = value;
    }
    return true;
}

// --- Label and range from the design ---

WWidget* WSlider::labelWidget() const
{
    return controlWidget(kLabelWidget);
}

WWidget* WSlider::controlWidget(const QString& type) const
{
    CControl* pControl = control();
    return pControl ? qobject_cast<WWidget*>(pControl->findWidgetByType(type)) : nullptr;
}

void WSlider::itemDrawn()
{
    joinCaptionWhenDrawn();
}

// A fader of a page not shown joins nothing: the join matters only to what
// is drawn. Once joined, only a text that may need another line joins again,
// not every value the fader shows.
void WSlider::joinCaptionWhenDrawn()
{
    if (m_captionJoin != CaptionJoin::Pending || !isDrawn())
        return;
    WWidget* pLabel = labelWidget();
    if (!pLabel || !pLabel->qmlItem())
        return;
    m_captionJoin = CaptionJoin::Joined;
    rejoinWhenTextChanges(pLabel->qmlItem());
    if (WWidget* pValue = controlWidget(kValueWidget))
        rejoinWhenTextChanges(pValue->qmlItem());
    joinCaption();
}

void WSlider::rejoinWhenTextChanges(QObject* pItem)
{
    if (!pItem)
        return;
    const QMetaObject* pMeta = pItem->metaObject();
    const int text = pMeta->indexOfProperty("text");
    if (text < 0)
        return;
    static const QMetaMethod join = staticMetaObject.method(staticMetaObject.indexOfSlot("joinCaption()"));
    connect(pItem, pMeta->property(text).notifySignal(), this, join, Qt::UniqueConnection);
}

// A caption across the fader, over or under it, takes the height of a
// second line from the fader's track when its own row is too low; a value
// text between the two moves with it. A caption beside the fader keeps to
// its own row.
void WSlider::joinCaption()
{
    WWidget* pLabel = labelWidget();
    if (!pLabel || !pLabel->qmlItem() || !qmlItem())
        return;
    constexpr qreal touching = 1.0;
    const QRectF fader = getItemRect();
    const QRectF caption = pLabel->getItemRect();
    const bool below = caption.center().y() > fader.center().y();
    const bool across = caption.left() < fader.right() && caption.right() > fader.left();
    const bool outside = below ? caption.top() >= fader.bottom() - touching
                               : caption.bottom() <= fader.top() + touching;
    QObject* pCaption = across && outside ? pLabel->qmlItem() : nullptr;
    setQmlProperty("caption", QVariant::fromValue(pCaption));
    setQmlProperty("captionBelow", below);
    pLabel->setQmlProperty("captionOf", QVariant::fromValue(pCaption ? qmlItem() : nullptr));
    pLabel->setQmlProperty("captionBelow", below);

    WWidget* pValue = controlWidget(kValueWidget);
    if (!pValue || !pValue->qmlItem())
        return;
    const QRectF value = pValue->getItemRect();
    const bool between = below
        ? value.top() >= fader.bottom() - touching && value.bottom() <= caption.top() + touching
        : value.bottom() <= fader.top() + touching && value.top() >= caption.bottom() - touching;
    pValue->setQmlProperty("caption", QVariant::fromValue(between ? pCaption : nullptr));
    pValue->setQmlProperty("captionDirection", below ? -1 : 1);
}

void WSlider::expandLabel()
{
    WWidget* pLabel = labelWidget();
    if (!pLabel)
        return;
    CControl* pControl = control();
    HNode* pNode = boundNode();
    QString text = pLabel->getItemText();
    // Names from the design are text; the panel's template is markup.
    const QString deviceName = pControl->getChassisName().toHtmlEscaped();
    if (text == kLabelPlaceholder) {
        pLabel->setText(deviceName);
    } else if (text.startsWith(kLabelPlaceholder)) {
        text.replace(kLabelPlaceholder, deviceName);
        if (pNode && pNode->teleconInputs() > 0)
            pNode->substitutePhoneLabel(text, false);
        pLabel->setText(text);
    } else if (text == kTitlePlaceholder) {
        if (!pNode) {
            pLabel->setText(pControl->name());
        } else if (pNode->title().startsWith(QLatin1String("Mirabus"))
                   || pNode->title().startsWith(QLatin1String("Tessbus"))) {
            // "Output 3" shows the third channel's label; a name without a
            // number counts as channel 0, which has none.
            static const QRegularExpression blanks(QStringLiteral("\\s+"));
            const int channel = pControl->name().split(blanks).value(1).toInt(nullptr, 10);
            pLabel->setText(pNode->getChannelLabel(channel - 1).toHtmlEscaped());
        }
    }
}

QString WSlider::rangeKey(const CAttributes& attributes) const
{
    HNode* pNode = boundNode();
    const QString& title = pNode->title();
    const QString controlName = control() ? control()->name() : QString();
    if (isDigitalLinkTitle(title)) {
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        const QRegularExpressionMatch match = digit.match(attributes.channelLabel());
        if (match.hasMatch())
            return QStringLiteral("level") + match.captured();
        // A label without a number names its channel by its place.
        const int index = pNode->indexOfLabel(attributes.channelLabel());
        return index >= 0 ? QStringLiteral("level") + QString::number(index + 1) : QString();
    }
    if (isToneEqTitle(title)) {
        WWidget* pLabel = labelWidget();
        return keyOf(kToneBands, pLabel ? pLabel->getItemText() : QString());
    }
    if (title == QLatin1String("Conference Room Router"))
        return keyOf(kRouterRanges, controlName);
    if (title == QLatin1String("Standard Room Combiner"))
        return keyOf(kCombinerRanges, controlName);
    return QString();
}

void WSlider::readRangeLimits(CAttributes* pAttributes)
{
    HNode* pNode = boundNode();
    if (!pNode || !pAttributes)
        return;
    const QString& title = pNode->title();
    float upper = 0.0f;
    float lower = 0.0f;
    if (title == QLatin1String("Group")) {
        upper = UNumberText::toFloat(pNode->levelMax());
        lower = -60.0f;
    } else if (isDigitalLinkTitle(title) || isToneEqTitle(title) || title == QLatin1String("Conference Room Router")
               || title == QLatin1String("Standard Room Combiner")) {
        const QString key = rangeKey(*pAttributes);
        const QStringList parts = (key.isEmpty() ? QString() : pNode->lookupValue(key)).split(QLatin1Char(','));
        if (parts.size() >= 2) {
            upper = UNumberText::toFloat(parts.at(0));
            lower = UNumberText::toFloat(parts.at(1));
        }
    } else {
        upper = UNumberText::toFloat(pNode->levelMax());
        lower = UNumberText::toFloat(pNode->levelMin());
    }
    if (upper == lower)
        return;
    pAttributes->setMaxLimit(upper);
    pAttributes->setMinLimit(lower);
}
