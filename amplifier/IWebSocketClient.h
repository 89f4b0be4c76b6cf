#ifndef IWEBSOCKETCLIENT_H
#define IWEBSOCKETCLIENT_H

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWebSocket;

// The one WebSocket connection of a GWX amplifier chassis to the amplifier's
// live-data endpoint. It only listens: apart from the opening handshake and
// the close frame it sends nothing, and it never reconnects by itself. Every
// text frame goes first to the protocol's handler, then to the meter
// repository's.
class IWebSocketClient : public QObject
{
    Q_OBJECT

public:
    using MessageHandler = std::function<void(const QString&)>;

    IWebSocketClient();
    ~IWebSocketClient() override;

    // Opens "ws://" + address + "/socket.io"; the address may name a port.
    void open(const QString& address);
    // The URL that open uses for an address.
    static QUrl urlFor(const QString& address);
    // Closes (code 1000) and opens the URL of the last open again.
    void reopen();
    // Closes with code 1000 and an empty reason.
    void close();

    // True from open or reopen on, also while the connection is being made;
    // false after close and once the socket has gone down.
    bool isConnected() const { return m_connected; }
    QUrl url() const { return m_url; }

    void setProtocolMessageHandler(MessageHandler handler);
    void setModelMessageHandler(MessageHandler handler);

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

    QWebSocket* m_pSocket = nullptr;
    QUrl m_url;
    bool m_connected = false;
    MessageHandler m_protocolHandler;
    MessageHandler m_modelHandler;
};

#endif // IWEBSOCKETCLIENT_H
