/*
 * Turns plus and minus presses into device writes, and device replies into the shown value, using
 * the fader's value model. A press reaches outputValue and becomes a pending value of position
 * times step. It goes straight through sendValue to the transform and the device, then to the
 * linked widget. A reply comes in through setState, is turned back into a clamped knob position
 * and updates only the item. The caption's *LABEL* and *TITLE* placeholders are filled from the
 * control, the chassis name or the bound node, when the property is parsed and again in
 * expandLabel.
 */
#include "WLevelButtons.h"

#include "CControl.h"
#include "HNode.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UMeterChannel.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

const QString kLabel = QStringLiteral("*LABEL*");
const QString kTitle = QStringLiteral("*TITLE*");

} // namespace

WLevelButtons::WLevelButtons(QQuickItem* parent)
    : WSlider(parent)
{
}

float WLevelButtons::formatValueText(float position)
{
    const float shown = displayValue(position);
    // In percent mode a shown 50 reads "50%", otherwise 2.5 reads "2.5". The number is returned so
    // callers can hand it to the transform as its display value.
    const QString text = isPercent() ? QString::number(double(shown), 'f', 0) + QLatin1Char('%')
                                     : QString::number(double(shown), 'f', 1);
    setQmlProperty("valueText", text);
    return shown;
}

// The item has stepped already; the press goes out now, not after the
// fader's delay, and is sent even when it repeats the last value.
void WLevelButtons::outputValue(int position)
{
    // For position 4 and step 0.5 the pending device value is 2.0.
    setPending(float(position) * step(), position);
    sendValue();
    passToLinkedWidget();
}

void WLevelButtons::sendValue()
{
    // The last value is recorded even when canSend refuses, and the pending value is cleared in
    // either case.
    setLastValue(pendingValue());
    if (canSend()) {
        m_pTransform->setDataFloat(pendingValue());
        m_pTransform->setDisplayValue(formatValueText(float(pendingPosition())));
        sendToDevice();
    }
    clearPending();
}

// A device value moves the buttons' value without sending it back; the
// last value sent stays what it was.
void WLevelButtons::setState()
{
    if (!m_pTransform)
        return;
    float reply = 0.0f;
    m_pTransform->getReplyFloat(reply);
    // Dividing by step gives knob units: a reply of 3.0 with step 0.5 is position 6. The upper
    // bound is never below the lower one, as std::clamp requires.
    const float position = std::clamp(reply / step(), minimum(), std::max(minimum(), maximum()));
    m_pTransform->setDisplayValue(formatValueText(position));
    const auto fromDevice = receivingFromDevice();
    setQmlProperty("value", double(position));
    passToLinkedWidget();
}

void WLevelButtons::updateValue()
{
    // The last value is written back into the transform and passed on only when there is both a
    // linked widget and a transform; the caption and value text are refreshed either way.
    if (linkedWidget() && m_pTransform) {
        m_pTransform->setDataFloat(lastValue());
        m_pTransform->setDisplayValue(formatValueText(lastValue() / step()));
        passToLinkedWidget();
    }
    expandLabel();
    formatValueText(lastValue() / step());
}

void WLevelButtons::setTransform(TTransform* pTransform)
{
    WWidget::setTransform(pTransform);
    if (!pTransform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on WLevelButtons";
        return;
    }
    followTransformReplies();
}

bool WLevelButtons::isType(const QString& type) const
{
    return type.contains(m_typeName) || m_typeName.startsWith(QLatin1String("type"));
}

bool WLevelButtons::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processLink(name, value) || processFraction(name, value))
        return true;
    if (name == QLatin1String("knobcolor")) {
        setQmlColor("knobColor", value);
        return true;
    }
    if (name == QLatin1String("text")) {
        QString caption = value;
        // An exact *LABEL* becomes the chassis name, a text led by it is expanded in full, and
        // *TITLE* becomes the control's name. Without a control the first and last give an empty
        // caption; any other text stays as written.
        if (value == kLabel)
            caption = m_pControl ? m_pControl->getChassisName() : QString();
        else if (value.startsWith(kLabel))
            caption = deviceCaption(value);
        else if (value == kTitle)
            caption = m_pControl ? m_pControl->name() : QString();
        setQmlProperty("text", caption);
        return true;
    }
    if (name == QLatin1String("hasBorder") || name == QLatin1String("isCircularEnabled")) {
        // The attribute name is passed through as the item property name. Any nonzero base-10
        // number turns it on, and text that is not a number counts as 0.
        setQmlProperty(name.toLatin1().constData(), value.toInt(nullptr, 10) != 0);
        return true;
    }
    return false;
}

QString WLevelButtons::deviceCaption(const QString& text) const
{
    QString caption = text;
    caption.replace(kLabel, m_pControl ? m_pControl->getChassisName() : QString());
    if (m_pBoundNode && m_pBoundNode->teleconInputs() > 0)
        m_pBoundNode->substitutePhoneLabel(caption, false);
    return caption;
}

bool WLevelButtons::linkChannelLabel(QString& caption) const
{
    if (!m_pBoundNode || !UMeterChannel::isDigitalAudioLink(m_pBoundNode->title()))
        return false;
    // m_pControl is used unchecked here, but expandLabel, the only caller, has already returned
    // when it is null. The index is secondWordNumber's result less one.
    caption = m_pBoundNode->getChannelLabel(UMeterChannel::secondWordNumber(m_pControl->name()) - 1);
    return true;
}

void WLevelButtons::expandLabel()
{
    if (!m_pControl || !m_pWidget)
        return;
    const QString text = getItemText();
    QString caption;
    // An exact *LABEL* needs a bound node and prefers a digital-audio link's channel label over
    // the chassis name. A text led by *LABEL* is expanded. *TITLE* is replaced only by a channel
    // label. Any other text leaves the item unchanged.
    if (text == kLabel) {
        if (!m_pBoundNode)
            return;
        if (!linkChannelLabel(caption))
            caption = m_pControl->getChassisName();
    } else if (text.startsWith(kLabel)) {
        caption = deviceCaption(text);
    } else if (text != kTitle || !linkChannelLabel(caption)) {
        return;
    }
    setQmlProperty("text", caption);
}
