#include "WMeter.h"

#include "CAttributes.h"
#include "CControl.h"
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "HChassis.h"
#include "HNode.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UMeterChannel.h"

#include <QQuickItem>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

const char* const kUnlit = "#C3C3C3";
const char* const kGreen = "#21f321";
const char* const kYellow = "#fff780";
const char* const kOrange = "#ff8000";

const int kPeakFallMs = 2500;
const int kVisibilityCheckMs = 1000;
const double kGwxSpan = 60.0;

const UMeterChannel::GwxMessages kGwxMessages {
    "No analog input meter data available for gwx channel ",
    "WMeter can't tell if it is input or output.",
};

double clampUnit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

WMeter::WMeter(QQuickItem* parent)
    : WWidget(parent)
{
    m_peakFallTimer.setSingleShot(false);
    m_peakFallTimer.setInterval(kPeakFallMs);
    connect(&m_peakFallTimer, &QTimer::timeout, this, &WMeter::onSendDelayTimerTimeout);
    m_statusTimer.setSingleShot(false);
    m_statusTimer.setInterval(250);
    connect(&m_statusTimer, &QTimer::timeout, this, &WMeter::onGetStatusTimerTimeout);
    m_visibilityTimer.setSingleShot(false);
    m_visibilityTimer.setInterval(kVisibilityCheckMs);
    connect(&m_visibilityTimer, &QTimer::timeout, this, &WMeter::onVisibleChanged);
    m_visibilityTimer.start();
}

WMeter::~WMeter() = default;

double WMeter::share(double decibels) const
{
    const double span = range();
    return span > 0.0 ? decibels * (100.0 / span) * 0.01 : 0.0;
}

void WMeter::setAttributes(CAttributes* pAttributes)
{
    if (pAttributes && m_pBoundNode && m_pTransform)
        m_pTransform->setCardPin(pAttributes->cardPin());
}

void WMeter::updateValue()
{
    UMeterChannel::configureRequests(m_pTransform, m_channelName, m_indexOffset);
    expandChannelLabel();
}

bool WMeter::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processFraction(name, value))
        return true;
    if (name == QLatin1String("text")) {
        QString caption = value;
        if (m_pControl)
            caption.replace(QLatin1String("*LABEL*"), m_pControl->getChassisName());
        setQmlProperty("text", caption);
        return true;
    }
    if (name == QLatin1String("color")) {
        setQmlColor("textColor", value);
        return true;
    }
    if (name == QLatin1String("markerLevelPoint")) {
        setQmlProperty("isMarkerEnabled", true);
        setMarkerLevel(value.toFloat());
        return true;
    }
    if (name == QLatin1String("meterRate")) {
        setMeterRate(value);
        return true;
    }
    if (name == QLatin1String("channelName")) {
        m_channelName = value;
        return true;
    }
    if (name == QLatin1String("indexOffset")) {
        m_indexOffset = value.toInt(nullptr, 10);
        return true;
    }
    if (name == QLatin1String("unitsText")) {
        m_unitsText = value;
        emit unitsTextChanged();
        return true;
    }
    // The scale belongs to a bound channel.
    if (!m_pBoundNode)
        return false;
    if (name == QLatin1String("minimum")) {
        m_minimum = value.toDouble();
        emit minimumChanged();
        m_peakLevel = m_minimum;
        return true;
    }
    if (name == QLatin1String("maximum")) {
        m_maximum = value.toDouble();
        emit maximumChanged();
        return true;
    }
    if (name == QLatin1String("colorBreakValue1")) {
        m_colorBreak1 = value.toDouble();
        return true;
    }
    if (name == QLatin1String("colorBreakValue2")) {
        m_colorBreak2 = value.toDouble();
        return true;
    }
    return false;
}

void WMeter::setMeterRate(const QString& rate)
{
    m_meterRate = rate;
    int intervalMs = 0;
    if (UMeterChannel::rateInterval(rate, intervalMs))
        m_statusTimer.setInterval(intervalMs);
}

void WMeter::setMarkerLevel(float decibels)
{
    const double above = std::clamp(double(decibels) - m_minimum, 0.0, std::max(range(), 0.0));
    setQmlProperty("markerLevelPoint", share(above));
}

double WMeter::levelOffset() const
{
    return UMeterChannel::levelOffset(m_pBoundNode);
}

bool WMeter::isDigitalInput() const
{
    return UMeterChannel::isDigitalInput(m_pBoundNode);
}

// --- Processor path ---

void WMeter::requestLevel()
{
    if (m_pProtocol && m_pTransform && m_pTransform->isActive())
        m_pProtocol->requestMeterStatus(m_pTransform);
}

void WMeter::onGetStatusTimerTimeout()
{
    requestLevel();
}

bool WMeter::isItemShown() const
{
    const auto* pItem = qobject_cast<QQuickItem*>(m_pWidget.data());
    return pItem && pItem->isVisible();
}

// The panel may hide the item without telling the widget; polling follows
// what is actually shown.
void WMeter::onVisibleChanged()
{
    if (!isItemShown()) {
        m_statusTimer.stop();
        return;
    }
    requestLevel();
    m_statusTimer.start();
}

void WMeter::setItemVisible(bool visible)
{
    WWidget::setItemVisible(visible);
    qCDebug(lcWidgets).nospace() << "Meter visibility changed: " << (visible ? "true" : "false");
    if (!m_online)
        return;
    if (!visible) {
        m_statusTimer.stop();
        return;
    }
    requestLevel();
    m_statusTimer.start();
}

// Offline greys the bar; the requests go on, the protocol drops them until
// the device is back.
void WMeter::onOnlineStateChanged(bool online)
{
    if (online) {
        m_statusTimer.start();
        m_online = true;
        return;
    }
    showUnlit();
    setQmlProperty("isPeakEnabled", false);
    setQmlProperty("peakLevelPoint", 0.0);
    m_peakLevel = m_minimum;
}

void WMeter::setState()
{
    if (m_gwxPath || !m_pTransform)
        return;
    float reply = 0.0f;
    m_pTransform->getReplyFloat(reply);
    const double level = double(reply) + levelOffset();
    const QScopedValueRollback<bool> fromDevice(m_sendEnabled, false);

    followProcessorPeak(level);
    setQmlProperty("isPeakEnabled", true);
    showPeak(share(m_peakLevel - m_minimum - 0.1));
    m_peakFallTimer.start(kPeakFallMs);

    if (range() <= 0.0) {
        showUnlit();
        return;
    }
    const double shown = std::min(level, m_maximum);
    switch (UMeterChannel::zoneOf(level, m_minimum, m_colorBreak1, m_colorBreak2)) {
    case UMeterChannel::Unlit:
        showUnlit();
        return;
    case UMeterChannel::Green:
        showStops(fraction(shown), 0.0, 0.0);
        showColours(kGreen, kUnlit, kUnlit);
        return;
    case UMeterChannel::Yellow:
        showStops(fraction(m_colorBreak1), share(shown - m_colorBreak1), share(m_maximum - m_colorBreak2));
        showColours(kGreen, kYellow, kUnlit);
        return;
    case UMeterChannel::Orange:
        showStops(fraction(m_colorBreak1), share(m_colorBreak2 - m_colorBreak1), share(shown - m_colorBreak2));
        showColours(kGreen, kYellow, kOrange);
        return;
    }
}

// A new peak is held for three lower readings, the fourth sets the decay
// step and from the fifth on the peak sinks by it per reading.
void WMeter::followProcessorPeak(double level)
{
    if (level < m_peakLevel) {
        m_peakLevel -= m_peakDecayStep;
        if (level <= m_peakLevel) {
            if (m_peakHoldCount > 0.0)
                m_peakHoldCount -= 1.0;
            else
                m_peakDecayStep = 0.08;
            return;
        }
    }
    m_peakLevel = level;
    m_peakDecayStep = 0.0;
    m_peakHoldCount = 3.0;
}

// Without readings the peak sinks by 1 dB per tick, down to one below the
// scale.
void WMeter::onSendDelayTimerTimeout()
{
    const double span = range();
    if (span <= 0.0)
        return;
    const double point = getQmlProperty("peakLevelPoint").toDouble();
    const double decibels = point / ((100.0 / span) * 0.01) + m_minimum - 1.0;
    if (decibels < m_minimum - 1.0 || decibels > m_maximum)
        return;
    m_peakLevel = decibels;
    showPeak(fraction(decibels));
}

void WMeter::showPeak(double barFraction)
{
    setQmlProperty("peakLevelPoint", clampUnit(barFraction));
}

void WMeter::showStops(double first, double second, double third)
{
    double left = 1.0;
    for (auto [name, length] : { std::pair { "colorStopPoint1", first }, std::pair { "colorStopPoint2", second },
                                 std::pair { "colorStopPoint3", third } }) {
        const double fitted = std::clamp(length, 0.0, left);
        left -= fitted;
        setQmlProperty(name, fitted);
    }
}

void WMeter::showColours(const char* first, const char* second, const char* third)
{
    setQmlColor("colorAtPoint1", QLatin1String(first));
    setQmlColor("colorAtPoint2", QLatin1String(second));
    setQmlColor("colorAtPoint3", QLatin1String(third));
}

void WMeter::showUnlit()
{
    showColours(kUnlit, kUnlit, kUnlit);
}

// --- GWX path ---

void WMeter::setTransform(TTransform* pTransform)
{
    WWidget::setTransform(pTransform);
    if (!pTransform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on WMeter";
        return;
    }
    m_gwxPath = isGwxChassis();
    if (m_gwxPath)
        followGwxFeed();
    else
        followTransformReplies();
}

void WMeter::followGwxFeed()
{
    GwxModelRepository* pRepository = UMeterChannel::takeGwxFeed(
            *this, m_pRepository, "The parent chassis for a GWX meter does not have a GWX repository");
    if (!pRepository)
        return;
    connect(pRepository, &GwxModelRepository::audioModelUpdate, this, &WMeter::onGwxWebSocketUpdate,
            Qt::UniqueConnection);
    connect(pRepository, &GwxModelRepository::websocketDisconnect, this, &WMeter::onWebsocketDisconnect,
            Qt::UniqueConnection);
}

void WMeter::onGwxWebSocketUpdate(const GwxWebSocketModel& model)
{
    double level = 0.0;
    if (UMeterChannel::pickGwxLevel(*this, model, kGwxMessages, level))
        applyGwxLevel(level);
}

void WMeter::applyGwxLevel(double level)
{
    const QScopedValueRollback<bool> fromDevice(m_sendEnabled, false);
    const double above = level * kGwxSpan;
    const double barFraction = share(above);
    followGwxPeak(barFraction);
    setQmlProperty("isPeakEnabled", true);
    showPeak(m_peakLevel);

    const double break1 = m_colorBreak1 + kGwxSpan;
    const double break2 = m_colorBreak2 + kGwxSpan;
    if (range() <= 0.0) {
        showUnlit();
        return;
    }
    const double shown = std::min(above, m_maximum + kGwxSpan);
    switch (UMeterChannel::zoneOf(above, 0.0, break1, break2)) {
    case UMeterChannel::Unlit:
        showUnlit();
        return;
    case UMeterChannel::Green:
        showStops(share(shown), 0.0, 0.0);
        showColours(kGreen, kUnlit, kUnlit);
        return;
    case UMeterChannel::Yellow:
        showStops(fraction(m_colorBreak1), share(shown - break1), share(m_maximum - m_colorBreak2));
        showColours(kGreen, kYellow, kUnlit);
        return;
    case UMeterChannel::Orange:
        showStops(fraction(m_colorBreak1), share(m_colorBreak2 - m_colorBreak1), share(shown - break2));
        showColours(kGreen, kYellow, kOrange);
        return;
    }
}

// The GWX peak is a fraction of the bar: held for 30 frames, then sinking
// by a thousandth of the bar per frame, never below the bottom.
void WMeter::followGwxPeak(double barFraction)
{
    if (barFraction >= m_peakLevel) {
        m_peakLevel = barFraction;
        m_peakDecayStep = 0.0;
        m_peakHoldCount = 30.0;
    } else if (m_peakHoldCount > 0.0) {
        m_peakHoldCount -= 1.0;
    } else {
        m_peakLevel = std::max(m_peakLevel - 0.001, 0.0);
    }
}

void WMeter::onWebsocketDisconnect()
{
    showUnlit();
}

void WMeter::detach()
{
    WWidget::detach();
    UMeterChannel::dropGwxFeed(*this, m_pRepository);
}

void WMeter::setText(const QString& text)
{
    setQmlProperty("text", text);
}

void WMeter::expandChannelLabel()
{
    UMeterChannel::expandCaption(*this, m_indexOffset, m_channelName);
}
