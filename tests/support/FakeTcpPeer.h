#ifndef FAKETCPPEER_H
#define FAKETCPPEER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

namespace sra::test {

// The far end of one TCP conversation, on the loopback address only: a
// device that the program connects to (listen) or a mobile device that
// connects to the program (connectTo). It records every byte it receives,
// in order, cuts what it receives into messages at each carriage return,
// and answers a message from its script: the reply of the first rule whose
// request the message begins with, at once, later, or in parts. Every wait
// is bounded and runs the event loop; nothing sleeps (replies that come
// later are written from timers).
class FakeTcpPeer : public QObject
{
    Q_OBJECT

public:
    explicit FakeTcpPeer(QObject* parent = nullptr);
    ~FakeTcpPeer() override;

    // As a device: listens on 127.0.0.1 at a port the system picks, and
    // takes every connection; the newest one is the current connection.
    bool listen();
    quint16 port() const;
    void stopListening();
    // A device that restarts: listens again on the port it had before.
    bool listenAgain();
    int acceptedCount() const { return m_acceptedCount; }
    bool waitForAccepted(int count, int timeoutMs = 5000);

    // As a mobile device: connects to 127.0.0.1 at the port. False when the
    // connection is refused or not made within the time.
    bool connectTo(quint16 port, int timeoutMs = 5000);

    // Script: a message that begins with request is answered with reply.
    void addReply(const QByteArray& request, const QByteArray& reply);
    // The reply is written delayMs after the request came.
    void addDelayedReply(const QByteArray& request, const QByteArray& reply, int delayMs);
    // The reply goes out in parts, the first at once and each further one
    // gapMs after the one before, as a network may split it.
    void addSplitReply(const QByteArray& request, const QList<QByteArray>& parts, int gapMs);
    void clearReplies();

    // Writes to the current connection unasked; false without one.
    bool write(const QByteArray& bytes);
    // Ends the current connection from this side once what was written has
    // gone out.
    void disconnectPeer();
    bool isConnected() const;
    bool waitForDisconnected(int timeoutMs = 5000);
    // A stalled device: the current connection, and any taken later, reads
    // nothing more, so that what the other side writes piles up.
    void stopReading();
    // Reads again, what piled up first; an end of the connection that came
    // meanwhile is seen now.
    void resumeReading();
    // A hung device: it keeps its connections and takes every message, but
    // writes nothing (neither scripted replies nor write()) until unmuted.
    void setMuted(bool muted) { m_muted = muted; }

    // Everything received, in order, over every connection.
    QByteArray received() const { return m_received; }
    // The complete messages received, without their carriage return.
    QList<QByteArray> messages() const { return m_messages; }
    bool waitForReceived(int byteCount, int timeoutMs = 5000);
    bool waitForMessages(int count, int timeoutMs = 5000);
    void clearReceived();

signals:
    void messageReceived(const QByteArray& message);

private:
    struct Rule
    {
        QByteArray request;
        QList<QByteArray> parts;
        int delayMs = 0;
        int gapMs = 0;
    };

    bool listenOn(quint16 port);
    void adopt(QTcpSocket* pSocket);
    void onReadyRead(QTcpSocket* pSocket);
    void answer(QTcpSocket* pSocket, const QByteArray& message);

    QTcpServer* m_pServer = nullptr;
    QPointer<QTcpSocket> m_pCurrent;
    QList<Rule> m_rules;
    QByteArray m_received;
    QHash<QTcpSocket*, QByteArray> m_pending; // an unfinished message per connection
    QList<QByteArray> m_messages;
    int m_acceptedCount = 0;
    quint16 m_lastPort = 0;
    bool m_reading = true;
    bool m_muted = false;
};

} // namespace sra::test

#endif // FAKETCPPEER_H
