#ifndef IUDPCLIENT_H
#define IUDPCLIENT_H

#include "IInterface.h"
#include "ULinkTroubleLog.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTimer>

class IUDPClientThread;
class QNetworkDatagram;
class QUdpSocket;

// The transport of the loudspeaker arrays: each request goes out as one
// datagram to the device's address and port (UDP, 49494), and one datagram
// back is one reply. Its dispatcher keeps one request in flight, retries it
// and tells the protocol what became of it. There is no connection: the
// client counts as connected while its socket is bound and the array has
// sent anything at all (a refusal, "NACK BUSY" or a late reply included).
// It counts as not connected once the array, asked, sent nothing for the
// silence bound. Until either happens it cannot tell, and the connection
// indicator leaves it out.
class IUDPClient : public IInterface
{
    Q_OBJECT

public:
    IUDPClient();
    ~IUDPClient() override;

    // Binds a new socket to any local IPv4 address and a free port. A link
    // already open is kept as it is, with its requests: both the device and
    // its protocol open it when they go online.
    bool open() override;
    // Stops the dispatcher and drops the socket; false when there was none.
    bool close() override;
    void ensureOpen() override;
    void ensureClosed() override;
    // Queues the request for the dispatcher (0), or writes a direct datagram
    // at once (the bytes written). Nothing happens without a socket (0).
    int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
             const QByteArray& replaceKey = QByteArray()) override;
    QString stateText() const override;
    void dump() const override;
    QString typeName() const override;
    QString addressText() const override;
    void setAddress(const QHostAddress& address) override;
    void setPort(int port) override;
    void setProtocol(PProtocol* pProtocol) override;
    bool reportsConnection() const override;

    // True while a socket is bound: requests can go out.
    bool isOpen() const;
    // The local port the socket is bound to; 0 without a socket.
    quint16 localPort() const;
    IUDPClientThread* dispatcher() const { return m_pDispatcher; }

    // Writes one datagram to the device; written is the byte count, or -1
    // when nothing could be written.
    void writeDatagram(const QByteArray& payload, qint64& written);
    // Told by the dispatcher whenever it waits for a reply: from then on the
    // array's silence counts, until it sends anything.
    void noteReplyAwaited();
    void setSilenceBoundMs(int ms);
    int silenceBoundMs() const { return m_silenceTimer.interval(); }
    // Asked, the array sent nothing for the silence bound, and nothing since.
    bool isSilent() const { return m_liveness == Liveness::Silent; }
    // Counts the datagrams the array sent: a change shows it alive.
    quint64 lifeCount() const { return m_lifeCount; }

    static constexpr int SilenceBoundMs = 5000;

    // The reply line that the protocol gets for a request that was never
    // answered.
    static QByteArray timeoutLine();

signals:
    void startMessageProcessing();
    void quitMessageProcessing();
    void replyReady();
    void connectionActive();

private slots:
    void dataReady();
    void error(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);
    void onMessageSendError(const QByteArray& payload);
    void onSilenceBoundPassed();

private:
    bool isFromDevice(const QNetworkDatagram& datagram) const;
    QString deviceText() const;
    void handOnReply(QByteArray reply);
    void releaseSocket();
    void updateConnected();
    void noteLife();

    enum class Liveness {
        NoneYet,
        Heard,
        Silent
    };

    QUdpSocket* m_pUDPSocket = nullptr;
    QHostAddress m_address;
    int m_port = 0;
    int m_socketError = -1;
    int m_socketState = QAbstractSocket::UnconnectedState;
    IUDPClientThread* m_pDispatcher = nullptr;
    Liveness m_liveness = Liveness::NoneYet;
    QTimer m_silenceTimer;
    bool m_reportsConnection = false;
    quint64 m_lifeCount = 0;
    // The array's silence is told when it begins and when it ends, not at
    // every request it leaves unanswered.
    ULinkTroubleLog m_silenceLog;
};

#endif // IUDPCLIENT_H
