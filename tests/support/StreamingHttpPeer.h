#ifndef STREAMINGHTTPPEER_H
#define STREAMINGHTTPPEER_H

#include <QPointer>
#include <QString>
#include <QThread>

class QTcpServer;
class QTcpSocket;

namespace sra::test {

class FillerStream;

// An amplifier's REST endpoint on the loopback address that floods: it
// answers a request with a body of filler bytes of the given length, the
// way a device on the network sends it, from a thread of its own and as
// fast as the connection takes the bytes, so that only the client's reading
// holds it back. It never holds more than a few hundred kilobytes of it.
//
// It takes requests and holds their answers until told. A request whose
// "clientId" is "sentinel" is answered apart, with a chunked body that the
// peer sends a byte at a time when asked: the test sees by it when the
// client's network thread has turned to that connection.
class StreamingHttpPeer
{
public:
    // How the client learns where the flood's body ends.
    enum class BodyEnd { Announced, Chunked, ByClosing };

    // One of the peer's connections, seen from the peer's side.
    struct Link
    {
        // The port of the client's end of it (0: no such connection).
        quint16 clientPort = 0;
        // Bytes the peer has yet to hand to the system.
        qint64 queued = 0;
        // Bytes handed to the system and not delivered to the client's end.
        qint64 undelivered = 0;
    };

    StreamingHttpPeer(qint64 length, BodyEnd end);
    ~StreamingHttpPeer();
    StreamingHttpPeer(const StreamingHttpPeer&) = delete;
    StreamingHttpPeer& operator=(const StreamingHttpPeer&) = delete;

    // "127.0.0.1:<port>", the form of a device address that names a port.
    QString address() const;
    // Requests taken whole so far.
    int requestCount() const;
    // Starts the answers held: the flood, and the sentinel's headers.
    void answer();
    void sendSentinelByte();
    // Ends the sentinel's body with "{}", a reply the client reads.
    void endSentinel();
    Link flood() const;
    Link sentinel() const;
    // The flood's body bytes handed to its connection so far.
    qint64 floodSent() const;

private:
    // These run in the peer's thread.
    void takeConnections();
    void readRequest(QTcpSocket* pSocket);
    void startFlood(QTcpSocket* pSocket);
    Link linkOf(QTcpSocket* pSocket) const;
    // Runs the work in the peer's thread and waits for it.
    template <typename Work>
    void inThread(Work work) const;

    const qint64 m_length;
    const BodyEnd m_end;
    QThread m_thread;
    // Lives in the thread, with the server, the connections and the stream
    // as its children.
    QObject* m_pContext = nullptr;
    QTcpServer* m_pServer = nullptr;
    quint16 m_port = 0;
    int m_requestCount = 0;
    QPointer<QTcpSocket> m_pFlood;
    QPointer<QTcpSocket> m_pSentinel;
    QPointer<FillerStream> m_pStream;
};

} // namespace sra::test

#endif // STREAMINGHTTPPEER_H
