#ifndef SMSUBSCRIPTIONMANAGER_H
#define SMSUBSCRIPTIONMANAGER_H

#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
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

public slots:
    void onConnectionActive();

private:
    QString subscriptionKeyOf(const QString& command, const QString& key) const;
    // The key's records with the dead ones removed and deleted.
    QList<RoutingInfo*> liveRecords(const QString& key);
    void insertRecord(const QString& key, int type, TTransform* pTarget, const QString& text);
    void sendUnsubscribe(const QString& key, const RoutingInfo* pFirst);
    QString keyOfReplyWithoutValue(const QString& text) const;

    QMultiMap<QString, RoutingInfo*> m_subscriptions;
    QPointer<ITcpClient> m_pClient;
    bool m_active = false;
};

#endif // SMSUBSCRIPTIONMANAGER_H
