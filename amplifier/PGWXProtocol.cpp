#include "PGWXProtocol.h"

#include "GwxLivePresetPaths.h"
#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "SraLog.h"
#include "TText.h"
#include "UGwxJson.h"
#include "UGwxStatusParser.h"
#include "ULogExcerpt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

using namespace GwxLivePreset;

// One query under way: whom to tell, and the record a status query fills.
// Its handlers (the REST callbacks, the wait's and the pause's timers) share
// it; it ends with its one report, or silently when its transform is gone.
struct PGWXProtocol::Chain
{
    QPointer<TText> transform;
    int kind = 0;
    GwxDeviceStatus record;
    bool ended = false;
    // The query opened the WebSocket: its first readings are on their way.
    bool socketOpened = false;
    // A standby cycle from its standby-on until the answer to its
    // standby-off: the amplifier may be in standby meanwhile.
    bool mayLeaveStandbyOn = false;
};

// The REST client is a child: it goes with the protocol, at once, together
// with its replies in flight, so that none of them reaches a protocol that
// is gone. So do the wait's and the pause's timers, and the chains with
// them.
PGWXProtocol::PGWXProtocol()
    : m_pRestClient(new IRestAPIClient(this))
{
}

PGWXProtocol::~PGWXProtocol()
{
    // The amplifier must not stay in standby because the file was closed
    // or the design read again while a standby cycle was under way.
    if (standbyCycleUnfinished())
        sendStandbyOffOnLeaving();
    // Before the protocol is taken apart: no reply may reach a chain then.
    delete m_pRestClient;
    m_pRestClient = nullptr;
    releaseWebSocketClient();
}

bool PGWXProtocol::setParameterValue(TTransform* pTransform)
{
    const bool socketOpened = openWebSocketForQuery();
    if (!pTransform || pTransform->typeName() != QLatin1String("Text"))
        return false;
    auto* pText = qobject_cast<TText*>(pTransform);
    if (!pText)
        return false;

    auto chain = std::make_shared<Chain>();
    chain->transform = pText;
    chain->kind = pText->getQueryType();
    chain->socketOpened = socketOpened;
    switch (chain->kind) {
    case kStatusQuery:
        return requestBackupStrategy(chain);
    case kStandbyCycle:
        return setStandby(chain, true);
    default:
        qCDebug(lcGwx) << "GWX query kind not supported:" << chain->kind;
        return false;
    }
}

QString PGWXProtocol::typeName() const
{
    return QStringLiteral("GWXProtocol");
}

void PGWXProtocol::setInterface(IInterface*)
{
}

void PGWXProtocol::setModel(MModelServices*)
{
}

void PGWXProtocol::setWebSocketClient(IWebSocketClient* pClient)
{
    if (pClient == m_pWebSocket)
        return;
    releaseWebSocketClient();
    m_pWebSocket = pClient;
    if (!pClient)
        return;
    pClient->setProtocolMessageHandler([this](const QString& text) { parseWebSocketFrame(text); });
    connect(pClient, &IWebSocketClient::websocketDisconnected, this,
            &PGWXProtocol::onWebsocketDisconnect);
}

// Before the device was ever online the client has no address yet: it
// takes the device's.
bool PGWXProtocol::openWebSocketForQuery()
{
    if (!m_pWebSocket || m_pWebSocket->isConnected())
        return false;
    if (!m_deviceOnline && !m_pWebSocket->isKeptOpen())
        m_webSocketOpenedForQueries = true;
    if (m_pWebSocket->url().isEmpty() && !addressText().isEmpty())
        m_pWebSocket->open(addressText());
    else
        m_pWebSocket->reopen();
    return m_pWebSocket->isConnected();
}

void PGWXProtocol::closeQueryWebSocket()
{
    if (!m_webSocketOpenedForQueries)
        return;
    m_webSocketOpenedForQueries = false;
    if (m_pWebSocket && !m_deviceOnline)
        m_pWebSocket->close();
}

namespace {
// Standby-off requests sent by protocols on their way out, not yet answered.
int g_leavingRequests = 0;
} // namespace

void PGWXProtocol::sendStandbyOffOnLeaving() const
{
    qCDebug(lcGwx) << "GWX protocol ends during a standby cycle; switching standby off.";
    auto* pClient = new IRestAPIClient;
    ++g_leavingRequests;
    const auto release = [pClient] {
        --g_leavingRequests;
        pClient->deleteLater();
    };
    pClient->post(addressText(), buildRequest(makeBoolWriteValue(false), false, QLatin1String(kStandbyOffKey)),
                  [release](const QJsonDocument&) { release(); }, [release](const QString&) { release(); });
}

bool PGWXProtocol::finishLeavingRequests(int timeoutMs)
{
    // The limit's own timeout wakes the wait when nothing else comes.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(timeoutMs);
    while (g_leavingRequests > 0 && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (g_leavingRequests > 0)
        qCWarning(lcGwx) << "Standby-off of a GWX amplifier not confirmed before the program ended.";
    return g_leavingRequests == 0;
}

// The chassis deletes the protocol later than its own members, but a client
// that is still there must not call into a protocol that is gone.
void PGWXProtocol::releaseWebSocketClient()
{
    if (!m_pWebSocket)
        return;
    m_pWebSocket->setProtocolMessageHandler(nullptr);
    disconnect(m_pWebSocket, nullptr, this, nullptr);
    m_pWebSocket = nullptr;
}

void PGWXProtocol::onWebsocketDisconnect()
{
    m_metersReceived = false;
    m_slowsReceived = false;
    m_lastMeters = QJsonObject();
    m_lastSlows = QJsonObject();
    m_frameWarnings.reset();
    emit websocketDisconnect();
}

QString PGWXProtocol::stripSocketIoPrefix(const QString& text)
{
    return text.startsWith(QLatin1String("42[")) ? text.mid(2) : text;
}

void PGWXProtocol::parseWebSocketFrame(const QString& text)
{
    const QString stripped = stripSocketIoPrefix(text);
    if (stripped.isEmpty())
        return;
    QJsonObject readings;
    if (!UGwxJson::eventReadings(stripped, readings, text, m_frameWarnings))
        return;
    m_readingsPending = false;
    if (readings.contains(QLatin1String("meters"))) {
        m_lastMeters = readings.value(QLatin1String("meters")).toObject();
        m_metersReceived = true;
    } else if (readings.contains(QLatin1String("slows"))) {
        m_lastSlows = readings.value(QLatin1String("slows")).toObject();
        m_slowsReceived = true;
    }
}

QJsonDocument PGWXProtocol::buildRequest(const QJsonArray& values, bool read, const QString& key)
{
    return IRestAPIClient::buildEnvelope(QLatin1String(kClientIdPrefix) + key,
                                         read ? QStringLiteral("READ") : QStringLiteral("WRITE"), values);
}

QJsonArray PGWXProtocol::makeReadValues(const QStringList& paths)
{
    QJsonArray values;
    for (const QString& path : paths)
        values.append(QJsonObject{{QStringLiteral("id"), path}});
    return values;
}

QJsonArray PGWXProtocol::makeBoolWriteValue(bool on)
{
    const QJsonObject data{{QStringLiteral("type"), QStringLiteral("BOOL")},
                           {QStringLiteral("boolValue"), on}};
    return QJsonArray{QJsonObject{{QStringLiteral("id"), QLatin1String(kStandbyPath)},
                                  {QStringLiteral("data"), data}}};
}

// A status query starts from an empty record of its own.
bool PGWXProtocol::requestBackupStrategy(const ChainPtr& chain)
{
    chain->record.clear();
    QStringList paths;
    for (const char* path : kBackupStrategyPaths)
        paths.append(QLatin1String(path));
    return sendRead(chain, QLatin1String(kBackupStrategyKey), paths);
}

bool PGWXProtocol::requestInputPriorities(const ChainPtr& chain)
{
    return sendRead(chain, QLatin1String(kInputPrioritiesKey),
                    UGwxStatusParser::inputPriorityPaths(chain->record));
}

bool PGWXProtocol::requestMatrixSelection(const ChainPtr& chain)
{
    QStringList paths;
    for (const char* path : kInputMatrixMutePaths)
        paths.append(QLatin1String(path));
    return sendRead(chain, QLatin1String(kMatrixSelectionKey), paths);
}

bool PGWXProtocol::requestPilotToneFaults(const ChainPtr& chain)
{
    QStringList paths;
    for (const char* path : kOutputEnablePaths)
        paths.append(QLatin1String(path));
    return sendRead(chain, QLatin1String(kPilotToneFaultsKey), paths);
}

bool PGWXProtocol::sendRead(const ChainPtr& chain, const QString& key, const QStringList& paths)
{
    enqueueApiCall(buildRequest(makeReadValues(paths), true, key), key, chain);
    return true;
}

// Sent whether or not anyone still waits for the cycle's report: the
// amplifier must not be left in standby.
bool PGWXProtocol::setStandby(const ChainPtr& chain, bool on)
{
    if (on)
        trackStandbyCycle(chain);
    const QString key = QLatin1String(on ? kStandbyOnKey : kStandbyOffKey);
    enqueueApiCall(buildRequest(makeBoolWriteValue(on), false, key), key, chain);
    return true;
}

// The client is a child that goes before the rest of the protocol, so its
// handlers never outlive it.
void PGWXProtocol::enqueueApiCall(const QJsonDocument& request, const QString& key, const ChainPtr& chain)
{
    m_pRestClient->post(
        addressText(), request,
        [this, chain, key](const QJsonDocument& reply) {
            noteAnswer(chain, key);
            dispatchReply(chain, key, reply);
        },
        [this, chain, key](const QString& text) {
            noteAnswer(chain, key);
            qCDebug(lcGwx).noquote() << "API Call Failed:" << ULogExcerpt::of(text);
            fail(chain, key, text);
        });
    qCDebug(lcGwx).noquote() << "API Call Enqueued:" << request.object().value(QLatin1String("clientId")).toString();
}

void PGWXProtocol::trackStandbyCycle(const ChainPtr& chain)
{
    chain->mayLeaveStandbyOn = true;
    m_standbyCycles.erase(std::remove_if(m_standbyCycles.begin(), m_standbyCycles.end(),
                                         [](const std::weak_ptr<Chain>& cycle) { return cycle.expired(); }),
                          m_standbyCycles.end());
    m_standbyCycles.push_back(chain);
}

// Whatever the answer to standby-off, the cycle has had its standby-off.
void PGWXProtocol::noteAnswer(const ChainPtr& chain, const QString& key)
{
    if (key == QLatin1String(kStandbyOffKey))
        chain->mayLeaveStandbyOn = false;
}

bool PGWXProtocol::standbyCycleUnfinished() const
{
    return std::any_of(m_standbyCycles.cbegin(), m_standbyCycles.cend(), [](const std::weak_ptr<Chain>& cycle) {
        const ChainPtr chain = cycle.lock();
        return chain && chain->mayLeaveStandbyOn;
    });
}

// A reply must answer the request its handler sent: one that names another
// request is not applied.
void PGWXProtocol::dispatchReply(const ChainPtr& chain, const QString& sentKey, const QJsonDocument& reply)
{
    if (endedOrDropped(chain))
        return;
    const QString clientId = reply.object().value(QLatin1String("clientId")).toString();
    if (!clientId.startsWith(QLatin1String(kClientIdPrefix))) {
        fail(chain, sentKey, QLatin1String(kErrorDecodingJson));
        return;
    }
    const QString key = clientId.mid(int(qstrlen(kClientIdPrefix)));
    if (key != sentKey) {
        fail(chain, sentKey, QLatin1String(kClientIdNotRecognized));
        return;
    }
    if (!UGwxStatusParser::applyReadValues(chain->record, reply.object(), key)) {
        fail(chain, sentKey, QLatin1String(kCouldNotParseResponse));
        return;
    }
    continueChain(chain, key);
}

void PGWXProtocol::continueChain(const ChainPtr& chain, const QString& key)
{
    if (key == QLatin1String(kBackupStrategyKey))
        requestInputPriorities(chain);
    else if (key == QLatin1String(kInputPrioritiesKey))
        requestMatrixSelection(chain);
    else if (key == QLatin1String(kMatrixSelectionKey))
        requestPilotToneFaults(chain);
    else if (key == QLatin1String(kPilotToneFaultsKey))
        waitForWebSocketData(chain);
    else if (key == QLatin1String(kStandbyOnKey))
        startStandbyPause(chain);
    else if (key == QLatin1String(kStandbyOffKey))
        reportResult(chain, true, QString());
    else
        fail(chain, key, QLatin1String(kClientIdNotRecognized));
}

// The amplifier may have gone into standby although its answer was lost
// or unusable: it is switched back at once rather than left muted, and the
// cycle reports its failure.
void PGWXProtocol::fail(const ChainPtr& chain, const QString& failedKey, const QString& text)
{
    if (chain->ended)
        return;
    if (failedKey == QLatin1String(kStandbyOnKey)) {
        qCWarning(lcGwx) << "GWX standby on failed; switching standby off again.";
        chain->ended = true;
        setStandby(chain, false);
    }
    reportResult(chain, false, text);
}

// The last thing a handler does: the requester may end the protocol, or
// the transform, from its replyValueReady.
void PGWXProtocol::reportResult(const ChainPtr& chain, bool ok, const QString& text)
{
    chain->ended = true;
    TText* pText = chain->transform;
    if (!pText)
        return;
    pText->setReplyBody(ok ? QString() : text);
    pText->setReplyText(QString());
}

bool PGWXProtocol::abandoned(const ChainPtr& chain) const
{
    return chain->kind == kStatusQuery && !chain->transform;
}

bool PGWXProtocol::endedOrDropped(const ChainPtr& chain) const
{
    if (chain->ended)
        return true;
    if (!abandoned(chain))
        return false;
    chain->ended = true;
    qCDebug(lcGwx) << "GWX status query dropped: its requester is gone.";
    return true;
}

QTimer* PGWXProtocol::makeTimer(const char* name, int intervalMs, bool singleShot)
{
    auto* pTimer = new QTimer(this);
    pTimer->setObjectName(QLatin1String(name));
    // Never early: the pause and the wait's limit are minimums.
    pTimer->setTimerType(Qt::PreciseTimer);
    pTimer->setInterval(intervalMs);
    pTimer->setSingleShot(singleShot);
    return pTimer;
}

// No nested event loop: the wait is two timers of the protocol, so nothing
// that happens meanwhile can free the protocol under its own stack. Before
// any readings ever came there is nothing to wait for, unless the query
// opened the WebSocket that brings the first.
void PGWXProtocol::waitForWebSocketData(const ChainPtr& chain)
{
    if (m_readingsPending && !chain->socketOpened) {
        fail(chain, QLatin1String(kPilotToneFaultsKey), QLatin1String(kWaitingForMeterData));
        return;
    }
    QTimer* pCheck = makeTimer("readingsCheck", kReadingsCheckIntervalMs, false);
    QTimer* pLimit = makeTimer("readingsWaitLimit", m_readingsWaitLimitMs, true);
    const auto endWait = [pCheck, pLimit] {
        pCheck->stop();
        pLimit->stop();
        pCheck->deleteLater();
        pLimit->deleteLater();
    };
    connect(pCheck, &QTimer::timeout, pCheck, [this, chain, endWait] {
        if (!(m_metersReceived && m_slowsReceived) && !abandoned(chain))
            return;
        endWait();
        finishWait(chain);
    });
    connect(pLimit, &QTimer::timeout, pLimit, [this, chain, endWait] {
        endWait();
        fail(chain, QLatin1String(kPilotToneFaultsKey), QLatin1String(kWaitingForMeterData));
    });
    pCheck->start();
    pLimit->start();
}

// The chain's record takes the latest readings and becomes the status just
// before the report.
void PGWXProtocol::finishWait(const ChainPtr& chain)
{
    if (endedOrDropped(chain))
        return;
    UGwxStatusParser::parseMeters(chain->record, m_lastMeters);
    UGwxStatusParser::parseExtState(chain->record, m_lastSlows);
    m_status = chain->record;
    reportResult(chain, true, QString());
}

void PGWXProtocol::startStandbyPause(const ChainPtr& chain)
{
    QTimer* pPause = makeTimer("standbyPause", m_standbyPauseMs, true);
    connect(pPause, &QTimer::timeout, pPause, [this, chain, pPause] {
        pPause->deleteLater();
        setStandby(chain, false);
    });
    pPause->start();
}
