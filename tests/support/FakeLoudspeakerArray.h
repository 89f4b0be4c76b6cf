#ifndef FAKELOUDSPEAKERARRAY_H
#define FAKELOUDSPEAKERARRAY_H

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QUdpSocket;

namespace sra::test {

// A loudspeaker array on the loopback address, as the array's command set
// describes it: every datagram it receives holds one or more commands, each
// a word with its numbers ended by a carriage return; it answers with one
// datagram to the sender, one line per command in the same order, each line
// beginning with the command without its carriage return ("FW " in front of
// a VERSION command) and followed by a value. What it does with a datagram
// is scripted: answered ("ACK" in front), refused ("NACK"), busy ("NACK
// BUSY"), silence, the lines in reverse order, or bytes given as they are;
// single lines of an answer can be made busy or left out, and every reply
// can come late.
// It records every datagram it receives, in order.
class FakeLoudspeakerArray : public QObject
{
    Q_OBJECT

public:
    enum class Behaviour {
        Answer,
        Refuse,
        Busy,
        Silent,
        AnswerLinesReversed,
        Raw
    };
    Q_ENUM(Behaviour)

    explicit FakeLoudspeakerArray(QObject* parent = nullptr);
    ~FakeLoudspeakerArray() override;

    // Binds 127.0.0.1 at a port the system picks.
    bool listen();
    quint16 port() const;
    static QHostAddress address() { return QHostAddress(QHostAddress::LocalHost); }

    // What every datagram gets unless a scripted step says otherwise.
    void setBehaviour(Behaviour behaviour);
    // The next datagrams, one step each, in order; then the standing
    // behaviour again.
    void script(const QList<Behaviour>& steps);
    // The bytes sent back as they are for Behaviour::Raw.
    void setRawReply(const QByteArray& bytes);
    // The value after a reply prefix ("1" by default).
    void setValue(const QByteArray& prefix, const QByteArray& value);
    // The line of the command with this reply prefix is "NACK BUSY" in the
    // next answers that hold it, so many times.
    void setBusyLine(const QByteArray& prefix, int times);
    // The line of the command with this reply prefix is left out of the
    // next answers that would hold it, so many times.
    void setMissingLine(const QByteArray& prefix, int times);
    // Every reply goes out so long after its datagram came.
    void setReplyDelayMs(int ms);

    // The reply line of one command, as this array writes it when it answers.
    QByteArray answerLine(const QByteArray& command) const;
    static QByteArray replyPrefix(const QByteArray& command);

    QList<QByteArray> datagrams() const { return m_datagrams; }
    int datagramCount() const { return static_cast<int>(m_datagrams.size()); }
    // The address and port the last datagram came from.
    QHostAddress lastSenderAddress() const { return m_lastSenderAddress; }
    quint16 lastSenderPort() const { return m_lastSenderPort; }
    bool waitForDatagrams(int count, int timeoutMs = 5000);
    void clearDatagrams();

    // Sends bytes unasked to a port on the loopback address.
    void sendTo(quint16 port, const QByteArray& bytes);

signals:
    void datagramReceived(const QByteArray& datagram);

private:
    void onReadyRead();
    QByteArray replyFor(const QByteArray& datagram, Behaviour behaviour);
    QByteArray answerOrBusyLine(const QByteArray& command);
    bool leavesOut(const QByteArray& command);
    void sendReply(const QByteArray& bytes, const QHostAddress& address, quint16 port);
    static QList<QByteArray> commandsOf(const QByteArray& datagram);

    QUdpSocket* m_pSocket = nullptr;
    Behaviour m_behaviour = Behaviour::Answer;
    QList<Behaviour> m_script;
    QByteArray m_rawReply;
    QHash<QByteArray, QByteArray> m_values;
    QHash<QByteArray, int> m_busyLines;
    QHash<QByteArray, int> m_missingLines;
    int m_replyDelayMs = 0;
    QList<QByteArray> m_datagrams;
    QHostAddress m_lastSenderAddress;
    quint16 m_lastSenderPort = 0;
};

} // namespace sra::test

#endif // FAKELOUDSPEAKERARRAY_H
