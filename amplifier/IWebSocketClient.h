#ifndef IWEBSOCKETCLIENT_H
#define IWEBSOCKETCLIENT_H

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QWebSocket;

// The one WebSocket connection of a GWX amplifier chassis to the amplifier's
// live-data endpoint. Every data frame goes first to the protocol's handler,
// then to the meter repository's. The engine.io frames that keep the
// connection alive are the client's own business: it answers the server's
// pings and reads the server's ping timing from its open packet.
//
// Between open (or reopen) and close the client keeps the connection up,
// unless told not to (its device is offline): a connection that drops,
// fails to open, is not open within the default silence limit or stays
// silent for longer than the server's ping interval plus its ping time-out
// is opened again, first after 1.5 s, then after
// ever longer pauses of at most 10 s.
//
// A message or frame over kMaxMessageBytes is refused unread: the socket
// closes the connection with code 1009 as soon as the frame's header or the
// gathered frames pass the bound, and the client opens it again. The
// socket takes at most a frame's worth from the system at a time, so a
// device that sends faster than the client reads holds no more than the
// frame and the message it belongs to. Only a
// frame that has been taken resets the pauses, so a device that sends
// nothing but such messages is asked ever less often.
class IWebSocketClient : public QObject
{
    Q_OBJECT

public:
    using MessageHandler = std::function<void(const QString&)>;

    static constexpr int kFirstRetryDelayMs = 1500;
    static constexpr int kMaxRetryDelayMs = 10000;
    // The allowed silence when the server did not tell its ping timing.
    static constexpr int kDefaultSilenceLimitMs = 45000;
    // The longest silence allowed, whatever ping timing the server tells.
    static constexpr int kMaxSilenceLimitMs = 300000;
    // The shortest: a server telling a ping time of a few milliseconds
    // would otherwise have its connection dropped and reopened over and over.
    static constexpr int kMinSilenceLimitMs = 1000;
    // Readings come in frames of a few kilobytes.
    static constexpr qint64 kMaxMessageBytes = 4 * 1024 * 1024;

    IWebSocketClient();
    ~IWebSocketClient() override;

    // Opens "ws://" + address + "/socket.io"; the address may name a port.
    void open(const QString& address);
    // The URL that open uses for an address.
    static QUrl urlFor(const QString& address);
    // Closes (code 1000) and opens the URL of the last open again.
    void reopen();
    // Closes with code 1000 and an empty reason; no more reopening.
    void close();

    // True from open or reopen on, also while the connection is being made;
    // false after close and once the socket has gone down.
    bool isConnected() const { return m_connected; }
    // True between open (or reopen) and close: the connection is wanted and
    // is reopened whenever it drops.
    bool isKeptOpen() const { return m_keepOpen; }
    QUrl url() const { return m_url; }

    void setProtocolMessageHandler(MessageHandler handler);
    void setModelMessageHandler(MessageHandler handler);

    // Whether a dropped connection is opened again by itself (the default);
    // the chassis allows it only while its device is online.
    void setReopenWhenDropped(bool reopen);
    bool reopensWhenDropped() const { return m_reopenWhenDropped; }

    // Shorter waits for tests; the defaults are the constants above.
    void setRetryDelaysMs(int firstMs, int maxMs);
    void setDefaultSilenceLimitMs(int limitMs) { m_defaultSilenceLimitMs = limitMs; }
    // The silence after which the current connection counts as dropped.
    int silenceLimitMs() const { return m_silenceLimitMs; }
    QTimer* retryTimer() { return &m_retryTimer; }

signals:
    // The socket reported that its connection ended.
    void websocketDisconnected();

private slots:
    void onConnected();
    void onMesssageReceived(const QString& text);
    void onStateChanged(QAbstractSocket::SocketState state);
    void onAboutToClose();
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);

private:
    void openStoredUrl();
    // Handles an engine.io or socket.io control frame; false for data.
    bool takeControlFrame(const QString& text);
    void readOpenPacket(const QString& json);
    void scheduleRetry();
    void onRetryDue();
    void onSilence();
    void reportOversizedMessage();

    QWebSocket* m_pSocket = nullptr;
    QUrl m_url;
    bool m_connected = false;
    bool m_keepOpen = false;
    bool m_reopenWhenDropped = true;
    MessageHandler m_protocolHandler;
    MessageHandler m_modelHandler;
    QTimer m_retryTimer;
    QTimer m_silenceTimer;
    int m_firstRetryDelayMs = kFirstRetryDelayMs;
    int m_maxRetryDelayMs = kMaxRetryDelayMs;
    int m_nextRetryDelayMs = kFirstRetryDelayMs;
    int m_defaultSilenceLimitMs = kDefaultSilenceLimitMs;
    int m_silenceLimitMs = kDefaultSilenceLimitMs;
    // Warned of an oversized message, and no frame taken since.
    bool m_oversizeReported = false;
};

#endif // IWEBSOCKETCLIENT_H
