#ifndef PGWXPROTOCOL_H
#define PGWXPROTOCOL_H

#include "PProtocol.h"

#include <QJsonObject>
#include <QPointer>

class IRestAPIClient;
class IWebSocketClient;

// The protocol of a GWX amplifier chassis. It reaches the amplifier without
// a transport of its own: over REST through its own client (which the
// device's REST repository posts through as well), and through the
// chassis's WebSocket, whose readings it keeps for the status query. The
// device address is the protocol's address text.
class PGWXProtocol : public PProtocol
{
    Q_OBJECT

public:
    PGWXProtocol();
    ~PGWXProtocol() override;

    QString typeName() const override;
    // This protocol uses no transport and no model.
    void setInterface(IInterface* pInterface) override;
    void setModel(MModelServices* pModel) override;

    // Registers the protocol as the client's first frame handler and listens
    // for its disconnection. The client is the chassis's; not owned.
    void setWebSocketClient(IWebSocketClient* pClient);
    IWebSocketClient* webSocketClient() const { return m_pWebSocket; }
    IRestAPIClient* restClient() const { return m_pRestClient; }

    // No frame with readings has come yet (ever).
    bool readingsPending() const { return m_readingsPending; }
    bool metersReceived() const { return m_metersReceived; }
    bool slowsReceived() const { return m_slowsReceived; }
    const QJsonObject& lastMeters() const { return m_lastMeters; }
    const QJsonObject& lastSlows() const { return m_lastSlows; }

    // A socket.io event frame ("42[...") loses its "42"; any other text is
    // left as it is.
    static QString stripSocketIoPrefix(const QString& text);

signals:
    void websocketDisconnect();

public slots:
    void onWebsocketDisconnect();

private:
    void releaseWebSocketClient();
    void parseWebSocketFrame(const QString& text);

    QPointer<IWebSocketClient> m_pWebSocket;
    IRestAPIClient* m_pRestClient = nullptr;
    bool m_readingsPending = true;
    bool m_metersReceived = false;
    bool m_slowsReceived = false;
    QJsonObject m_lastMeters;
    QJsonObject m_lastSlows;
};

#endif // PGWXPROTOCOL_H
