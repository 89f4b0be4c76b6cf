/*
 * Shows one channel's level as one of four pictures, chosen by the zone the level falls in, with
 * the same two level sources as the bar meter. setTransform picks the GWX feed or transform
 * replies, and both end in showZonePicture. There the level is compared with the channel's minimum
 * and colour breaks. The status timer polls every 250 ms, or at the rate setMeterRate sets, from
 * the first online report on. The item starts on the grey picture.
 */
#include "WMeterImage.h"

#include "CAttributes.h"
#include "GwxModelRepository.h"
#include "IWebSocketClient.h"
#include "HNode.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UMeterChannel.h"
#include "WImagePath.h"

#include <QScopedValueRollback>

#include <algorithm>

// These are relative picture paths. attachQmlItem passes the grey one through WImagePath::resolve,
// while the zone pictures are written to the item as they stand.
const char* const WMeterImage::kGreyPath = "../images/meterGrey.png";
const char* const WMeterImage::kGreenPath = "../images/meterGreen.png";
const char* const WMeterImage::kYellowPath = "../images/meterYellow.png";
const char* const WMeterImage::kOrangePath = "../images/meterOrange.png";

namespace {

const double kGwxSpan = 60.0;

const UMeterChannel::GwxMessages kGwxMessages {
    "No input meter data available for gwx channel ",
    "WMeterImage can't tell if it is input or output.",
};

} // namespace

WMeterImage::WMeterImage(QQuickItem* parent)
    : WWidget(parent)
{
    m_statusTimer.setSingleShot(false);
    m_statusTimer.setInterval(250);
    connect(&m_statusTimer, &QTimer::timeout, this, &WMeterImage::onGetStatusTimerTimeout);
}

WMeterImage::~WMeterImage() = default;

void WMeterImage::attachQmlItem()
{
    setImagePath("path", QLatin1String(kGreyPath));
    setQmlProperty("imageOpacity", 1.0);
}

void WMeterImage::setAttributes(CAttributes* pAttributes)
{
    UMeterChannel::takeCardPin(*this, pAttributes);
}

void WMeterImage::updateValue()
{
    m_channel.configureRequests(m_pTransform);
    expandChannelLabel();
}

bool WMeterImage::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    // Unlike the bar meter, link attributes are accepted and fraction attributes are not.
    if (processRect(name, value) || processLink(name, value))
        return true;
    if (name == QLatin1String("path")) {
        setImagePath("path", value);
        return true;
    }
    if (name == QLatin1String("imagesize")) {
        // The size is read as a float; text that is not a number gives 0.
        setQmlProperty("imageSize", double(value.toFloat()));
        return true;
    }
    if (name == QLatin1String("imageOpacity")) {
        setImageOpacity(value.toDouble());
        return true;
    }
    if (name == QLatin1String("text")) {
        setText(value);
        return true;
    }
    // Channel keys are tried before the scale, and scale keys count as handled only with a bound
    // node.
    if (m_channel.parseChannelKey(name, value, m_statusTimer))
        return true;
    // The scale belongs to a bound channel.
    return m_pBoundNode && m_channel.parseScaleKey(name, value);
}

void WMeterImage::setMeterRate(const QString& rate)
{
    m_channel.setMeterRate(rate, m_statusTimer);
}

double WMeterImage::levelOffset() const
{
    return UMeterChannel::levelOffset(m_pBoundNode);
}

bool WMeterImage::isDigitalInput() const
{
    return UMeterChannel::isDigitalInput(m_pBoundNode);
}

void WMeterImage::setImagePath(const char* property, const QString& path)
{
    setQmlProperty(property, WImagePath::resolve(path));
}

void WMeterImage::setImageOpacity(double opacity)
{
    // Opacity stays between 0.01 and 1, so 0 or a negative value still leaves the picture faintly
    // visible.
    setQmlProperty("imageOpacity", std::clamp(opacity, 0.01, 1.0));
}

bool WMeterImage::hasToolTip() const
{
    return true;
}

void WMeterImage::onGetStatusTimerTimeout()
{
    UMeterChannel::requestLevel(*this);
}

// Offline shows grey; the requests go on, the protocol drops them until the
// device is back.
void WMeterImage::onOnlineStateChanged(bool online)
{
    // Once started, polling is not stopped here; going offline only swaps in the grey picture.
    if (online)
        m_statusTimer.start();
    else
        setQmlProperty("path", QLatin1String(kGreyPath));
}

void WMeterImage::setState()
{
    if (!m_pTransform)
        return;
    float reply = 0.0f;
    m_pTransform->getReplyFloat(reply);
    // The reply is shifted by the node's level offset before the zone is chosen.
    showZonePicture(double(reply) + levelOffset(), m_channel.minimum, m_channel.colorBreak1, m_channel.colorBreak2);
}

void WMeterImage::showZonePicture(double level, double bottom, double break1, double break2)
{
    static const char* const pictures[] = { kGreyPath, kGreenPath, kYellowPath, kOrangePath };
    const auto fromDevice = receivingFromDevice();
    // The zone's value indexes the table directly, so zoneOf must return 0 to 3 in the order grey,
    // green, yellow, orange.
    setQmlProperty("path", QLatin1String(pictures[UMeterChannel::zoneOf(level, bottom, break1, break2)]));
}

void WMeterImage::setTransform(TTransform* pTransform)
{
    WWidget::setTransform(pTransform);
    if (!pTransform) {
        qCWarning(lcWidgets) << "Setting a null TTransform on WMeterImage";
        return;
    }
    if (isGwxChassis())
        followGwxFeed();
    else
        followTransformReplies();
}

void WMeterImage::followGwxFeed()
{
    HNode* pNode = getTransformNode();
    qCDebug(lcWidgets).noquote() << "Setting meterImage for GWX: " + (pNode ? pNode->label() : QString());
    GwxModelRepository* pRepository = UMeterChannel::takeGwxFeed(
            *this, m_pRepository, "The parent chassis for a GWX meterImage does not have a GWX repository");
    // Without a repository nothing is connected and the picture stays as it is. Unlike the bar
    // meter, a WebSocket disconnect is not followed.
    if (pRepository)
        connect(pRepository, &GwxModelRepository::audioModelUpdate, this, &WMeterImage::onGwxWebSocketUpdate,
                Qt::UniqueConnection);
}

void WMeterImage::onGwxWebSocketUpdate(const GwxWebSocketModel& model)
{
    double level = 0.0;
    if (UMeterChannel::pickGwxLevel(*this, model, kGwxMessages, level))
        applyGwxLevel(level);
}

void WMeterImage::applyGwxLevel(double level)
{
    // As on the bar meter, 0..1 becomes dB above the span's bottom and the breaks move up by 60. A
    // colorBreak1 of -20 is compared as 40, and a level of 0.5 as 30.
    showZonePicture(level * kGwxSpan, 0.0, m_channel.colorBreak1 + kGwxSpan, m_channel.colorBreak2 + kGwxSpan);
}

void WMeterImage::detach()
{
    WWidget::detach();
    UMeterChannel::dropGwxFeed(*this, m_pRepository);
}

void WMeterImage::setText(const QString& text)
{
    setQmlProperty("text", text);
}

void WMeterImage::expandChannelLabel()
{
    m_channel.expandCaption(*this);
}
