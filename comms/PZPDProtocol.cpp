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

#include <QTime>

namespace {

const QString kPoll = QStringLiteral("POLL");
const QString kSub = QStringLiteral("SUB");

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
            m_replyReader.read(line, subscriber.first, subscriber.second, !m_pCurrentParameter.isNull());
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
