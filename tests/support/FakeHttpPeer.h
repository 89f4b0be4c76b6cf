#ifndef FAKEHTTPPEER_H
#define FAKEHTTPPEER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace sra::test {

// An amplifier's REST endpoint on the loopback address, at a port the
// system picks: a small HTTP/1.1 server that records every request (method,
// path, headers, body) and answers each with the scripted status and body,
// closing the connection afterwards. It can also take requests and never
// answer them. Every wait is bounded and runs the event loop.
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

    bool listen();
    quint16 port() const;
    // "127.0.0.1:<port>", the form of a device address that names a port.
    QString address() const;

    // The answer to every later request (200 with "{}" until set).
    void setResponse(int status, const QByteArray& body);
    // Takes requests but never answers them.
    void setSilent(bool silent) { m_silent = silent; }

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return m_requests.size(); }
    bool waitForRequests(int count, int timeoutMs = 5000);
    int connectionCount() const { return m_connectionCount; }

signals:
    void requestReceived();

private:
    void onReadyRead(QTcpSocket* pSocket);
    // Takes one complete request off the front of the buffer, if there is one.
    bool takeRequest(QByteArray& buffer, Request& request);
    void answer(QTcpSocket* pSocket);

    QTcpServer* m_pServer = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body = "{}";
    bool m_silent = false;
    int m_connectionCount = 0;
};

} // namespace sra::test

#endif // FAKEHTTPPEER_H
