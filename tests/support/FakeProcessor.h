#ifndef FAKEPROCESSOR_H
#define FAKEPROCESSOR_H

#include "FakeTcpPeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

namespace sra::test {

// A processor that speaks the text command language on loopback: it holds
// parameter values by their address (the text of a get without its CR),
// answers gets with "address=value", stores sets, answers the subscription
// probe "SUB" with "SUB,yes" when scripted to, keeps the addresses
// subscribed with SUB "address" and pushes their changes; meter requests
// are answered with the readings set for them. Sets, room-combining sets
// (SRC) among them, are acknowledged unless subscriptions are supported.
// A get of an address it holds no value for, as a processor that does not
// know the key, is not answered at all. Scripted, it answers everything
// late, refuses (NAK) the sets of an object it does not have, or refuses the
// subscription of an address it can only be asked for.
class FakeProcessor : public QObject
{
    Q_OBJECT

public:
    // How a subscription is refused: answered "no", with NAK, or not at all.
    enum class Refusal { No, Nak, Silence };

    explicit FakeProcessor(QObject* parent = nullptr);

    bool listen() { return m_peer.listen(); }
    quint16 port() const { return m_peer.port(); }
    FakeTcpPeer& peer() { return m_peer; }

    void setSubscriptionsSupported(bool supported) { m_subscriptionsSupported = supported; }
    void setValue(const QByteArray& address, const QByteArray& value) { m_values.insert(address, value); }
    // The readings a meter request ("GL " and the meter number in hex) is
    // answered with, comma separated: "GL 1F [-40,-3]".
    void setMeter(const QByteArray& request, const QByteArray& readings) { m_meters.insert(request, readings); }
    // Every reply, and every pushed value, goes out this long after what
    // caused it; each request is answered on its own, as a device whose
    // answers travel slowly.
    void setReplyDelayMs(int ms) { m_replyDelayMs = ms; }
    // Sets of the object (SA "name">...) are refused with NAK and change
    // nothing: the device has no such parameter.
    void refuseSetsOf(const QByteArray& name) { m_refusedObjects.insert(name); }
    // SUB "address" is refused; the address is still answered when asked.
    void refuseSubscriptionOf(const QByteArray& address, Refusal refusal) { m_refusedSubscriptions.insert(address, refusal); }
    // A value changed on the device: subscribed addresses are told at once.
    void pushValue(const QByteArray& address, const QByteArray& value);

    // A telephone line block: its call-status query GA"name">0>1 answers
    // the status word, its caller-identity query GA"name">0>2 the caller,
    // both quoted. Its commands (MA "name">code) are acknowledged and move
    // the line on as a line would: 4 answers an "INCOMING" call, 3 ends the
    // call.
    void setPhoneLine(const QByteArray& name, const QByteArray& status, const QByteArray& caller = QByteArray());
    QByteArray phoneStatus(const QByteArray& name) const;

    // How often the exact message came in.
    int count(const QByteArray& message) const;
    // The messages of the connection taken as the count-th (from 1), in order.
    QList<QByteArray> messagesOfConnection(int count) const { return m_messagesByConnection.value(count - 1); }
    QSet<QByteArray> subscriptions() const { return m_subscribed; }

private:
    void onMessage(const QByteArray& message);
    void answerSet(const QByteArray& message);
    void answerSubscription(const QByteArray& message);
    void answerLineCommand(const QByteArray& message);
    void reply(const QByteArray& text);
    static QByteArray quotedPart(const QByteArray& message);
    static QByteArray quotedName(const QByteArray& message);

    FakeTcpPeer m_peer;
    QHash<QByteArray, QByteArray> m_values;
    QHash<QByteArray, QByteArray> m_meters;
    QSet<QByteArray> m_subscribed;
    QHash<QByteArray, QByteArray> m_phoneStatus;
    QSet<QByteArray> m_refusedObjects;
    QHash<QByteArray, Refusal> m_refusedSubscriptions;
    QList<QList<QByteArray>> m_messagesByConnection;
    bool m_subscriptionsSupported = false;
    int m_replyDelayMs = 0;
};

} // namespace sra::test

#endif // FAKEPROCESSOR_H
