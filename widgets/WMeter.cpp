/*
 * Shows one channel's level as a bar of up to three coloured segments with a peak marker. The
 * level comes either from polled transform replies in dB or from a GWX repository's frames of
 * 0..1, and setTransform picks the path once. The processor path runs through setState and
 * followProcessorPeak, the GWX path through onGwxWebSocketUpdate, applyGwxLevel and followGwxPeak,
 * and both end in showSegments. Three repeating timers split the work: a one-second visibility
 * check starts and stops polling, the status timer requests levels, and the peak fall timer lowers
 * a stale peak. m_peakLevel is shared by both peak followers, holding dB on one path and a bar
 * fraction on the other.
 */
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

enum Colour { kUnlit, kGreen, kYellow, kOrange };

// colour must be one of the Colour values; the table is indexed without a check.
const QColor& colourValue(int colour)
{
    static const QColor colours[] = { QColor(0xC3, 0xC3, 0xC3), QColor(0x21, 0xf3, 0x21), QColor(0xff, 0xf7, 0x80),
                                      QColor(0xff, 0x80, 0x00) };
    return colours[colour];
}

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
    // The 250 ms default may be replaced by setMeterRate. The visibility check starts at once,
    // while status polling starts only when the item is seen shown or the device comes online.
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
    // The factors cancel to decibels / span: on a -60..0 scale, 30 dB is half the bar.
    return span > 0.0 ? decibels * (100.0 / span) * 0.01 : 0.0;
}

void WMeter::setAttributes(CAttributes* pAttributes)
{
    UMeterChannel::takeCardPin(*this, pAttributes);
}

void WMeter::updateValue()
{
    m_channel.configureRequests(m_pTransform);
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
        // The marker is placed against the minimum and maximum parsed so far; a scale key parsed
        // later does not move it.
        setQmlProperty("isMarkerEnabled", true);
        setMarkerLevel(value.toFloat());
        return true;
    }
    if (m_channel.parseChannelKey(name, value, m_statusTimer))
        return true;
    if (name == QLatin1String("unitsText")) {
        m_unitsText = value;
        emit unitsTextChanged();
        return true;
    }
    // The scale belongs to a bound channel.
    if (!m_pBoundNode)
        return false;
    // parseScaleKey returns the address of the field it set, or null for any other key. A new
    // minimum also drops the peak to it, and the pointer becomes the bool result.
    const double* pField = m_channel.parseScaleKey(name, value);
    if (pField == &m_channel.minimum) {
        emit minimumChanged();
        m_peakLevel = m_channel.minimum;
    } else if (pField == &m_channel.maximum) {
        emit maximumChanged();
    }
    return pField;
}

void WMeter::setMeterRate(const QString& rate)
{
    m_channel.setMeterRate(rate, m_statusTimer);
}

void WMeter::setMarkerLevel(float decibels)
{
    // On a -60..0 scale a marker at -12 dB lies 48 dB up, which is 0.8 of the bar. The upper bound
    // is kept at or above zero for std::clamp.
    const double above = std::clamp(double(decibels) - m_channel.minimum, 0.0, std::max(range(), 0.0));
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

void WMeter::onGetStatusTimerTimeout()
{
    UMeterChannel::requestLevel(*this);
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
    // This runs every second, so polling stops within a second of the item being hidden and
    // restarts with an immediate request once it shows again.
    if (!isItemShown()) {
        m_statusTimer.stop();
        return;
    }
    UMeterChannel::requestLevel(*this);
    m_statusTimer.start();
}

void WMeter::setItemVisible(bool visible)
{
    WWidget::setItemVisible(visible);
    qCDebug(lcWidgets).nospace() << "Meter visibility changed: " << (visible ? "true" : "false");
    // Until the first online report nothing is started here; onOnlineStateChanged is where
    // m_online becomes true.
    if (!m_online)
        return;
    if (!visible) {
        m_statusTimer.stop();
        return;
    }
    UMeterChannel::requestLevel(*this);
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
    // The peak is hidden and reset to the bottom of the scale, so the first reading after
    // reconnecting starts a fresh hold.
    showUnlit();
    enablePeak(false);
    showPeak(0.0);
    m_peakLevel = m_channel.minimum;
}

void WMeter::setState()
{
    // On the GWX path the level comes from the feed, so transform replies are ignored.
    if (m_gwxPath || !m_pTransform)
        return;
    float reply = 0.0f;
    m_pTransform->getReplyFloat(reply);
    const double level = double(reply) + levelOffset();
    const auto fromDevice = receivingFromDevice();

    followProcessorPeak(level);
    enablePeak(true);
    // The peak is drawn 0.1 dB under its level. Restarting the fall timer on every reading means
    // it fires only after 2.5 s without one, and only on this path.
    showPeak(share(m_peakLevel - m_channel.minimum - 0.1));
    m_peakFallTimer.start(kPeakFallMs);

    showSegments(level, m_channel.minimum, m_channel.colorBreak1, m_channel.colorBreak2, m_channel.maximum);
}

// The segments of a level on a scale from the bottom to the top with the two
// colour breaks; a level above the top fills the bar and no more.
void WMeter::showSegments(double level, double bottom, double break1, double break2, double top)
{
    // A scale without range would make every share 0, so the bar goes grey instead.
    if (range() <= 0.0) {
        showUnlit();
        return;
    }
    // Take bottom -60, breaks -20 and -6, top 0, and a level of -10 in the Yellow zone. The stops
    // are 0.667, 0.167 and 0.1, coloured green, yellow and unlit, so the band above the second
    // break stays grey.
    const double shown = std::min(level, top);
    switch (UMeterChannel::zoneOf(level, bottom, break1, break2)) {
    case UMeterChannel::Unlit:
        showUnlit();
        return;
    case UMeterChannel::Green:
        showStops(share(shown - bottom), 0.0, 0.0);
        showColours(kGreen, kUnlit, kUnlit);
        return;
    case UMeterChannel::Yellow:
        showStops(share(break1 - bottom), share(shown - break1), share(top - break2));
        showColours(kGreen, kYellow, kUnlit);
        return;
    case UMeterChannel::Orange:
        showStops(share(break1 - bottom), share(break2 - break1), share(shown - break2));
        showColours(kGreen, kYellow, kOrange);
        return;
    }
}

// A new peak is held for three lower readings, the fourth sets the decay
// step and from the fifth on the peak sinks by it per reading.
void WMeter::followProcessorPeak(double level)
{
    // Starting from a peak of -10 dB with a hold of 3, readings of -20 count the hold down to 2, 1
    // and 0. The fourth sets the step to 0.08, and the fifth lowers the peak to -10.08. A reading
    // at or above the peak, or above the lowered peak, becomes the new peak and restarts the hold.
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
    // The shown point is turned back into dB and one is taken off. On a -60..0 scale a point of
    // 0.5 is -30 dB, so the peak moves to -31 dB, 0.483 of the bar.
    const double point = getQmlProperty("peakLevelPoint").toDouble();
    const double decibels = point / ((100.0 / span) * 0.01) + m_channel.minimum - 1.0;
    // At the bottom the value is exactly one below the minimum, which is still accepted. Its
    // negative fraction is clamped to 0, so the marker rests there.
    if (decibels < m_channel.minimum - 1.0 || decibels > m_channel.maximum)
        return;
    m_peakLevel = decibels;
    showPeak(fraction(decibels));
}

void WMeter::showPeak(double barFraction)
{
    const double point = clampUnit(barFraction);
    if (point == m_shownPeak)
        return;
    m_shownPeak = point;
    setQmlProperty("peakLevelPoint", point);
}

void WMeter::enablePeak(bool enabled)
{
    if (enabled == m_peakShown)
        return;
    m_peakShown = enabled;
    setQmlProperty("isPeakEnabled", enabled);
}

void WMeter::showStops(double first, double second, double third)
{
    static const char* const names[] = { "colorStopPoint1", "colorStopPoint2", "colorStopPoint3" };
    const double lengths[] = { first, second, third };
    double left = 1.0;
    for (int i = 0; i < 3; ++i) {
        // Each stop is cut to what the earlier ones leave of the bar: lengths 0.7, 0.4 and 0.1
        // become 0.7, 0.3 and 0.
        const double fitted = std::clamp(lengths[i], 0.0, left);
        left -= fitted;
        if (fitted == m_shownStops[i])
            continue;
        m_shownStops[i] = fitted;
        setQmlProperty(names[i], fitted);
    }
}

void WMeter::showColours(int first, int second, int third)
{
    static const char* const names[] = { "colorAtPoint1", "colorAtPoint2", "colorAtPoint3" };
    const int colours[] = { first, second, third };
    for (int i = 0; i < 3; ++i) {
        if (colours[i] == m_shownColours[i])
            continue;
        m_shownColours[i] = colours[i];
        setQmlProperty(names[i], colourValue(colours[i]));
    }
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
    // setState reads this flag to ignore transform replies on the GWX path.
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
    // UniqueConnection keeps a repeated setTransform from connecting the same slot twice.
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
    const auto fromDevice = receivingFromDevice();
    // The 0..1 level becomes dB above the span's bottom, so 0.75 is 45. The bar share uses the
    // channel's own range, so on a -60..0 scale that is 0.75 of the bar. The breaks and top below
    // are shifted up by the same 60 to match.
    const double above = level * kGwxSpan;
    const double barFraction = share(above);
    followGwxPeak(barFraction);
    enablePeak(true);
    // On this path m_peakLevel already holds a bar fraction, not dB, so it is shown as it is.
    showPeak(m_peakLevel);

    // The GWX level counts from 60 dB below the top of its span.
    showSegments(above, 0.0, m_channel.colorBreak1 + kGwxSpan, m_channel.colorBreak2 + kGwxSpan,
                 m_channel.maximum + kGwxSpan);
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
    // Only the colours go grey; the stops and the peak marker stay as they were.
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
    m_channel.expandCaption(*this);
}
