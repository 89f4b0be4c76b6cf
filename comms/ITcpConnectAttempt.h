#ifndef ITCPCONNECTATTEMPT_H
#define ITCPCONNECTATTEMPT_H

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// Connects a TCP client's socket to its device. An attempt is bounded by the
// connect timer: one the device does not complete in time is given up and
// the socket aborted. The retry timer makes the next attempt after the retry
// interval; the client says when a connection is to be tried again and
// whether the time has come.
class ITcpConnectAttempt : public QObject
{
    Q_OBJECT

public:
    ITcpConnectAttempt(int retryIntervalMs, int connectTimeoutMs, QObject* pParent = nullptr);

    void setAddress(const QHostAddress& address) { m_address = address; }
    const QHostAddress& address() const { return m_address; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setRetryIntervalMs(int ms);
    void setConnectTimeoutMs(int ms) { m_connectTimer.setInterval(ms); }

    // The socket attempts are made on; none once the client let it go.
    void setSocket(QTcpSocket* pSocket) { m_pSocket = pSocket; }

    // True while the attempt is under way or has connected; the socket's
    // signals tell the rest.
    bool start();
    void noteConnected();
    // The socket failed: an attempt under way failed with it.
    void noteSocketError();
    void retryLater() { m_retryTimer.start(); }
    void stopRetrying() { m_retryTimer.stop(); }
    // No attempt under way, and none to come.
    void stop();

signals:
    // Another attempt follows after the retry interval until the client is closed.
    void failed(const QString& reason);
    void retryDue();

private:
    void fail(const QString& reason);
    void onConnectTimeout();

    QTcpSocket* m_pSocket = nullptr;
    QHostAddress m_address;
    int m_port = 0;
    QTimer m_retryTimer;
    QTimer m_connectTimer;
    bool m_pending = false;
};

#endif // ITCPCONNECTATTEMPT_H
