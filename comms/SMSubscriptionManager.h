#ifndef SMSUBSCRIPTIONMANAGER_H
#define SMSUBSCRIPTIONMANAGER_H

#include "ITcpClientThread.h"
#include "SMProbeWait.h"

#include <QElapsedTimer>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class IInterface;
class ITcpClient;
class RoutingInfo;
class TTransform;

// The processor protocol's registry of transforms waiting for a device
// value, keyed by the command that asks for it. It decides for each get
// whether it goes to the device ("POLL"), whether a subscription is due
// ("SUB") or whether an earlier request already covers it (empty), probes
// the device once per connection for subscription support, and turns each
// reply or pushed notification into the list of waiting records, newest
// registration first. Records of destroyed transforms are skipped and
// dropped, never handed out.
// The probe awaits its answer however late it comes, until the device
// answers a request asked after it (SMProbeWait). Only the probe's own answer
// counts; a "SUB,yes" at any other time changes nothing. A key whose
// subscription the device refused is polled; so is one whose subscription it
// passed over (it answered a subscription asked later) or left unanswered
// until the link gave its request up or for as long as the link waits for a
// device. A late "yes" to any write of the subscription subscribes the key
// after all: it is polled no more.
class SMSubscriptionManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int ProbeType = 999;

    SMSubscriptionManager();
    ~SMSubscriptionManager() override;

    void setClient(IInterface* pTransport);
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    // The wait for the device's answer to this connection's probe.
    SMProbeWait& probeWait() { return m_probeWait; }
    // A subscription (SUB "key") was asked for.
    void noteSubscriptionAsked(const QString& subscriptionKey);
    // The device answered it; those asked before it and still unanswered it
    // has passed over.
    void takeSubscriptionAnswer(const QString& subscriptionKey, bool accepted);
    // The device refused the subscription: its key is polled until the
    // device says yes to it after all.
    void refuseSubscription(const QString& subscriptionKey);
    void refuseOverdueSubscriptions();

    QString addSubscription(const QString& command, int type, TTransform* pTarget, const QString& text);
    void unsubscribeAll(bool sendUnsubscribe);
    // The live records of the key that the text names; the list does not
    // own them.
    QList<RoutingInfo*> parseNotification(const QString& text);
    // The key that a reply or pushed notification names; empty when it
    // names none.
    QString keyOfNotification(const QString& text) const;

    bool hasKey(const QString& key) const { return m_subscriptions.contains(key); }
    QStringList keys() const { return m_subscriptions.uniqueKeys(); }
    int recordCount() const { return static_cast<int>(m_subscriptions.size()); }

    static QString keyOf(const QString& command, int type);
    // "SUB,yes", "SUB yes" and the like: what the device answers the probe.
    static bool isProbeAnswer(const QString& text);
    static bool isSubscriptionKey(const QString& key);

public slots:
    // Probes the device unless it has been probed on this connection or its
    // answer is known.
    void onConnectionActive();
    // A new connection: nothing of the one before holds on it.
    void onConnectionMade();
    // The link wrote the message as often as it writes one, unanswered.
    void onRequestGivenUp(const ITcpClientThread::QueuedMessage& message);

private:
    QString subscriptionKeyOf(const QString& command, const QString& key) const;
    // The key's records with the dead ones removed and deleted.
    QList<RoutingInfo*> liveRecords(const QString& key);
    void insertRecord(const QString& key, int type, TTransform* pTarget, const QString& text);
    void sendUnsubscribe(const QString& key, const RoutingInfo* pFirst);
    QString keyOfReplyWithoutValue(const QString& text) const;
    // The key that SUB "key" subscribes.
    static QString subscribedKeyOf(const QString& subscriptionKey);
    bool isRefused(const QString& subscriptionKey) const;

    QMultiMap<QString, RoutingInfo*> m_subscriptions;
    QPointer<ITcpClient> m_pClient;
    bool m_active = false;
    bool m_probeAsked = false;
    SMProbeWait m_probeWait;
    // Keys whose subscription was refused.
    QSet<QString> m_polledKeys;
    struct AskedSubscription
    {
        QString key;
        QElapsedTimer asked;
    };
    // Unanswered, in the order asked.
    QList<AskedSubscription> m_askedSubscriptions;
};

#endif // SMSUBSCRIPTIONMANAGER_H
