/*
 * Holds the per-channel settings and the helper logic shared by the meter widgets. The parse
 * methods turn panel keys into the public fields, and configureRequests then passes channelName
 * and indexOffset to the transform used for meter requests. expandCaption fills in a caption
 * placeholder and can overwrite channelName when the placeholder names a channel. takeGwxFeed and
 * dropGwxFeed keep one held repository per caller through a QPointer, and pickGwxLevel reads the
 * channel's level out of a GWX model by the node's direction.
 */
#include "UMeterChannel.h"

#include "CAttributes.h"
#include "CControl.h"
#include "GwxModelRepository.h"
#include "GwxWebSocketModel.h"
#include "IWebSocketClient.h"
#include "PProtocol.h"
#include "HNode.h"
#include "SraLog.h"
#include "TTransform.h"
#include "WWidget.h"

#include <QRegularExpression>
#include <QTimer>

namespace {

// The entry at the index, when the list has one.
bool levelAt(const QList<double>& levels, int index, double& level)
{
    // Negative indexes and indexes past the end leave level untouched and report false.
    if (index < 0 || index >= levels.size())
        return false;
    level = levels.at(index);
    return true;
}

} // namespace

// A linear search over five exact texts. 3x/s maps to 333 ms, a third of a second rounded down,
// and a miss leaves intervalMs as it was.
bool UMeterChannel::rateInterval(const QString& rate, int& intervalMs)
{
    static const struct
    {
        const char* rate;
        int intervalMs;
    } rates[] = {
        { "1x/s", 1000 }, { "2x/s", 500 }, { "3x/s", 333 }, { "4x/s", 250 }, { "5x/s", 200 },
    };
    for (const auto& entry : rates) {
        if (rate == QLatin1String(entry.rate)) {
            intervalMs = entry.intervalMs;
            return true;
        }
    }
    return false;
}

double UMeterChannel::levelOffset(const HNode* pNode)
{
    // Both tests must hold: an Output title with another typenum, or typenum 2 on a title that
    // does not start with Output, gets no offset.
    if (pNode && pNode->title().startsWith(QLatin1String("Output "))
        && pNode->getAttribute(QStringLiteral("typenum")) == QLatin1String("2"))
        return 24.0;
    return 0.0;
}

bool UMeterChannel::isDigitalInput(const HNode* pNode)
{
    if (!pNode)
        return false;
    // Matches "digital" in either the category or the title, ignoring case.
    return pNode->getCategory().contains(QLatin1String("digital"), Qt::CaseInsensitive)
        || pNode->title().contains(QLatin1String("digital"), Qt::CaseInsensitive);
}

UMeterChannel::Zone UMeterChannel::zoneOf(double level, double bottom, double break1, double break2)
{
    // The tests use <=, so with bottom -60 and breaks -20 and -6, a level of -20 is Green and -6
    // is Yellow; anything above -6 is Orange.
    if (level <= bottom)
        return Unlit;
    if (level <= break1)
        return Green;
    if (level <= break2)
        return Yellow;
    return Orange;
}

bool UMeterChannel::isDigitalAudioLink(const QString& typeName)
{
    return typeName.startsWith(QLatin1String("Mirabus")) || typeName.startsWith(QLatin1String("Tessbus"));
}

int UMeterChannel::secondWordNumber(const QString& controlName)
{
    // Static, so the pattern is compiled once; runs of whitespace separate words, and leading
    // spaces yield no empty word.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList words = controlName.split(whiteSpace, Qt::SkipEmptyParts);
    // For "Input 3 L" the second word is "3" and the result 3; a word like "3a" fails to parse,
    // and toInt gives 0.
    return words.size() > 1 ? words.at(1).toInt(nullptr, 10) : 0;
}

bool UMeterChannel::expandPlaceholder(const QString& caption, const HNode& node, const CControl* pControl,
                                      const TTransform* pTransform, int indexOffset, QString& text,
                                      QString& channelName)
{
    if (caption == QLatin1String("*LABEL*")) {
        text = node.label();
        return true;
    }
    if (caption == QLatin1String("*CHLABEL*")) {
        // Applies only to nodes whose title contains Dante when a transform with attributes is at
        // hand; otherwise text and channelName stay untouched.
        if (!node.title().contains(QLatin1String("Dante")) || !pTransform || !pTransform->attributes())
            return false;
        text = pTransform->attributes()->channelLabel();
        channelName = text;
        return true;
    }
    if (caption == QLatin1String("*TITLE*")) {
        const QString controlName = pControl ? pControl->name() : QString();
        // On a Mirabus or Tessbus node the channel comes from the second word of the control name,
        // counted from one: "Channel 4" reads the label at index 3, and a name without a number
        // asks for index -1.
        if (isDigitalAudioLink(node.title())) {
            text = node.getChannelLabel(secondWordNumber(controlName) - 1);
            channelName = text;
        } else {
            text = controlName;
        }
        return true;
    }
    if (caption == QLatin1String("*USB*")) {
        // The node label and the port label at indexOffset, joined by one space.
        text = node.label() + QLatin1Char(' ') + node.getPortLabel(indexOffset);
        return true;
    }
    return false;
}

void UMeterChannel::setMeterRate(const QString& rate, QTimer& statusTimer)
{
    meterRate = rate;
    int intervalMs = 0;
    // An unknown rate is still stored but leaves the timer's interval unchanged.
    if (rateInterval(rate, intervalMs))
        statusTimer.setInterval(intervalMs);
}

bool UMeterChannel::parseChannelKey(const QString& name, const QString& value, QTimer& statusTimer)
{
    if (name == QLatin1String("meterRate"))
        setMeterRate(value, statusTimer);
    else if (name == QLatin1String("channelName"))
        channelName = value;
    else if (name == QLatin1String("indexOffset"))
        indexOffset = value.toInt(nullptr, 10);
    else
        return false;
    return true;
}

double* UMeterChannel::parseScaleKey(const QString& name, const QString& value)
{
    double* const fields[] = { &minimum, &maximum, &colorBreak1, &colorBreak2 };
    const char* const keys[] = { "minimum", "maximum", "colorBreakValue1", "colorBreakValue2" };
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(keys[i])) {
            *fields[i] = value.toDouble();
            return fields[i];
        }
    }
    return nullptr;
}

void UMeterChannel::configureRequests(TTransform* pTransform) const
{
    if (!pTransform)
        return;
    // An empty name leaves the transform's current name; the offset is sent every time.
    if (!channelName.isEmpty())
        pTransform->setChannelName(channelName);
    pTransform->setIndexOffset(indexOffset);
}

void UMeterChannel::expandCaption(WWidget& widget)
{
    const HNode* pNode = widget.boundNode();
    if (!pNode)
        return;
    QString text;
    QString namedChannel;
    // The widget's current item text is the caption; anything other than a placeholder that
    // applies leaves the widget unchanged.
    if (!expandPlaceholder(widget.getItemText(), *pNode, widget.control(), widget.transform(), indexOffset, text,
                           namedChannel))
        return;
    widget.setQmlProperty("text", text);
    // Only *CHLABEL* and the Mirabus or Tessbus branch of *TITLE* can give a channel name; *LABEL*
    // and *USB* change the text alone.
    if (namedChannel.isEmpty())
        return;
    channelName = namedChannel;
    if (TTransform* pTransform = widget.transform())
        pTransform->setChannelName(namedChannel);
}

void UMeterChannel::takeCardPin(WWidget& widget, const CAttributes* pAttributes)
{
    if (pAttributes && widget.boundNode() && widget.transform())
        widget.transform()->setCardPin(pAttributes->cardPin());
}

void UMeterChannel::requestLevel(WWidget& widget)
{
    TTransform* pTransform = widget.transform();
    // No request goes out without a protocol or a transform, or while the transform is inactive.
    if (widget.protocol() && pTransform && pTransform->isActive())
        widget.protocol()->requestMeterStatus(pTransform);
}

GwxModelRepository* UMeterChannel::takeGwxFeed(WWidget& widget, QPointer<QObject>& held,
                                               const char* missingWarning)
{
    GwxModelRepository* pRepository = widget.getGwxModelRepository(widget.getChassis());
    if (!pRepository) {
        qCWarning(lcWidgets) << missingWarning;
        return nullptr;
    }
    // Switching to another repository first disconnects the old one from the widget, so its
    // signals stop reaching the widget; keeping the same repository leaves its connections in
    // place.
    if (held != pRepository)
        dropGwxFeed(widget, held);
    held = pRepository;
    // A repository whose socket is not connected is asked to reopen before it is returned; the
    // caller still makes its own connections.
    if (!pRepository->isWebSocketConnected())
        pRepository->reopenWebSocket();
    return pRepository;
}

void UMeterChannel::dropGwxFeed(WWidget& widget, QPointer<QObject>& held)
{
    // A QPointer that went null because its object was destroyed needs no disconnect; clear() runs
    // either way.
    if (held)
        QObject::disconnect(held, nullptr, &widget, nullptr);
    held.clear();
}

bool UMeterChannel::pickGwxLevel(WWidget& widget, const GwxWebSocketModel& model, const GwxMessages& messages,
                                 double& level)
{
    HNode* pNode = widget.getTransformNode();
    // The list index is the node's meter index; the log lines report it counted from one as the
    // channel number.
    const int index = widget.getMeterNodeIndex(pNode);
    const int channel = index + 1;
    // Input is tested before output; the digital test looks at the bound node, while the direction
    // tests look at the transform node.
    if (widget.isMeterInput(pNode)) {
        if (isDigitalInput(widget.boundNode())) {
            if (levelAt(model.digitalInputLevels, index, level))
                return true;
            qCDebug(lcWidgets).nospace() << "No digital input meter data available for gwx channel " << channel;
            return false;
        }
        if (levelAt(model.analogInputLevels, index, level))
            return true;
        qCDebug(lcWidgets).nospace() << messages.noAnalogInput << channel;
        return false;
    }
    if (widget.isMeterOutput(pNode)) {
        if (levelAt(model.outputLevels, index, level))
            return true;
        qCDebug(lcWidgets).nospace() << "No output meter data available for gwx channel " << channel;
        return false;
    }
    // A node that is neither input nor output gets a warning with the caller's text rather than a
    // debug line.
    qCWarning(lcWidgets) << messages.unknownDirection;
    return false;
}
