#ifndef FAKEWEBSOCKETPEER_H
#define FAKEWEBSOCKETPEER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace sra::test {

class FillerStream;

// An amplifier's live-data WebSocket endpoint on the loopback address, at a
// port the system picks. It records the path each client asked for, the
// close code each client sent and anything a client sends; it pushes text
// frames to the newest connection and can end that connection itself.
// Every wait is bounded and runs the event loop.
class FakeWebSocketPeer : public QObject
{
    Q_OBJECT

public:
    explicit FakeWebSocketPeer(QObject* parent = nullptr);
    ~FakeWebSocketPeer() override;

    bool listen();
    quint16 port() const;
    // "127.0.0.1:<port>", the form of a device address that names a port.
    QString address() const;
    void stopListening();
    // Takes over an HTTP connection that asks for the WebSocket upgrade
    // (the amplifier serves REST and WebSocket at one address).
    void takeConnection(QTcpSocket* pSocket);
    // Frames every new connection gets first, as an amplifier pushes its
    // readings without being asked.
    void setGreeting(const QStringList& frames) { m_greeting = frames; }

    int connectionCount() const { return m_connectionCount; }
    int openConnectionCount() const;
    bool waitForConnections(int count, int timeoutMs = 5000);
    // Waits until the count-th connection has come and is open.
    bool waitForOpenConnection(int count, int timeoutMs = 5000);
    // The path (with query) each connection asked for, in order.
    QStringList requestPaths() const { return m_requestPaths; }

    // Pushes a text frame to the newest connection; false without one.
    bool sendText(const QString& text);
    // Pushes a text message of this many bytes to the newest connection,
    // in frames of frameBytes (0: one frame), made as the connection takes
    // them: the peer never holds it, and stops when the connection ends.
    bool streamText(qint64 length, qint64 frameBytes = 0);
    // The message's bytes handed to the connection so far.
    qint64 streamedBytes() const;
    bool streamStopped() const;
    // Ends the newest connection from this side with a normal closure.
    void closeFromServer();
    // Drops the newest connection without a close frame, as a network
    // outage or a server restart does.
    void abortNewest();

    // Plays an engine.io server: each new connection first gets the open
    // packet with this timing, then a ping ("2") every interval while the
    // last one is answered; a connection that has not answered ("3") a ping
    // within the ping time-out is closed. A ping interval of 0 sends the
    // open packet only.
    void setEngineIo(int pingIntervalMs, int pingTimeoutMs);
    // Stops sending anything, pings included; connections stay open.
    void goSilent();
    int pingsSent() const { return m_pingsSent; }
    int pongsReceived() const { return m_pongsReceived; }
    int connectionsClosedForNoPong() const { return m_closedForNoPong; }

    // The close code of every connection that ended, in order.
    QList<int> closeCodes() const { return m_closeCodes; }
    bool waitForClosed(int count, int timeoutMs = 5000);
    // Every text or binary frame any client sent.
    int receivedFrameCount() const { return m_receivedFrameCount; }

private:
    void adopt(QWebSocket* pSocket);
    void ensureServer();
    void ping();
    void closeForNoPong();

    QTcpServer* m_pListener = nullptr;
    QWebSocketServer* m_pServer = nullptr;
    QList<QPointer<QWebSocket>> m_sockets;
    // The connection under the newest WebSocket, for what no WebSocket sends.
    QPointer<QTcpSocket> m_pNewestConnection;
    QPointer<FillerStream> m_pStream;
    QStringList m_requestPaths;
    QStringList m_greeting;
    QList<int> m_closeCodes;
    int m_connectionCount = 0;
    int m_receivedFrameCount = 0;
    int m_pingIntervalMs = -1;
    int m_pingTimeoutMs = 0;
    QTimer m_pingTimer;
    // Runs from a ping until its pong; a client that lets it run out is
    // closed, as an engine.io server does after its ping time-out.
    QTimer m_pongTimer;
    bool m_pongPending = false;
    int m_pingsSent = 0;
    int m_pongsReceived = 0;
    int m_closedForNoPong = 0;
};

} // namespace sra::test

#endif // FAKEWEBSOCKETPEER_H
