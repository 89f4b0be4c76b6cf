#ifndef GWXMODELREPOSITORY_H
#define GWXMODELREPOSITORY_H

#include "GwxWebSocketModel.h"
#include "SraLog.h"
#include "UOnceWarnings.h"

#include <QJsonArray>
#include <QJsonObject>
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

    // Turns the JSON array of one event frame (the frame without its "42")
    // into the meter picture and broadcasts it. A malformed frame warns and
    // leaves the picture as it was.
    void parseReadings(const QString& text);
    // 2.5 times the element's number under the key, or -1 when that is not
    // above zero or the key is missing.
    static double readMeterValue(const QJsonObject& element, const QString& key);
    // A meter value as a 0..1 level: 40 is full scale.
    static double voltsToLevel(double value);

signals:
    void audioModelUpdate(const GwxWebSocketModel& model);
    void websocketDisconnect();

public slots:
    void onWebsocketDisconnect();

private:
    void releaseClient();
    bool hasClient(const char* operation) const;
    void onWebSocketMessage(const QString& frame);
    // Fills the input lists from "source_selection".
    void applyInputs(const QJsonArray& selection);
    // Fills the output lists from "output_process".
    void applyOutputs(const QJsonArray& outputs);
    // The "meters" object of the frame; false (with a warning) when the
    // frame is malformed or silently when it carries no meters.
    bool findMeters(const QString& text, QJsonObject& meters);
    // The array under the key, or false with the warning that fits.
    bool meterArray(const QJsonObject& meters, const char* key, const char* missingWarning,
                    const char* notArrayWarning, const QString& text, QJsonArray& array);

    GwxWebSocketModel m_model;
    QPointer<IWebSocketClient> m_pWebSocket;
    // A bad frame is sent again and again: told once a connection.
    UOnceWarnings m_frameWarnings{lcGwx};
};

#endif // GWXMODELREPOSITORY_H
