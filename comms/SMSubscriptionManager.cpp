/*
 * Keeps a multimap from command key to routing records, decides for each get whether to poll,
 * subscribe or share an earlier request, and tracks how the device answers subscriptions.
 * setClient registers the probe record and connects to the client's connection and give-up
 * signals; each new connection drops every record and probes again with SUB. Asked subscriptions
 * are queued in the order asked, with their send time. An answer refuses those still ahead of it,
 * and the link giving up or the silence bound refuses those still waiting. A refused key stays in
 * the polled set until a late yes removes it.
 */
#include "SMSubscriptionManager.h"

#include "ITcpClient.h"
#include "RoutingInfo.h"
#include "SraLog.h"
#include "TTransform.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kProbeKey = QStringLiteral("SUB");
const QString kPoll = QStringLiteral("POLL");
const QString kSub = QStringLiteral("SUB");
constexpr int kReplyTimeMs = 200;

const QRegularExpression& whiteSpace()
{
    static const QRegularExpression pattern(QStringLiteral("\\s"));
    return pattern;
}

} // namespace

SMSubscriptionManager::SMSubscriptionManager() = default;

SMSubscriptionManager::~SMSubscriptionManager()
{
    qDeleteAll(m_subscriptions);
}

QString SMSubscriptionManager::keyOf(const QString& command, int type)
{
    // Type 9 keys end in a comma, so "GRC x\r" becomes "GRC x,", which is the form
    // keyOfReplyWithoutValue gives for GRC replies.
    QString key = command;
    if (key.endsWith(QLatin1Char('\r')))
        key.chop(1);
    if (type == 9)
        key += QLatin1Char(',');
    return key;
}

void SMSubscriptionManager::setClient(IInterface* pTransport)
{
    ITcpClient* pClient = qobject_cast<ITcpClient*>(pTransport);
    // The old client's connections are cut, so that its signals no longer reach this manager.
    if (m_pClient && m_pClient != pClient) {
        disconnect(m_pClient.data(), nullptr, this, nullptr);
        disconnect(m_pClient->dispatcher(), nullptr, this, nullptr);
    }
    m_pClient = pClient;
    // The probe record is registered even with no client; a repeat call finds the identical record
    // and inserts none.
    addSubscription(kProbeKey, ProbeType, nullptr, QString());
    if (!m_pClient)
        return;
    onConnectionActive();
    // Once per client, however often the device goes online: each
    // connection would send its own probe.
    connect(m_pClient, &ITcpClient::connectionActive, this, &SMSubscriptionManager::onConnectionMade,
            Qt::UniqueConnection);
    connect(m_pClient->dispatcher(), &ITcpClientThread::requestGivenUp, this,
            &SMSubscriptionManager::onRequestGivenUp, Qt::UniqueConnection);
}

void SMSubscriptionManager::onConnectionMade()
{
    // No UNS goes out, because the records belonged to the previous connection. Clearing the map
    // drops the probe record too, and the next addSubscription inserts it again.
    unsubscribeAll(false);
    m_active = false;
    m_probeAsked = false;
    m_probeWait.end();
    onConnectionActive();
}

// Written once and awaited by nobody but this manager: the link goes on
// with the polls, and the answer is taken whenever it comes.
void SMSubscriptionManager::onConnectionActive()
{
    if (!m_pClient || !m_pClient->isLinkUp() || m_pClient->isSubscriptionStateKnown() || m_probeAsked)
        return;
    m_probeAsked = true;
    m_probeWait.start();
    // The four bytes "SUB\r" go out with NoReply, so the link does not hold later requests for the
    // answer.
    m_pClient->send("SUB\r", 4, IInterface::NoReply, "", kReplyTimeMs);
}

void SMSubscriptionManager::noteSubscriptionAsked(const QString& subscriptionKey)
{
    QElapsedTimer asked;
    asked.start();
    // The same key may be queued more than once; an answer removes every entry of it.
    m_askedSubscriptions.append({subscriptionKey, asked});
}

void SMSubscriptionManager::takeSubscriptionAnswer(const QString& subscriptionKey, bool accepted)
{
    const auto answered = std::find_if(m_askedSubscriptions.cbegin(), m_askedSubscriptions.cend(),
                                       [&](const AskedSubscription& asked) { return asked.key == subscriptionKey; });
    if (answered != m_askedSubscriptions.cend()) {
        // The device answers in order, so subscriptions queued before the answered one are taken
        // as passed over. For example, after A, B, C an answer to B refuses A. They are copied
        // first because refuseSubscription removes entries from the list being walked.
        const QList<AskedSubscription> passedOver(m_askedSubscriptions.cbegin(), answered);
        for (const AskedSubscription& asked : passedOver)
            refuseSubscription(asked.key);
    }
    if (!accepted) {
        refuseSubscription(subscriptionKey);
        return;
    }
    m_askedSubscriptions.removeIf([&](const AskedSubscription& asked) { return asked.key == subscriptionKey; });
    // A late yes to one of its writes: the device pushes the key's changes
    // after all.
    if (m_polledKeys.remove(subscribedKeyOf(subscriptionKey)))
        qCDebug(lcComms).noquote() << "Subscription accepted late, no longer polled:" << subscriptionKey;
}

// Only a subscription still waiting for its answer: one the device has
// answered is not undone by a later write of it that went unanswered.
void SMSubscriptionManager::onRequestGivenUp(const ITcpClientThread::QueuedMessage& message)
{
    const QByteArray accepted = ",yes";
    if (!message.expectedReply.endsWith(accepted))
        return;
    // A reply expected as SUB "GA x",yes gives the key SUB "GA x". UNS requests end the same way
    // but are never queued, so they change nothing.
    const QString subscriptionKey = QString::fromUtf8(message.expectedReply.chopped(accepted.size()));
    const bool unanswered = std::any_of(m_askedSubscriptions.cbegin(), m_askedSubscriptions.cend(),
                                        [&](const AskedSubscription& asked) { return asked.key == subscriptionKey; });
    if (unanswered)
        refuseSubscription(subscriptionKey);
}

// A device that is there answers within the silence bound.
void SMSubscriptionManager::refuseOverdueSubscriptions()
{
    const int boundMs = m_pClient ? m_pClient->silenceBoundMs() : ITcpClient::SilenceBoundMs;
    // Only the front is checked because the queue is in send order: once one entry has not
    // expired, none after it has.
    while (!m_askedSubscriptions.isEmpty() && m_askedSubscriptions.first().asked.hasExpired(boundMs))
        refuseSubscription(m_askedSubscriptions.first().key);
}

void SMSubscriptionManager::refuseSubscription(const QString& subscriptionKey)
{
    m_askedSubscriptions.removeIf([&](const AskedSubscription& asked) { return asked.key == subscriptionKey; });
    // Its records stay, so that a late yes is still heard.
    if (!m_subscriptions.contains(subscriptionKey) || isRefused(subscriptionKey))
        return;
    qCDebug(lcComms).noquote() << "Subscription refused or unanswered, polled instead:" << subscriptionKey;
    m_polledKeys.insert(subscribedKeyOf(subscriptionKey));
}

QString SMSubscriptionManager::subscribedKeyOf(const QString& subscriptionKey)
{
    // Drops the five characters SUB and space and quote, then the closing quote. GS maps back to
    // S, which mirrors subscriptionKeyOf.
    QString key = subscriptionKey.mid(5);
    key.chop(1);
    return key == QLatin1String("GS") ? QStringLiteral("S") : key;
}

bool SMSubscriptionManager::isRefused(const QString& subscriptionKey) const
{
    return isSubscriptionKey(subscriptionKey) && m_polledKeys.contains(subscribedKeyOf(subscriptionKey));
}

bool SMSubscriptionManager::isProbeAnswer(const QString& text)
{
    if (text.contains(QLatin1Char('=')))
        return false;
    // Texts with an '=' never count. With one comma the first part must be SUB, as in "SUB,yes".
    // With no comma the first word must be SUB and the next must not be quoted, as in "SUB yes".
    // Two or more commas never count.
    const QStringList commaParts = text.split(QLatin1Char(','));
    if (commaParts.size() == 2)
        return commaParts.first() == kProbeKey;
    // SUB "key" names a subscription, not the probe.
    const QStringList pieces = text.split(whiteSpace());
    return commaParts.size() == 1 && pieces.size() >= 2 && pieces.first() == kProbeKey
        && !pieces.at(1).startsWith(QLatin1Char('"'));
}

bool SMSubscriptionManager::isSubscriptionKey(const QString& key)
{
    // The length check rules out SUB "", which is six characters with nothing quoted.
    return key.startsWith(QLatin1String("SUB \"")) && key.endsWith(QLatin1Char('"')) && key.size() > 6;
}

void SMSubscriptionManager::insertRecord(const QString& key, int type, TTransform* pTarget, const QString& text)
{
    m_subscriptions.insert(key, new RoutingInfo(type, pTarget, text));
}

QList<RoutingInfo*> SMSubscriptionManager::liveRecords(const QString& key)
{
    QList<RoutingInfo*> live;
    // QMultiMap keeps the newest insertion first under equal keys. erase returns the next entry,
    // so deleting while walking skips nothing.
    auto it = m_subscriptions.find(key);
    while (it != m_subscriptions.end() && it.key() == key) {
        if (it.value()->isTargetGone()) {
            delete it.value();
            it = m_subscriptions.erase(it);
        } else {
            live.append(it.value());
            ++it;
        }
    }
    return live;
}

QString SMSubscriptionManager::addSubscription(const QString& command, int type, TTransform* pTarget,
                                               const QString& text)
{
    const QString key = keyOf(command, type);
    // The first registration into an empty map brings the probe record back and probes when the
    // link allows it.
    if (m_subscriptions.isEmpty() && command != kProbeKey) {
        insertRecord(kProbeKey, ProbeType, nullptr, QString());
        onConnectionActive();
    }
    // A key whose subscription was refused is polled as if none were active.
    const bool subscribing = m_active && !m_polledKeys.contains(key);
    const QList<RoutingInfo*> records = liveRecords(key);
    if (records.isEmpty()) {
        insertRecord(key, type, pTarget, text);
        // A key with no live record always goes to the device, by poll or by subscription.
        return subscribing ? kSub : kPoll;
    }
    int position = -1;
    for (int i = 0; i < records.size(); ++i) {
        const RoutingInfo* pRecord = records.at(i);
        if (pRecord->type() == type && pRecord->target<QObject>() == pTarget && pRecord->text() == text) {
            position = i;
            break;
        }
    }
    const bool alreadyRegistered = position >= 0;
    if (!alreadyRegistered)
        insertRecord(key, type, pTarget, text);
    // While polling, only a repeat get by the newest identical registration polls again. A new or
    // older registration gets an empty answer and shares the reply that is already on its way.
    if (!subscribing)
        return position == 0 ? kPoll : QString();
    // Each transform subscribes once: one that joins a subscribed key sends
    // its own subscription, which registers it for the pushes.
    const QString subscriptionKey = subscriptionKeyOf(command, key);
    // When subscribing, only a registration that is already present under a key whose subscription
    // record exists sends nothing. A newcomer sends its own SUB.
    if (m_subscriptions.contains(subscriptionKey) && alreadyRegistered)
        return QString();
    return kSub;
}

QString SMSubscriptionManager::subscriptionKeyOf(const QString& command, const QString& key) const
{
    if (command.startsWith(kSub))
        return QString();
    if (command == QLatin1String("S"))
        return QStringLiteral("SUB \"GS\"");
    return QStringLiteral("SUB \"") + key + QLatin1Char('"');
}

// A refused subscription has nothing to undo.
void SMSubscriptionManager::unsubscribeAll(bool sendUnsubscribe)
{
    m_askedSubscriptions.clear();
    while (!m_subscriptions.isEmpty()) {
        const QString key = m_subscriptions.firstKey();
        const QList<RoutingInfo*> records = m_subscriptions.values(key);
        // Every record is deleted; UNS goes out once per key, built from the newest record, and
        // never for a refused key.
        if (m_pClient && sendUnsubscribe && !isRefused(key))
            this->sendUnsubscribe(key, records.first());
        qDeleteAll(records);
        m_subscriptions.remove(key);
    }
    m_polledKeys.clear();
}

void SMSubscriptionManager::sendUnsubscribe(const QString& key, const RoutingInfo* pFirst)
{
    QString text = pFirst->text().isEmpty() ? key : pFirst->text();
    // The probe key SUB is too short to yield a UNS. For SUB "GA x" this sends UNS "GA x" and
    // expects UNS "GA x",yes as a prefix reply.
    if (!text.startsWith(kSub) || text.size() <= 5)
        return;
    text = text.mid(5);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    const QString command = QStringLiteral("UNS \"") + text + QLatin1Char('"');
    const QByteArray bytes = (command + QLatin1Char('\r')).toUtf8();
    const QByteArray expected = (command + QStringLiteral(",yes")).toUtf8();
    m_pClient->send(bytes.constData(), static_cast<int>(bytes.size()), IInterface::PrefixReply,
                    expected.constData(), kReplyTimeMs);
}

QList<RoutingInfo*> SMSubscriptionManager::parseNotification(const QString& text)
{
    const QString key = keyOfNotification(text);
    return key.isEmpty() ? QList<RoutingInfo*>() : liveRecords(key);
}

QString SMSubscriptionManager::keyOfNotification(const QString& text) const
{
    // With exactly one '=', the text before it is the key, so "GA x=5" gives GA x. Two or more '='
    // give no key.
    const QStringList parts = text.split(QLatin1Char('='));
    if (parts.size() == 2)
        return parts.first();
    if (parts.size() == 1)
        return keyOfReplyWithoutValue(text);
    return QString();
}

QString SMSubscriptionManager::keyOfReplyWithoutValue(const QString& text) const
{
    // A GRC reply's key runs up to and including the first comma, the same form that keyOf gives
    // type 9 keys.
    if (text.startsWith(QLatin1String("GRC "))) {
        const int comma = text.indexOf(QLatin1Char(','));
        return comma < 0 ? QString() : text.left(comma + 1);
    }
    if (text.startsWith(QLatin1String("GL"))) {
        const QStringList pieces = text.split(whiteSpace());
        if (pieces.size() < 2)
            return QString();
        // The first two words are joined; an unregistered pair falls back to its upper-case form.
        const QString key = pieces.at(0) + QLatin1Char(' ') + pieces.at(1);
        return m_subscriptions.contains(key) ? key : key.toUpper();
    }
    const QStringList commaParts = text.split(QLatin1Char(','));
    // Other replies with no value name a key only when the key is registered: the part before a
    // single comma, or the first word when there is no comma and at least two words.
    if (commaParts.size() == 2 && m_subscriptions.contains(commaParts.first()))
        return commaParts.first();
    if (commaParts.size() == 1) {
        const QStringList pieces = text.split(whiteSpace());
        if (pieces.size() >= 2 && m_subscriptions.contains(pieces.first()))
            return pieces.first();
    }
    return QString();
}
