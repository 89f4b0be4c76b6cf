#include "FakeProcessor.h"

namespace sra::test {

FakeProcessor::FakeProcessor(QObject* parent)
    : QObject(parent)
{
    connect(&m_peer, &FakeTcpPeer::messageReceived, this, &FakeProcessor::onMessage);
}

void FakeProcessor::pushValue(const QByteArray& address, const QByteArray& value)
{
    m_values.insert(address, value);
    if (m_subscribed.contains(address))
        reply(address + '=' + value);
}

int FakeProcessor::count(const QByteArray& message) const
{
    return static_cast<int>(m_peer.messages().count(message));
}

// The text between SUB " or UNS " and the final double quote.
QByteArray FakeProcessor::quotedPart(const QByteArray& message)
{
    QByteArray inner = message.mid(5);
    if (inner.endsWith('"'))
        inner.chop(1);
    return inner;
}

void FakeProcessor::onMessage(const QByteArray& message)
{
    if (message == "SUB") {
        if (m_subscriptionsSupported)
            reply("SUB,yes");
    } else if (message.startsWith("SUB \"")) {
        m_subscribed.insert(quotedPart(message));
        reply(message + ",yes");
    } else if (message.startsWith("UNS \"")) {
        m_subscribed.remove(quotedPart(message));
        reply(message + ",yes");
    } else if (message.startsWith("GA") && m_values.contains(message)) {
        reply(message + '=' + m_values.value(message));
    } else if (message.startsWith("GL ") && m_meters.contains(message)) {
        reply(message + " [" + m_meters.value(message) + ']');
    } else if (message.startsWith("SA ")) {
        answerSet(message);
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
    const QByteArray address = "GA" + message.mid(3, equals - 3);
    if (!m_subscriptionsSupported)
        reply("\x06");
    pushValue(address, message.mid(equals + 1));
}

void FakeProcessor::reply(const QByteArray& text)
{
    m_peer.write(text + '\r');
}

} // namespace sra::test
