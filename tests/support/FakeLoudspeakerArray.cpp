/*
 * Plays a loudspeaker array on a loopback UDP socket. Each received datagram is recorded, then
 * handled by the next scripted step, or by the standing behaviour once the script is used up.
 * replyFor splits the datagram into commands and builds one reply datagram. sendReply sends that
 * reply to the sender, either at once or after the set delay.
 */
#include "FakeLoudspeakerArray.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

namespace sra::test {

FakeLoudspeakerArray::FakeLoudspeakerArray(QObject* parent)
    : QObject(parent)
{
}

FakeLoudspeakerArray::~FakeLoudspeakerArray() = default;

bool FakeLoudspeakerArray::listen()
{
    if (!m_pSocket) {
        m_pSocket = new QUdpSocket(this);
        connect(m_pSocket, &QUdpSocket::readyRead, this, &FakeLoudspeakerArray::onReadyRead);
    }
    // Binding happens only once; later calls return true while the socket is bound.
    return m_pSocket->state() == QAbstractSocket::BoundState || m_pSocket->bind(address(), 0);
}

quint16 FakeLoudspeakerArray::port() const
{
    return m_pSocket ? m_pSocket->localPort() : 0;
}

void FakeLoudspeakerArray::setBehaviour(Behaviour behaviour)
{
    m_behaviour = behaviour;
}

void FakeLoudspeakerArray::script(const QList<Behaviour>& steps)
{
    m_script = steps;
}

void FakeLoudspeakerArray::setRawReply(const QByteArray& bytes)
{
    m_rawReply = bytes;
}

void FakeLoudspeakerArray::setValue(const QByteArray& prefix, const QByteArray& value)
{
    m_values.insert(prefix, value);
}

void FakeLoudspeakerArray::setBusyLine(const QByteArray& prefix, int times)
{
    m_busyLines.insert(prefix, times);
}

void FakeLoudspeakerArray::setMissingLine(const QByteArray& prefix, int times)
{
    m_missingLines.insert(prefix, times);
}

void FakeLoudspeakerArray::setReplyDelayMs(int ms)
{
    m_replyDelayMs = ms;
}

QByteArray FakeLoudspeakerArray::replyPrefix(const QByteArray& command)
{
    QByteArray prefix = command;
    if (prefix.endsWith('\r'))
        prefix.chop(1);
    // GAIN 3 with its CR gives GAIN 3; VERSION gives FW VERSION.
    return prefix.startsWith("VERSION") ? "FW " + prefix : prefix;
}

QByteArray FakeLoudspeakerArray::answerLine(const QByteArray& command) const
{
    const QByteArray prefix = replyPrefix(command);
    // Without a set value, the line is the prefix followed by 1, as in GAIN 3 1.
    return prefix + ' ' + m_values.value(prefix, "1");
}

bool FakeLoudspeakerArray::waitForDatagrams(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_datagrams.size() >= count; }, timeoutMs);
}

void FakeLoudspeakerArray::clearDatagrams()
{
    m_datagrams.clear();
}

void FakeLoudspeakerArray::sendTo(quint16 port, const QByteArray& bytes)
{
    // Needs listen to have been called, because the socket is made there.
    m_pSocket->writeDatagram(bytes, address(), port);
}

void FakeLoudspeakerArray::onReadyRead()
{
    while (m_pSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_pSocket->receiveDatagram();
        m_datagrams.append(datagram.data());
        m_lastSenderAddress = datagram.senderAddress();
        m_lastSenderPort = static_cast<quint16>(datagram.senderPort());
        // Each datagram uses up one script step, whatever its behaviour.
        const Behaviour behaviour = m_script.isEmpty() ? m_behaviour : m_script.takeFirst();
        const QByteArray reply = replyFor(datagram.data(), behaviour);
        // A silent step still builds the reply, so the busy and missing line counters are used up
        // all the same.
        if (behaviour != Behaviour::Silent)
            sendReply(reply, m_lastSenderAddress, m_lastSenderPort);
        emit datagramReceived(datagram.data());
    }
}

QList<QByteArray> FakeLoudspeakerArray::commandsOf(const QByteArray& datagram)
{
    QList<QByteArray> commands;
    // A datagram of A 1, CR, B, CR gives the commands A 1 and B, each with its CR put back; empty
    // parts are skipped, and a last part without a CR gets one.
    for (const QByteArray& part : datagram.split('\r')) {
        if (!part.isEmpty())
            commands.append(part + '\r');
    }
    return commands;
}

void FakeLoudspeakerArray::sendReply(const QByteArray& bytes, const QHostAddress& address, quint16 port)
{
    if (m_replyDelayMs <= 0) {
        m_pSocket->writeDatagram(bytes, address, port);
        return;
    }
    // The address and port are copied, so a late reply goes to the sender of its own datagram.
    QTimer::singleShot(m_replyDelayMs, this,
                       [this, bytes, address, port] { m_pSocket->writeDatagram(bytes, address, port); });
}

QByteArray FakeLoudspeakerArray::answerOrBusyLine(const QByteArray& command)
{
    const QByteArray prefix = replyPrefix(command);
    // operator[] adds a zero count for a new prefix, which never reads as busy.
    int& busy = m_busyLines[prefix];
    if (busy > 0) {
        --busy;
        return "NACK BUSY";
    }
    return "ACK " + answerLine(command);
}

bool FakeLoudspeakerArray::leavesOut(const QByteArray& command)
{
    int& missing = m_missingLines[replyPrefix(command)];
    if (missing <= 0)
        return false;
    --missing;
    return true;
}

QByteArray FakeLoudspeakerArray::replyFor(const QByteArray& datagram, Behaviour behaviour)
{
    // Raw and Busy answer the datagram as a whole and touch no line counters.
    if (behaviour == Behaviour::Raw)
        return m_rawReply;
    if (behaviour == Behaviour::Busy)
        return "NACK BUSY\r";
    QList<QByteArray> lines;
    for (const QByteArray& command : commandsOf(datagram)) {
        if (leavesOut(command))
            continue;
        if (behaviour == Behaviour::Refuse)
            lines.append("NACK " + replyPrefix(command));
        else
            lines.append(answerOrBusyLine(command));
    }
    if (behaviour == Behaviour::AnswerLinesReversed)
        std::reverse(lines.begin(), lines.end());
    // Two commands A and B, both answered, give ACK A 1, CR, ACK B 1, CR; when every line is left
    // out, only the CR remains.
    return lines.join('\r') + '\r';
}

} // namespace sra::test
