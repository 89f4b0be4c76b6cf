#ifndef FAKEHTTPPEER_H
#define FAKEHTTPPEER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace sra::test {

class FakeWebSocketPeer;

// An amplifier's REST endpoint on the loopback address, at a port the
// system picks: a small HTTP/1.1 server that records every request (method,
// path, headers, body) and answers each with the scripted status and body,
// closing the connection afterwards. Answers may be scripted per "clientId"
// of the request body, so that one peer plays a whole amplifier. It can also
// take requests and hold their answers until told, or for ever. Every wait
// is bounded and runs the event loop.
class FakeHttpPeer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit FakeHttpPeer(QObject* parent = nullptr);
    ~FakeHttpPeer() override;

    // At a port the system picks, or at the one given.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // Hands requests for the WebSocket upgrade to the peer, so that one
    // address plays the whole amplifier.
    void setWebSocketPeer(FakeWebSocketPeer* pPeer);
    // "127.0.0.1:<port>", the form of a device address that names a port.
    QString address() const;

    // The answer to every later request (200 with "{}" until set).
    void setResponse(int status, const QByteArray& body);
    // The answer to every later request whose body's "clientId" is this
    // one; other requests get the general answer.
    void setResponseFor(const QString& clientId, int status, const QByteArray& body);
    // Takes requests and holds their answers (until answerHeld).
    void setSilent(bool silent) { m_silent = silent; }
    // Answers every held request that is still connected; returns how many.
    int answerHeld();
    // Requests taken and not answered yet.
    int heldCount() const { return m_held.size(); }
    // The "clientId" of each request, in arrival order.
    QStringList clientIds() const;

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return m_requests.size(); }
    bool waitForRequests(int count, int timeoutMs = 5000);
    int connectionCount() const { return m_connectionCount; }

signals:
    void requestReceived();

private:
    void onReadyRead(QTcpSocket* pSocket);
    // True when the connection asked for the WebSocket upgrade and went to
    // the WebSocket peer.
    bool handedOver(QTcpSocket* pSocket);
    // Takes one complete request off the front of the buffer, if there is one.
    bool takeRequest(QByteArray& buffer, Request& request);
    void answer(QTcpSocket* pSocket, const Request& request);

    struct Response
    {
        int status = 200;
        QByteArray body;
    };
    struct Held
    {
        QPointer<QTcpSocket> socket;
        Request request;
    };

    QTcpServer* m_pServer = nullptr;
    QPointer<FakeWebSocketPeer> m_pWebSocketPeer;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body = "{}";
    QHash<QString, Response> m_responsesByClientId;
    bool m_silent = false;
    QList<Held> m_held;
    int m_connectionCount = 0;
};

} // namespace sra::test

#endif // FAKEHTTPPEER_H
