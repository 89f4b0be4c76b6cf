#ifndef GWXRESTAPIREPOSITORY_H
#define GWXRESTAPIREPOSITORY_H

#include "GwxRestModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class IRestAPIClient;
class QTimer;

// Keeps the live-preset mutes and gains of one GWX amplifier fresh by
// reading its output channels and input matrix over REST, at once when
// polling starts and then every 5000 ms until it stops. Nothing is sent
// unless polling runs or a read is asked for. Every request goes through a
// REST client: the device's, once its owner hands it over, so that a device
// has one network manager and one way of posting.
class GwxRestApiRepository : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 5000;
    static constexpr const char* kClientId = "x8-panel";
    // Channel and input numbers above this are refused: the lists grow to
    // the number a reply names.
    static constexpr int kMaxChannelNumber = 64;

    GwxRestApiRepository();
    ~GwxRestApiRepository() override;

    // The address every later request goes to; it may name a port.
    void setIpAddress(const QString& address);
    QString ipAddress() const { return m_address; }
    // The client every later request goes through; not owned. Without one
    // (or once it is gone) the repository makes its own when it first posts.
    void setRestClient(IRestAPIClient* pClient);

    // Reads both subtrees at once and (re)starts the poll period.
    void startPolling();
    void stopPolling();
    bool isPolling() const;
    // The owning chassis asks it whether polling runs.
    QTimer& pollTimer() { return *m_pPollTimer; }

    void readOutputChannels();
    void readInputMatrix();
    // Sends the request to the amplifier; without an address, nothing.
    void post(const QJsonDocument& request);
    static QJsonDocument buildReadRequest(const QString& path);

    const GwxRestModel& model() const { return m_model; }

    // Applies a reply body to the model and broadcasts the model, unless
    // the body is not a reply the repository understands.
    void handleReply(const QByteArray& body);
    void handleReply(const QJsonDocument& reply);

    // The linear gain as a 0..100 level, (log2(gain) + 10) x 10 truncated;
    // 0 for a gain of 0 or below or one that is not finite.
    static int gainToPercent(double gain);
    // A channel's own gain, not one of a processing block inside it.
    static bool isGainId(const QString& id);
    // The number after "Channel-" (or "InMute-") in a value id; -1 with a
    // warning when there is none or it is out of range.
    static int channelFromId(const QString& id);
    static int inputFromId(const QString& id);

signals:
    void gwxRestPostSuccess(const GwxRestModel& model);
    void gwxRestReplyError(const QString& errorText, QNetworkReply::NetworkError code);

private slots:
    void onPollLoopTimeout();

private:
    IRestAPIClient& restClient();
    void onReplyError(QNetworkReply::NetworkError error, const QString& errorText);
    // The reply's values list: several values (a subtree) or one.
    void applyValuesList(const QJsonArray& values);
    // False when the value cannot be placed: nothing is broadcast then.
    bool applySingleValue(const QJsonObject& entry, const QString& id, const QJsonObject& reply);
    // Store the entry's value when it has the right type; false (and the
    // last good value kept) when it has not.
    bool storeGain(int channel, const QJsonObject& entry);
    bool storeOutputMute(int channel, const QJsonObject& entry);
    bool storeInputMute(int input, const QJsonObject& entry);

    GwxRestModel m_model;
    QString m_address;
    QPointer<IRestAPIClient> m_pRestClient;
    QTimer* m_pPollTimer = nullptr;
};

#endif // GWXRESTAPIREPOSITORY_H
