#include "PZPDProtocol.h"

#include "CAttributes.h"
#include "HNode.h"
#include "IInterface.h"
#include "ITcpClientThread.h"
#include "MModelServices.h"
#include "RoutingInfo.h"
#include "SraLog.h"
#include "TTransform.h"
#include "ULogExcerpt.h"

#include <QRegularExpression>
#include <QTime>

namespace {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
const QString kPoll = QStringLiteral("POLL");
const QString kSub = QStringLiteral("SUB");

// One final CR removed, then cut before the first ";".
QString cleanedReply(const QByteArray& line)
{
    QString text = QString::fromUtf8(line);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const int semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        text.truncate(semicolon);
    return text;
}

QString syncErrorText()
{
    return PZPDProtocol::tr("SYNC_ERROR");
}

// The object between the first two double quotes, when the reply has one.
bool objectMatches(const QString& text, const QString& expected)
{
    if (text.size() < 5)
        return false;
    const int open = text.indexOf(QLatin1Char('"'));
    if (open <= 0)
        return false;
    const int close = text.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0 || close - open < 2)
        return false;
    return text.mid(open + 1, close - open - 1) == expected;
}

int expectedAddressSeparators(int structType)
{
    return (structType == 2 || structType == 3 || structType == 8) ? 2 : 1;
}

// The item at index, or nothing when the index lies outside the list.
bool itemAt(const QStringList& items, qsizetype index, QString& value)
{
    if (index < 0 || index >= items.size())
        return false;
    value = items.at(index);
    return true;
}

// Chooses the meter value for the node from the reply's items. False when
// the rule that applies points outside the list: the transform keeps its
// value.
bool chooseMeterValue(const HNode& node, const TTransform& transform, const QStringList& items,
                      const QString& wholeText, QString& value)
{
    const qsizetype n = items.size();
    const QString ownTitle = node.title();
    const QString nodeText = ownTitle == QLatin1String("Amp Output") ? node.label() : ownTitle;
    const HNode* pParent = node.parentNode();
    const QString parentTitle = pParent ? pParent->title() : QString();

    if (nodeText == QLatin1String("PSTN Out") && n == 2)
        return itemAt(items, 1, value);
    if (nodeText == QLatin1String("PSTN In") && n == 2)
        return itemAt(items, 0, value);
    if (nodeText == QLatin1String("USB Out"))
        return itemAt(items, n / 2 + transform.indexOffset(), value);
    if (nodeText == QLatin1String("USB In"))
        return itemAt(items, transform.indexOffset(), value);
    if (nodeText.startsWith(QLatin1String("VoIP")) && n == 4) {
        const bool out = nodeText.endsWith(QLatin1String("Out"));
        const int s = node.pinIndex();
        if (s == 0 || s == 1)
            return itemAt(items, (out ? 2 : 0) + s, value);
        value = QStringLiteral("0");
        return true;
    }
    if ((nodeText == QLatin1String("Analog In") || nodeText == QLatin1String("Digital In"))
        && (parentTitle.startsWith(QLatin1String("TQ")) || parentTitle.startsWith(QLatin1String("GW"))))
        return itemAt(items, node.pinIndex(), value);
    if (n == 4) {
        const int c = node.portIndex();
        if (c >= 0 && c <= 15)
            return itemAt(items, c % 4, value);
        value = wholeText;
        return true;
    }
    if (n == 8) {
        if (ownTitle == QLatin1String("Amp Output"))
            return itemAt(items, node.portIndex(), value);
        const QStringList pieces = transform.channelName().split(QLatin1Char('-'));
        if (pieces.size() < 2)
            return false;
        return itemAt(items, node.indexOfLabel(pieces.at(1)), value);
    }
    if (n > 8 && ownTitle.startsWith(QLatin1String("Dante "))) {
        qsizetype i = transform.cardPin();
        if (nodeText.contains(QLatin1String("Out")) && (n == 32 || n == 64 || n == 128))
            i += n / 2;
        return itemAt(items, i, value);
    }
    value = wholeText;
    return true;
}

// The device's answer to a probe or a subscription: "yes" accepts it.
bool saysYes(const QString& answer)
{
    return QStringView(answer).trimmed().endsWith(QLatin1String("yes"));
}

} // namespace

PZPDProtocol::PZPDProtocol()
    : m_staleReplies(ITcpClientThread::MaxWrites)
{
}

PZPDProtocol::~PZPDProtocol() = default;

QString PZPDProtocol::typeName() const
{
    return QStringLiteral("ZPD");
}

void PZPDProtocol::setInterface(IInterface* pInterface)
{
    PProtocol::setInterface(pInterface);
    connectManagerToClient();
}

void PZPDProtocol::setModel(MModelServices* pModel)
{
    PProtocol::setModel(pModel);
    connectManagerToClient();
}

void PZPDProtocol::connectManagerToClient()
{
    if (m_pInterface && m_pModel)
        m_subscriptionManager.setClient(m_pInterface);
}

// Also while the device is away: its transport keeps the user's set until
// the device is back (and drops it when the link is closed).
bool PZPDProtocol::setParameterValue(TTransform* pTransform)
{
    if (!pTransform || !m_pInterface || !pTransform->attributes())
        return false;
    const int structType = static_cast<int>(pTransform->attributes()->structType());
    if (structType > 10)
        return false;
    restartPolling();
    return sendByStruct(pTransform, false, structType);
}

bool PZPDProtocol::getParameterValue(TTransform* pTransform)
{
    if (!pTransform || !isConnected())
        return false;
    m_pCurrentParameter = pTransform;
    if (!pTransform->attributes())
        return false;
    const int structType = static_cast<int>(pTransform->attributes()->structType());
    if (structType > 10)
        return false;
    m_subscriptionManager.refuseOverdueSubscriptions();
    return sendByStruct(pTransform, true, structType);
}

void PZPDProtocol::requestMeterStatus(TTransform* pTransform)
{
    if (!isConnected())
        return;
    if (!pTransform) {
        qCWarning(lcComms) << "TTransform is not provided for Meter Status";
        return;
    }
    if (!pTransform->attributes()) {
        qCWarning(lcComms) << "No attributes available.";
        return;
    }
    sendMeter(pTransform, 10);
}

bool PZPDProtocol::sendByStruct(TTransform* pTransform, bool get, int structType)
{
    switch (structType) {
    case 4:
        return sendStatus(pTransform, get);
    case 5:
        return sendGroup(pTransform, get, QStringLiteral("SG "), QStringLiteral("GG "));
    case 6:
        return sendGroup(pTransform, get, QStringLiteral("SN "), QStringLiteral("GN "));
    case 9:
        return sendPassThrough(pTransform, get);
    case 10:
        return sendMeter(pTransform, 10);
    default:
        return sendAddressed(pTransform, get, structType);
    }
}

// Struct types 0 to 3, 7 and 8: the "SA"/"GA"/"MA" commands on a named
// object.
bool PZPDProtocol::sendAddressed(TTransform* pTransform, bool get, int structType)
{
    if (!pTransform->attributes() || !pTransform->node() || !m_pInterface)
        return true;
    if (!get) {
        sendSet(m_commandText.setCommand(pTransform, structType), structType == 8 ? kMacroReplyTimeMs : kReplyTimeMs,
                false, m_commandText.setReplaceKey(pTransform, structType));
        if (structType != 8)
            shareSetValue(m_commandText.setAsReply(pTransform, structType));
        return true;
    }
    const QString getCommand = m_commandText.getCommand(pTransform, structType);
    requestValue(pTransform, structType, getCommand, getCommand, m_commandText.getReplyPrefix(pTransform, structType),
                 structType == 8 && pTransform->getIndex2() == 2);
    return true;
}

bool PZPDProtocol::sendStatus(TTransform* pTransform, bool get)
{
    if (!pTransform->attributes() || !pTransform->node() || !m_pInterface)
        return false;
    if (!get) {
        int value = 0;
        pTransform->getDataInt(value);
        sendSet(QStringLiteral("SS ") + QString::number(value, 16) + QStringLiteral(" \r"), kReplyTimeMs, true);
        shareSetValue(QStringLiteral("S ") + QString::number(value, 16));
        return true;
    }
    requestValue(pTransform, 4, QStringLiteral("S"), QStringLiteral("GS \r"), QStringLiteral("S "));
    return false;
}

bool PZPDProtocol::sendGroup(TTransform* pTransform, bool get, const QString& setWord, const QString& getWord)
{
    const CAttributes* pAttributes = pTransform->attributes();
    if (!pAttributes || !pTransform->node() || !m_pInterface)
        return false;
    const int structType = setWord.startsWith(QLatin1String("SG")) ? 5 : 6;
    if (!get) {
        const QString parameter = QString::number(pAttributes->index1(), 16) + QLatin1Char(',') + PZPDCommandText::dataTextOf(pTransform);
        sendSet(setWord + parameter + QLatin1Char('\r'), kReplyTimeMs, true);
        shareSetValue(getWord + parameter);
        return true;
    }
    const QString address = getWord + QString::number(pTransform->getIndex1(), 16);
    const QString getCommand = address + QLatin1Char('\r');
    requestValue(pTransform, structType, getCommand, getCommand, address);
    return false;
}

// Room-combining texts: a set holds one or more commands joined by ";",
// each sent unchanged as a set of its own, so that the device acknowledges
// each. An empty piece holds no command and is not sent.
bool PZPDProtocol::sendPassThrough(TTransform* pTransform, bool get)
{
    if (!m_pInterface)
        return true;
    if (!get) {
        const QStringList commands = PZPDCommandText::dataTextOf(pTransform).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& command : commands)
            sendSet(command, kReplyTimeMs);
        return true;
    }
    const QString nodeText = pTransform->getNodeText();
    if (nodeText.isEmpty())
        return true;
    m_subscriptionManager.addSubscription(nodeText, 9, pTransform, QString());
    // The device reports a group's state as "GRC n,state": the request
    // waits for that form, so the state shows in polling mode too.
    sendText(nodeText, IInterface::PrefixReply, SMSubscriptionManager::keyOf(nodeText, 9), kReplyTimeMs);
    return true;
}

bool PZPDProtocol::sendMeter(TTransform* pTransform, int structType)
{
    Q_UNUSED(structType)
    const QString now = QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
    if (!pTransform) {
        qCWarning(lcComms).noquote() << now << " sendStruct10, pTransorm not defined.";
        return true;
    }
    const HNode* pNode = pTransform->node();
    if (!pTransform->attributes() || !pNode || !m_pInterface) {
        qCWarning(lcComms).noquote() << now << " sendStruct10, Interfaces are not defined.";
        return true;
    }
    const int meterNumber = pNode->getMeterNumber();
    if (meterNumber < 0)
        return true;
    const QString request = QStringLiteral("GL ") + QString::number(meterNumber, 16).toUpper();
    // Registered as a meter whatever the control's struct says, so that
    // its reply is read by the meter rules.
    m_subscriptionManager.addSubscription(request + QLatin1Char('\r'), 10, pTransform, QString());
    sendText(request + QLatin1Char('\r'), IInterface::PrefixReply, request, kReplyTimeMs);
    return true;
}

void PZPDProtocol::sendSet(const QString& command, int replyTimeMs, bool alwaysNoReply, const QString& replaceKey)
{
    const bool noReply = alwaysNoReply || m_pInterface->isSubscriptionSupported();
    sendText(command, noReply ? IInterface::NoReply : IInterface::AckReply, QString(), replyTimeMs, replaceKey);
}

void PZPDProtocol::requestValue(TTransform* pTransform, int structType, const QString& keyCommand,
                                const QString& getCommand, const QString& replyPrefix, bool forcePoll)
{
    const QString registeredText = structType == 4 ? getCommand : QString();
    QString mode = m_subscriptionManager.addSubscription(keyCommand, structType, pTransform, registeredText);
    QString subscribeText;
    if (isSubscriptionMode() && mode == kSub) {
        QString bare = getCommand;
        bare.chop(1);
        if (structType == 4)
            bare = bare.trimmed();
        subscribeText = QStringLiteral("SUB \"") + bare + QLatin1Char('"');
        mode = m_subscriptionManager.addSubscription(subscribeText, structType, pTransform, QString());
    }
    if (forcePoll)
        mode = kPoll;
    // Only a subscription written awaits the device's answer.
    if (!subscribeText.isEmpty() && mode == kSub)
        m_subscriptionManager.noteSubscriptionAsked(subscribeText);
    sendCommand(mode, getCommand, replyPrefix, subscribeText);
    if (mode == kPoll)
        m_staleReplies.onAsked(SMSubscriptionManager::keyOf(keyCommand, structType));
}

void PZPDProtocol::sendCommand(const QString& mode, const QString& getCommand, const QString& replyPrefix,
                               const QString& subscribeText)
{
    if (mode == kPoll) {
        sendText(getCommand, IInterface::PrefixReply, replyPrefix, kReplyTimeMs);
    } else if (mode == kSub) {
        if (!subscribeText.isEmpty())
            sendText(subscribeText + QLatin1Char('\r'), IInterface::PrefixReply,
                     subscribeText + QStringLiteral(",yes"), kReplyTimeMs);
    } else if (isSubscriptionMode()) {
        m_pInterface->startHostStatusTimer();
    }
}

void PZPDProtocol::sendText(const QString& text, int kind, const QString& expectedReply, int replyTimeMs,
                            const QString& replaceKey)
{
    if (!m_pInterface)
        return;
    if (kind == IInterface::PrefixReply)
        m_subscriptionManager.probeWait().noteAsked(keyOfReplyPrefix(expectedReply));
    const QByteArray bytes = text.toUtf8();
    const QByteArray expected = expectedReply.toUtf8();
    m_pInterface->send(bytes.constData(), static_cast<int>(bytes.size()), kind, expected.constData(), replyTimeMs,
                       replaceKey.toUtf8());
}

bool PZPDProtocol::onDataReceived(const QByteArray& line, const QString&)
{
    const QString text = QString::fromUtf8(line);
    if (text.isEmpty())
        return false;
    if (SMSubscriptionManager::isProbeAnswer(text)) {
        // Only the answer to this connection's probe decides; the same
        // words at any other time are no answer to anything.
        if (m_subscriptionManager.probeWait().end())
            settleSubscriptions(saysYes(text));
        return false;
    }
    const QString key = m_subscriptionManager.keyOfNotification(text);
    if (key.isEmpty())
        return false;
    // Answering what was asked after the probe, the device has passed it over.
    if (m_subscriptionManager.probeWait().noteLine(key) && m_subscriptionManager.probeWait().end())
        settleSubscriptions(false);
    if (takeSubscriptionAnswer(key, text))
        return false;
    if (!m_staleReplies.take(key)) {
        qCDebug(lcComms) << "Reply from before the latest set, not shown:" << ULogExcerpt::of(text);
        return false;
    }
    routeLine(line);
    return false;
}

void PZPDProtocol::routeLine(const QByteArray& line)
{
    const QList<RoutingInfo*> records = m_subscriptionManager.parseNotification(QString::fromUtf8(line));
    // Copy what is needed first: a transform's listener may change the
    // registry while the reply is handed on.
    QList<QPair<int, QPointer<TTransform>>> subscribers;
    for (const RoutingInfo* pRecord : records)
        subscribers.append({pRecord->type(), pRecord->target()});
    // The probe's record stands for the probe: its answer is taken before.
    for (const auto& subscriber : subscribers) {
        if (subscriber.second)
            handleReplyItem(line, subscriber.first, subscriber.second);
    }
}

// The device holds the user's value from now on: every control bound to the
// parameter shows it at once, as if the device had answered with it, and the
// answers to gets that went out before the set are not shown.
void PZPDProtocol::shareSetValue(const QString& replyText)
{
    const QString key = m_subscriptionManager.keyOfNotification(replyText);
    if (key.isEmpty())
        return;
    m_staleReplies.onSet(key);
    m_subscriptionManager.probeWait().noteSet(key);
    routeLine(replyText.toUtf8());
}

void PZPDProtocol::settleSubscriptions(bool supported)
{
    // Pushed changes answer no poll: what the polling left open counts no
    // more.
    if (supported)
        m_staleReplies.clear();
    if (m_pInterface)
        m_pInterface->setSubscriptionSupported(supported);
    m_subscriptionManager.setActive(supported);
}

// Anything but "yes" refuses the subscription: the key would hear nothing
// more, so it is polled.
bool PZPDProtocol::takeSubscriptionAnswer(const QString& key, const QString& text)
{
    if (!SMSubscriptionManager::isSubscriptionKey(key))
        return false;
    m_subscriptionManager.takeSubscriptionAnswer(key, saysYes(text));
    return true;
}

void PZPDProtocol::handleReplyItem(const QByteArray& line, int structType, TTransform* pTransform)
{
    switch (structType) {
    case 4:
        parseStatusReply(line, pTransform);
        break;
    case 5:
    case 6:
        parseGroupReply(line, pTransform);
        break;
    case 9:
        parsePassThroughReply(line, pTransform);
        break;
    case 10:
        parseMeterReply(line, pTransform);
        break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
        parseDefaultReply(line, structType, pTransform);
        break;
    default:
        break;
    }
}

void PZPDProtocol::parseDefaultReply(const QByteArray& line, int structType, TTransform* pTransform)
{
    if (!pTransform || line.isEmpty() || line.at(0) == kNak)
        return;
    if (line.at(0) == kAck) {
        pTransform->setReplyValue(syncErrorText());
        return;
    }
    const QString text = cleanedReply(line);
    if (!text.startsWith(QLatin1String("GA")))
        return;
    const int equals = text.indexOf(QLatin1Char('='));
    const QString address = equals >= 0 ? text.left(equals) : text;
    if (address.count(QLatin1Char('>')) != expectedAddressSeparators(structType))
        return;
    const HNode* pNode = pTransform->node();
    const QString object = structType == 7 ? (pTransform->attributes() ? pTransform->attributes()->channelLabel()
                                                                       : QString())
                                           : (pNode ? pNode->label() : QString());
    if (!objectMatches(text, object))
        return;
    if (structType == 8) {
        const QStringList pieces = address.split(QLatin1Char('>'));
        int index1 = -1;
        int index2 = -1;
        bool numeric = false;
        if (pieces.size() == 3 && m_pCurrentParameter) {
            index1 = pieces.at(1).toInt(&numeric);
            if (numeric && !pieces.at(2).isEmpty() && pieces.at(2).at(0).isDigit())
                index2 = pieces.at(2).at(0).digitValue();
            if (!numeric)
                index1 = -1;
        }
        pTransform->setReplyIndices(numeric ? index1 : -1, numeric ? index2 : -1);
    }
    pTransform->setReplyValue(equals >= 0 ? text.mid(equals + 1) : QString());
}

void PZPDProtocol::parseGroupReply(const QByteArray& line, TTransform* pTransform)
{
    const QString text = cleanedReply(line);
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || !(text.startsWith(QLatin1String("GG")) || text.startsWith(QLatin1String("GN"))))
        return;
    pTransform->setReplyValue(text.mid(comma + 1));
}

void PZPDProtocol::parseStatusReply(const QByteArray& line, TTransform* pTransform)
{
    const QString text = cleanedReply(line);
    if (!text.startsWith(QLatin1String("S ")))
        return;
    pTransform->setReplyValue(QStringLiteral("0x") + text.mid(text.indexOf(QLatin1Char(' ')) + 1));
}

void PZPDProtocol::parsePassThroughReply(const QByteArray& line, TTransform* pTransform)
{
    if (line.isEmpty() || line.at(0) == kNak)
        return;
    if (line.at(0) == kAck) {
        pTransform->setReplyValue(syncErrorText());
        return;
    }
    pTransform->setReplyText(cleanedReply(line));
}

void PZPDProtocol::parseMeterReply(const QByteArray& line, TTransform* pTransform)
{
    const HNode* pNode = pTransform->node();
    if (!pNode)
        return;
    const QString text = cleanedReply(line);
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    const QStringList pieces = text.split(whiteSpace);
    if (pieces.size() < 3)
        return;
    const QString list = pieces.at(2);
    if (list.size() < 2 || !list.startsWith(QLatin1Char('[')) || !list.endsWith(QLatin1Char(']')))
        return;
    const QStringList items = list.mid(1, list.size() - 2).split(QLatin1Char(','));
    QString value;
    if (chooseMeterValue(*pNode, *pTransform, items, text, value))
        pTransform->setReplyValue(value);
}

// The request is written again, or given up; either way its answer may
// still come. A subscription counts as refused only once it is given up
// (the subscription manager hears of that from the link); the probe is
// never timed out (its answer is taken whenever it comes).
void PZPDProtocol::onReplyTimeout(const QString& expectedReply)
{
    m_staleReplies.onTimedOut(keyOfReplyPrefix(expectedReply));
}

// The key of a get whose reply begins with the prefix.
QString PZPDProtocol::keyOfReplyPrefix(const QString& prefix)
{
    QString key = prefix;
    if (key.endsWith(QLatin1Char('=')) || key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

void PZPDProtocol::resetSubscriptions()
{
    m_staleReplies.clear();
    m_subscriptionManager.unsubscribeAll(true);
    m_subscriptionManager.setActive(false);
}

bool PZPDProtocol::onOnlineStateChanged(bool online)
{
    if (!online) {
        m_staleReplies.clear();
        m_subscriptionManager.unsubscribeAll(false);
        m_subscriptionManager.setActive(false);
    }
    emit onlineStateChanged(online);
    return false;
}
