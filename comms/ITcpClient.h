#ifndef ITCPCLIENT_H
#define ITCPCLIENT_H

#include "IDeviceSilenceWatch.h"
#include "IHostCheck.h"
#include "IInterface.h"
#include "IReplyAssembler.h"
#include "ISignalNesting.h"
#include "ITcpClientThread.h"
#include "ULinkTroubleLog.h"
#include "ITcpConnectAttempt.h"
#include "ITcpSendQueue.h"

#include <QAbstractSocket>
#include <QHostAddress>

#include <memory>

class IHostProbe;
class QTcpSocket;

// The transport of processors and amplifiers (TCP, port 10055) and of
// sending a package to a mobile device (port 10056). It keeps its device
// connected: open() starts connecting and returns; the socket's signals carry
// the connection on, each attempt bounded by the connect timer, and a lost or
// failed connection is tried again every retry interval, never cutting an
// attempt short.
// A device is judged by what it sends. Once the connection is made, requests
// go out (the link is up), but the device counts as connected (Running) only
// once it has sent something on this connection: a device that accepts the
// connection and never says anything is never taken for a working one. Any
// bytes from it (an answer, a late answer, an ACK, a NAK, a pushed value)
// show it alive; a refused or unanswered request is given up and costs the
// connection nothing. The connection is let go and made again, as after a
// drop, only when the device sent nothing at all for the silence bound after
// it was asked something. A device that pushes its changes is asked nothing:
// in subscription mode the link asks it for its subscription answer (the
// keep-alive) whenever it has asked nothing for a while. A host that was
// written to and stayed silent for the host-check interval is checked; when
// it is unreachable a probe is written so that the socket finds out. A device
// that stays away is logged when it goes and when it answers again, not at
// every attempt in between.
// Queued messages go through the dispatcher (ITcpClientThread), one reply at
// a time; direct writes go straight to the socket. While the device is not
// running, polls are dropped but the user's sets are kept, the last one for
// each parameter, and go out first when it is back. Nothing here waits on the
// GUI thread: connecting and writing go by the socket's signals and timers.
class ITcpClient : public IInterface
{
    Q_OBJECT

public:
    static constexpr int RetryIntervalMs = 1500;
    static constexpr int ConnectTimeoutMs = 5000;
    // How long a device asked something may send nothing at all before the
    // connection is let go: well above the slowest answers met (2 s), and
    // above the time a request takes to be given up (three reply times).
    static constexpr int SilenceBoundMs = 5000;
    static constexpr int HostCheckIntervalMs = 30000;
    static constexpr int ShutdownWaitMs = 3000;
    // Bounds against a device that answers slower than it is asked, or
    // talks without being asked.
    static constexpr int MaxQueuedMessages = ITcpSendQueue::MaxQueuedMessages;
    static constexpr int MaxPendingReplies = ITcpSendQueue::MaxPendingReplies;
    // What one read of the socket takes at most: the longest reply kept
    // whole. A device that floods the link makes it hold no more than one
    // such read and the unfinished reply, whatever the system lets pile up.
    static constexpr qint64 ReadBufferBytes = IReplyAssembler::MaxPendingBytes;

    ITcpClient();
    ~ITcpClient() override;

    bool open() override;
    bool close() override;
    void ensureOpen() override;
    void ensureClosed() override;
    int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
             const QByteArray& replaceKey = QByteArray()) override;
    // Waits until everything written has gone out, at most ms.
    QString stateText() const override;
    void dump() const override;
    QString typeName() const override;
    QString addressText() const override;
    void setAddress(const QHostAddress& address) override;
    void setPort(int port) override;
    int state() const override;
    void setProtocol(PProtocol* pProtocol) override;
    // What the device answered to the subscription probe on this
    // connection; a new connection knows nothing yet.
    bool isSubscriptionStateKnown() const override;
    void resetSubscriptionState() override;
    bool isSubscriptionSupported() const override;
    void setSubscriptionSupported(bool supported) override;
    void startHostStatusTimer() override;

    // The host check. A transfer connection has none: it carries nothing
    // but its file.
    void setHostCheckEnabled(bool enabled);
    bool isHostCheckEnabled() const { return m_hostCheck.isEnabled(); }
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
    // Timers that tests shorten; the defaults are the constants above.
    void setRetryIntervalMs(int ms);
    void setConnectTimeoutMs(int ms);
    void setSilenceBoundMs(int ms);
    int silenceBoundMs() const { return m_silenceWatch.boundMs(); }

    // The connection is made and requests go out; the device may not have
    // said anything yet (then state() is still Connecting).
    bool isLinkUp() const override { return m_silenceWatch.isLinkUp(); }

    ITcpClientThread* dispatcher() const { return m_pDispatcher; }
    int queuedMessageCount() const { return m_sendQueue.count(); }
    // The user's sets kept while the device is not running.
    int heldSetCount() const { return m_sendQueue.heldSets().count(); }

signals:
    void startMessageProcessing();
    void quitMessageProcessing();
    void replyReady();
    // A connection is made: requests go out from here on, before the device
    // has said anything. Made again after a drop, it is announced again,
    // so that the device is asked what it must be asked on a new connection
    // (the subscription probe) and can show that it is there.
    void connectionActive();
    // A connect attempt failed or timed out; another follows after the
    // retry interval until the client is closed.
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
    void onReplyAwaited(const ITcpClientThread::QueuedMessage& message);
    void onReplyTimedOut(const ITcpClientThread::QueuedMessage& message);
    void onSilenceBoundPassed();
    void onKeepAliveDue();
    void onHostUnreachable();

private:
    void wireSocket();
    // Lets go of the socket without hearing from it again; deleted later
    // when that is asked for from inside one of its signals.
    void releaseSocket();
    void dropUnansweringConnection(const QString& reason);
    void forgetSubscriptionState();
    void noteOutage(const QString& text);

    void processState();
    void processIdle();
    void processConnecting();
    void processLinkUp();
    void processReconnecting();
    void enterLinkUp();
    void leaveLinkUp();
    void noteLife();
    void enterRunning();
    void enterReconnecting();
    void announceOffline();

    QTcpSocket* m_pSocket = nullptr;
    int m_socketError = -1;
    int m_socketState = QAbstractSocket::UnconnectedState;
    int m_connectionState = Idle;
    ITcpConnectAttempt m_connectAttempt { RetryIntervalMs, ConnectTimeoutMs };
    IHostCheck m_hostCheck { HostCheckIntervalMs };
    ITcpSendQueue m_sendQueue;
    ITcpClientThread* m_pDispatcher = nullptr;
    IReplyAssembler m_replyAssembler;
    ISignalNesting m_socketSignals;
    bool m_subscriptionSupported = false;
    bool m_subscriptionStateKnown = false;
    IDeviceSilenceWatch m_silenceWatch { SilenceBoundMs };
    ULinkTroubleLog m_outageLog;
    quint64 m_messageOrder = 0;
};

#endif // ITCPCLIENT_H
