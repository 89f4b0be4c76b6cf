#ifndef PGWXPROTOCOL_H
#define PGWXPROTOCOL_H

#include "GwxDeviceStatus.h"
#include "IWebSocketClient.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "UOnceWarnings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class IRestAPIClient;
class QTimer;
class TText;

// The protocol of a GWX amplifier chassis. It reaches the amplifier without
// a transport of its own: over REST through its own client (which the
// device's REST repository posts through as well), and through the
// chassis's WebSocket, whose readings it keeps for the status query. The
// device address is the protocol's address text.
//
// It answers two queries, each handed over as a TText whose query type is
// the kind: the status query (a chain of four READs, then a wait for the
// WebSocket readings) and the standby cycle (standby on, a pause, standby
// off). The outcome comes back on the TText: an empty reply body for
// success, else the failure text, then replyValueReady. The TText stays its
// creator's: the protocol reports only while it lives.
class PGWXProtocol : public PProtocol
{
    Q_OBJECT

public:
    static constexpr int kStatusQuery = 1;
    static constexpr int kStandbyCycle = 2;
    // The wait for readings at the end of a status query: checked every
    // 100 ms, given up after 5000 ms.
    static constexpr int kReadingsCheckIntervalMs = 100;
    static constexpr int kReadingsWaitLimitMs = 5000;
    // How long the amplifier stays in standby during a standby cycle.
    static constexpr int kStandbyPauseMs = 5000;

    // Failure texts of the chain's own making; a failed REST call reports
    // the client's text, which begins with a reply marker.
    static constexpr char kErrorDecodingJson[] = "Error decoding JSON";
    static constexpr char kCouldNotParseResponse[] = "Could not parse API response";
    static constexpr char kWaitingForMeterData[] = "Waiting for meter Data";
    static constexpr char kClientIdNotRecognized[] = "Client ID not recognized";

    PGWXProtocol();
    ~PGWXProtocol() override;

    // Starts the query that the TText's query type names. False for a
    // transform that is not a TText, for another kind, or when nothing
    // could be sent; a closed WebSocket is reopened first in any case.
    bool setParameterValue(TTransform* pTransform) override;
    QString typeName() const override;
    // This protocol uses no transport and no model.
    void setInterface(IInterface* pInterface) override;
    void setModel(MModelServices* pModel) override;

    // Registers the protocol as the client's first frame handler and listens
    // for its disconnection. The client is the chassis's; not owned.
    void setWebSocketClient(IWebSocketClient* pClient);
    IWebSocketClient* webSocketClient() const { return m_pWebSocket; }

    // Whether the device is online; the chassis tells. Offline, a status
    // query opens the WebSocket at the device address for itself.
    void setDeviceOnline(bool online) { m_deviceOnline = online; }
    bool isDeviceOnline() const { return m_deviceOnline; }
    // The requester is done with its queries: a WebSocket that a query
    // opened while the device was offline is closed again.
    void closeQueryWebSocket();
    IRestAPIClient* restClient() const { return m_pRestClient; }

    // A protocol that went during a standby cycle sends standby-off on its
    // way out; when the program ends, its event loop is gone before that
    // request is out. Runs the events until every such request has had its
    // answer, or for at most timeoutMs; false when some had none by then.
    static bool finishLeavingRequests(int timeoutMs);

    // The readings wait's limit and the standby pause, for the waits and
    // pauses that begin from now on; the constants above unless set.
    void setReadingsWaitLimitMs(int ms) { m_readingsWaitLimitMs = ms; }
    int readingsWaitLimitMs() const { return m_readingsWaitLimitMs; }
    void setStandbyPauseMs(int ms) { m_standbyPauseMs = ms; }
    int standbyPauseMs() const { return m_standbyPauseMs; }

    // What the last successful status query gathered.
    const GwxDeviceStatus& status() const { return m_status; }

    // No frame with readings has come yet (ever).
    bool readingsPending() const { return m_readingsPending; }
    bool metersReceived() const { return m_metersReceived; }
    bool slowsReceived() const { return m_slowsReceived; }
    const QJsonObject& lastMeters() const { return m_lastMeters; }
    const QJsonObject& lastSlows() const { return m_lastSlows; }

    // A socket.io event frame ("42[...") loses its "42"; any other text is
    // left as it is.
    static QString stripSocketIoPrefix(const QString& text);
    // The REST request: client id "SRA-" + key, a READ or WRITE of the
    // values.
    static QJsonDocument buildRequest(const QJsonArray& values, bool read, const QString& key);
    static QJsonArray makeReadValues(const QStringList& paths);
    // The one WRITE: the standby switch.
    static QJsonArray makeBoolWriteValue(bool on);

signals:
    void websocketDisconnect();

public slots:
    void onWebsocketDisconnect();

private:
    struct Chain;
    using ChainPtr = std::shared_ptr<Chain>;

    void releaseWebSocketClient();
    // Opens the WebSocket for a query unless it is open or opening; true
    // when it opened it.
    bool openWebSocketForQuery();
    // A standby cycle cut short by the protocol's end (standby-on or
    // standby-off unanswered, or the pause under way): standby off is sent
    // on a client of its own, which goes once the answer is in.
    void sendStandbyOffOnLeaving() const;
    void trackStandbyCycle(const ChainPtr& chain);
    static void noteAnswer(const ChainPtr& chain, const QString& key);
    bool standbyCycleUnfinished() const;
    void parseWebSocketFrame(const QString& text);

    bool requestBackupStrategy(const ChainPtr& chain);
    bool requestInputPriorities(const ChainPtr& chain);
    bool requestMatrixSelection(const ChainPtr& chain);
    bool requestPilotToneFaults(const ChainPtr& chain);
    bool setStandby(const ChainPtr& chain, bool on);
    bool sendRead(const ChainPtr& chain, const QString& key, const QStringList& paths);
    void enqueueApiCall(const QJsonDocument& request, const QString& key, const ChainPtr& chain);
    void dispatchReply(const ChainPtr& chain, const QString& sentKey, const QJsonDocument& reply);
    void continueChain(const ChainPtr& chain, const QString& key);
    // Ends the chain with a failure report; a failed standby on is undone.
    void fail(const ChainPtr& chain, const QString& failedKey, const QString& text);
    void reportResult(const ChainPtr& chain, bool ok, const QString& text);
    // A status query nobody waits for any more ends without a report.
    bool abandoned(const ChainPtr& chain) const;
    // True when the chain has ended, or ends now because it was abandoned.
    bool endedOrDropped(const ChainPtr& chain) const;

    void waitForWebSocketData(const ChainPtr& chain);
    void finishWait(const ChainPtr& chain);
    void startStandbyPause(const ChainPtr& chain);
    QTimer* makeTimer(const char* name, int intervalMs, bool singleShot);

    QPointer<IWebSocketClient> m_pWebSocket;
    GwxDeviceStatus m_status;
    IRestAPIClient* m_pRestClient = nullptr;
    bool m_readingsPending = true;
    bool m_metersReceived = false;
    bool m_slowsReceived = false;
    QJsonObject m_lastMeters;
    QJsonObject m_lastSlows;
    // A bad frame is sent again and again: told once a connection.
    UOnceWarnings m_frameWarnings{lcGwx};
    bool m_deviceOnline = false;
    bool m_webSocketOpenedForQueries = false;
    int m_readingsWaitLimitMs = kReadingsWaitLimitMs;
    int m_standbyPauseMs = kStandbyPauseMs;
    // Standby cycles under way; their handlers hold them.
    std::vector<std::weak_ptr<Chain>> m_standbyCycles;
};

#endif // PGWXPROTOCOL_H
