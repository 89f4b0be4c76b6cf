#ifndef ITCPCLIENT_H
#define ITCPCLIENT_H

#include "IInterface.h"
#include "IReplyAssembler.h"
#include "ISignalNesting.h"
#include "ITcpClientThread.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTimer>

#include <memory>

class IHostProbe;
class QTcpSocket;

// The transport of processors and amplifiers (TCP, port 10055) and of
// sending a package to a mobile device (port 10056). It keeps its device
// connected: a lost connection is tried again every RetryIntervalMs, and a
// host that was written to and stayed silent for the host-check interval is
// checked; when it is unreachable a probe is written so that the socket finds
// out. Queued messages go through the dispatcher (ITcpClientThread), one
// reply at a time; direct writes go straight to the socket. Nothing here
// blocks the GUI thread beyond the short connect waits (connectWaitMs on
// open, RetryConnectWaitMs on each retry) and waitForBytesWritten, which
// only the package transfer calls.
class ITcpClient : public IInterface
{
    Q_OBJECT

public:
    static constexpr int RetryIntervalMs = 1500;
    static constexpr int RetryConnectWaitMs = 30;
    static constexpr int HostCheckIntervalMs = 30000;
    static constexpr int ShutdownWaitMs = 3000;
    // Bounds against a device that answers slower than it is asked, or
    // talks without being asked.
    static constexpr int MaxQueuedMessages = 256;
    static constexpr int MaxPendingReplies = 256;

    ITcpClient();
    ~ITcpClient() override;

    bool open() override;
    bool close() override;
    void ensureOpen() override;
    void ensureClosed() override;
    int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs) override;
    // Waits until everything written has gone out, at most ms.
    bool waitForBytesWritten(int ms) override;
    QString stateText() const override;
    void dump() const override;
    QString typeName() const override;
    QString addressText() const override;
    void setAddress(const QHostAddress& address) override;
    void setPort(int port) override;
    int state() const override;
    void setProtocol(PProtocol* pProtocol) override;
    bool isSubscriptionStateKnown() const override;
    void resetSubscriptionState() override;
    bool isSubscriptionSupported() const override;
    void setSubscriptionSupported(bool supported) override;
    void startHostStatusTimer() override;

    // The host check. A transfer connection has none: it carries nothing
    // but its file.
    void setHostCheckEnabled(bool enabled);
    bool isHostCheckEnabled() const { return m_hostCheckEnabled; }
    void setHostCheckIntervalMs(int ms);
    void setHostProbe(std::unique_ptr<IHostProbe> pProbe);

    // What the socket still holds for the network, and why it last failed;
    // a large direct write (a package transfer) paces itself by these and
    // the bytesWritten signal.
    qint64 bytesToWrite() const;
    QString errorString() const;
    // Ends the connection at once, with what is unsent thrown away, so that
    // the peer sees it reset rather than a normal end.
    void abortConnection();

    ITcpClientThread* dispatcher() const { return m_pDispatcher; }
    int queuedMessageCount() const { return static_cast<int>(m_queue.messages.size()); }

signals:
    void startMessageProcessing();
    void quitMessageProcessing();
    void replyReady();
    // The connection is up for the first time since it was opened.
    void connectionActive();
    // An attempt to connect failed or ran out of time.
    void connectFailed(const QString& reason);
    // The socket handed this many more bytes to the network.
    void bytesWritten(qint64 bytes);

private slots:
    void onConnected();
    void onDisconnected();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onSocketError(QAbstractSocket::SocketError socketError);
    void retry();
    void dataReady();
    void onSendMessage(const QByteArray& payload, uint& written);
    void onMessageSendError(const QByteArray& payload);
    void onHostStatusTimerTimesout();
    void onHostProbeFinished(bool reachable);

private:
    bool connectToDevice();
    void wireSocket();
    // Lets go of the socket without hearing from it again; deleted later
    // when that is asked for from inside one of its signals.
    void releaseSocket();
    void enqueue(const ITcpClientThread::QueuedMessage& message);
    void keepReply(const QByteArray& reply);

    void processState();
    void processIdle();
    void processConnecting();
    void processRunning();
    void processReconnecting();
    void processResetting();
    void enterRunning(bool firstSinceOpen);
    void enterReconnecting();
    void announceOffline();

    QTcpSocket* m_pSocket = nullptr;
    QHostAddress m_address;
    int m_port = 0;
    int m_socketError = -1;
    int m_socketState = QAbstractSocket::UnconnectedState;
    int m_connectionState = Idle;
    QTimer m_retryTimer;
    QTimer m_hostStatusTimer;
    bool m_hostCheckEnabled = true;
    std::unique_ptr<IHostProbe> m_pHostProbe;
    ITcpClientThread::SharedQueue m_queue;
    ITcpClientThread* m_pDispatcher = nullptr;
    IReplyAssembler m_replyAssembler;
    ISignalNesting m_socketSignals;
    bool m_subscriptionSupported = false;
    bool m_subscriptionStateKnown = false;
};

#endif // ITCPCLIENT_H
