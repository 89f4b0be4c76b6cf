/*
 * Plays a processor for tests on top of a FakeTcpPeer, whose messageReceived signal drives
 * onMessage. onMessage files each message by connection and dispatches on its prefix to the answer
 * methods. All of these send through reply, which adds the CR and may delay the answer. Values
 * live in one table keyed by get address. Sets and phone-line changes go through pushValue, which
 * stores them and pushes them to subscribers.
 */
#include "FakeProcessor.h"

#include <QTimer>

namespace sra::test {

FakeProcessor::FakeProcessor(QObject* parent)
    : QObject(parent)
{
    connect(&m_peer, &FakeTcpPeer::messageReceived, this, &FakeProcessor::onMessage);
}

void FakeProcessor::pushValue(const QByteArray& address, const QByteArray& value)
{
    m_values.insert(address, value);
    // The value is stored either way; only subscribed addresses get the push.
    if (m_subscribed.contains(address))
        reply(address + '=' + value);
}

int FakeProcessor::count(const QByteArray& message) const
{
    return static_cast<int>(m_peer.messages().count(message));
}

// The object's name in SA "name">...: what stands between the first two
// double quotes.
QByteArray FakeProcessor::quotedName(const QByteArray& message)
{
    const qsizetype open = message.indexOf('"');
    const qsizetype close = open < 0 ? -1 : message.indexOf('"', open + 1);
    return close < 0 ? QByteArray() : message.mid(open + 1, close - open - 1);
}

// The text between SUB " or UNS " and the final double quote.
QByteArray FakeProcessor::quotedPart(const QByteArray& message)
{
    // Five bytes is the length of SUB or UNS together with its space and opening quote.
    QByteArray inner = message.mid(5);
    if (inner.endsWith('"'))
        inner.chop(1);
    return inner;
}

void FakeProcessor::onMessage(const QByteArray& message)
{
    // The list grows to the number of accepted connections, and each message is filed under the
    // last one.
    while (m_messagesByConnection.size() < m_peer.acceptedCount())
        m_messagesByConnection.append(QList<QByteArray>());
    if (!m_messagesByConnection.isEmpty())
        m_messagesByConnection.last().append(message);
    // The bare probe goes unanswered when subscriptions are not supported.
    if (message == "SUB") {
        if (m_subscriptionsSupported)
            reply("SUB,yes");
    } else if (message.startsWith("SUB \"")) {
        answerSubscription(message);
    } else if (message.startsWith("UNS \"")) {
        m_subscribed.remove(quotedPart(message));
        reply(message + ",yes");
    } else if (message.startsWith("GA") && m_values.contains(message)) {
        reply(message + '=' + m_values.value(message));
    } else if (message.startsWith("GL ") && m_meters.contains(message)) {
        reply(message + " [" + m_meters.value(message) + ']');
    } else if (message.startsWith("SA ")) {
        answerSet(message);
    } else if (message.startsWith("MA \"")) {
        answerLineCommand(message);
    } else if (message.startsWith("SRC ")) {
        // A room-combining set, acknowledged as every set is.
        if (!m_subscriptionsSupported)
            reply("\x06");
    }
}

void FakeProcessor::answerSubscription(const QByteArray& message)
{
    // For SUB "GA"Gain">1" the address is GA"Gain">1, which is the same key as its get and the one
    // pushValue looks up.
    const QByteArray address = quotedPart(message);
    if (!m_refusedSubscriptions.contains(address)) {
        m_subscribed.insert(address);
        reply(message + ",yes");
        return;
    }
    switch (m_refusedSubscriptions.value(address)) {
    case Refusal::No:
        reply(message + ",no");
        break;
    case Refusal::Nak:
        reply("\x15");
        break;
    case Refusal::Silence:
        break;
    }
}

// SA "name">i=value is stored under the get address GA"name">i.
void FakeProcessor::answerSet(const QByteArray& message)
{
    const int equals = message.indexOf('=');
    if (equals < 0) {
        reply("\x15");
        return;
    }
    // For SA "Gain">1=-6 the address is GA"Gain">1 and the value is -6.
    const QByteArray address = "GA" + message.mid(3, equals - 3);
    if (m_refusedObjects.contains(quotedName(message))) {
        reply("\x15");
        return;
    }
    // The acknowledgement goes out before any push that the stored value causes.
    if (!m_subscriptionsSupported)
        reply("\x06");
    pushValue(address, message.mid(equals + 1));
}

namespace {

QByteArray lineQuery(const QByteArray& name, int query)
{
    // A name of Phone with query 1 gives GA"Phone">0>1.
    return "GA\"" + name + "\">0>" + QByteArray::number(query);
}

} // namespace

void FakeProcessor::setPhoneLine(const QByteArray& name, const QByteArray& status, const QByteArray& caller)
{
    m_phoneStatus.insert(name, status);
    pushValue(lineQuery(name, 1), '"' + status + '"');
    pushValue(lineQuery(name, 2), '"' + caller + '"');
}

QByteArray FakeProcessor::phoneStatus(const QByteArray& name) const
{
    return m_phoneStatus.value(name);
}

// MA "name">code or MA "name">code=text.
void FakeProcessor::answerLineCommand(const QByteArray& message)
{
    // The name's closing quote is sought after the opening one at index 3; for MA "Phone">4=x the
    // name is Phone and the code is 4.
    const int close = message.indexOf('"', 4);
    const int arrow = message.indexOf('>', close);
    if (close < 0 || arrow < 0) {
        reply("\x15");
        return;
    }
    if (!m_subscriptionsSupported)
        reply("\x06");
    const QByteArray name = message.mid(4, close - 4);
    // A command for an unknown line is acknowledged but changes nothing.
    if (!m_phoneStatus.contains(name))
        return;
    const int code = message.mid(arrow + 1).split('=').first().toInt();
    // The stored caller is quoted, so the quotes come off before setPhoneLine quotes it again;
    // code 3 leaves the caller empty.
    if (code == 4 && m_phoneStatus.value(name) == "INCOMING")
        setPhoneLine(name, "ACTIVE", m_values.value(lineQuery(name, 2)).replace('"', QByteArray()));
    else if (code == 3)
        setPhoneLine(name, "IDLE");
}

void FakeProcessor::reply(const QByteArray& text)
{
    if (m_replyDelayMs <= 0) {
        m_peer.write(text + '\r');
        return;
    }
    QTimer::singleShot(m_replyDelayMs, this, [this, text] { m_peer.write(text + '\r'); });
}

} // namespace sra::test
