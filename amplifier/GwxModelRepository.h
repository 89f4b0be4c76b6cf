#ifndef GWXMODELREPOSITORY_H
#define GWXMODELREPOSITORY_H

#include "GwxWebSocketModel.h"

#include <QObject>
#include <QPointer>

class IWebSocketClient;

// The meter side of one GWX amplifier: listens to the chassis's WebSocket
// client (which it does not own), keeps the meter picture for the meter
// widgets, and opens, reopens and closes the client for the chassis.
class GwxModelRepository : public QObject
{
    Q_OBJECT

public:
    GwxModelRepository();
    ~GwxModelRepository() override;

    // Registers the repository as the client's meter handler and listens for
    // its disconnection.
    void setWebSocketClient(IWebSocketClient* pClient);
    IWebSocketClient* webSocketClient() const { return m_pWebSocket; }

    // Reopens the client's URL unless it is connected (or connecting).
    void openWebSocket();
    // Reopens the client's URL whatever its state.
    void reopenWebSocket();
    void closeWebSocket();
    bool isWebSocketConnected() const;

    const GwxWebSocketModel& model() const { return m_model; }

signals:
    void audioModelUpdate(const GwxWebSocketModel& model);
    void websocketDisconnect();

public slots:
    void onWebsocketDisconnect();

private:
    void releaseClient();
    bool hasClient(const char* operation) const;
    void onWebSocketMessage(const QString& frame);

    GwxWebSocketModel m_model;
    QPointer<IWebSocketClient> m_pWebSocket;
};

#endif // GWXMODELREPOSITORY_H
