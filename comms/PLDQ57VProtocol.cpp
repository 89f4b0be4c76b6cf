/*
 * Speaks a line-based text command protocol to a device over a UDP client. A table maps each query
 * id to a function that builds its command, ending in a carriage return. A TText record's query id
 * picks the command, and the command without that end ("FW " in front for version ids) is the
 * prefix its reply should begin with. Sending records each request in a map keyed by the trimmed
 * prefix. It then hands the interface either one command with its prefix, or, for several records,
 * one datagram holding every command and the expected prefixes joined by carriage returns.
 * onDataReceived takes each reply line with the dispatcher's reply text, strips any failure
 * marker, and routes the line to its pending record by prefix. When that fails, it looks for the
 * command whose prefix the line starts with.
 */
#include "PLDQ57VProtocol.h"

#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "MModelServices.h"
#include "RoutingInfo.h"
#include "SraLog.h"
#include "TText.h"
#include "ULogExcerpt.h"
#include "coreString.h"

#include <QDebug>
#include <QPointer>

namespace {

const QString CommandEnd = QStringLiteral("\r");

// A command word followed by its numbers, each after a blank.
QString commandWith(const QString& word, std::initializer_list<int> numbers)
{
    // For example, ("STATUS", {2, 1}) gives "STATUS 2 1\r", and an empty list gives the word and
    // "\r".
    QString command = word;
    for (int number : numbers)
        command += QLatin1Char(' ') + QString::number(number);
    return command + CommandEnd;
}

// The text that ids 33 and 65 carry, without the line ends that would end
// the command early and start another.
QString singleLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

bool isVersionCommand(int id)
{
    // Ids 18 to 20 are the VERSION commands of modules 1 to 3.
    return id >= 18 && id <= 20;
}

QString prefixOf(int id, const QString& command)
{
    // For example, id 19's "VERSION 2\r" gives "FW VERSION 2", and id 9's "STATUS 1 1\r" gives
    // "STATUS 1 1".
    const QString prefix = command.chopped(CommandEnd.size());
    return isVersionCommand(id) ? QStringLiteral("FW ") + prefix : prefix;
}

TText* asTextRecord(TTransform* pTransform)
{
    if (!pTransform || pTransform->typeName() != QLatin1String("Text"))
        return nullptr;
    return qobject_cast<TText*>(pTransform);
}

// Removes a failure marker from the front of the reply text and returns it;
// empty for a good reply.
QString takeMarker(QString& replyText)
{
    // Only the first marker found at the front is removed; the text after it (the request lines)
    // is left in replyText.
    for (const QString& marker : { IDS_NACK_RECEIVED, IDS_UNKNOWN_RECEIVED, IDS_NETWORK_ERROR }) {
        if (replyText.startsWith(marker)) {
            replyText.remove(0, marker.size());
            return marker;
        }
    }
    return QString();
}

} // namespace

PLDQ57VProtocol::PLDQ57VProtocol()
{
    buildCommandTable();
}

PLDQ57VProtocol::~PLDQ57VProtocol() = default;

void PLDQ57VProtocol::buildCommandTable()
{
    const QStringList plainWords = { QStringLiteral("ARRAY"),   QStringLiteral("AUDIOLEVEL"),
                                     QStringLiteral("QINMODE"), QStringLiteral("GBKSTG"),
                                     QStringLiteral("GINPUT"),  QStringLiteral("GETSBST"),
                                     QStringLiteral("GETSBTIME"), QStringLiteral("GCP") };
    // Ids 1 to 8 follow the list order: ARRAY is 1 and GCP is 8.
    for (int i = 0; i < plainWords.size(); ++i)
        addFixedCommand(1 + i, commandWith(plainWords.at(i), {}));
    // For module m: STATUS m 1 is 8+m (9-11), STATUS m 0 is 11+m (12-14), DRIVERFAULTS is 14+m
    // (15-17), VERSION is 17+m (18-20), TEMPERATURE takes 21-32 (module 2, sensor 3 is 27) and
    // GDATA takes 35-64 (module 3, item 9 is 64).
    for (int module = 1; module <= 3; ++module) {
        addFixedCommand(8 + module, commandWith(QStringLiteral("STATUS"), { module, 1 }));
        addFixedCommand(11 + module, commandWith(QStringLiteral("STATUS"), { module, 0 }));
        addFixedCommand(14 + module, commandWith(QStringLiteral("DRIVERFAULTS"), { module }));
        addFixedCommand(17 + module, commandWith(QStringLiteral("VERSION"), { module }));
        for (int sensor = 1; sensor <= 4; ++sensor)
            addFixedCommand(20 + (module - 1) * 4 + sensor, commandWith(QStringLiteral("TEMPERATURE"), { module, sensor }));
        for (int item = 0; item <= 9; ++item)
            addFixedCommand(35 + (module - 1) * 10 + item, commandWith(QStringLiteral("GDATA"), { module, item }));
    }
    // Ids 33 and 65 embed the record's text; commandText and replyPrefixFor build them with empty
    // text, so 65's prefix is "GDATA ".
    m_commandTable.insert(33, [](const QString& text) { return QStringLiteral("GDESC 1 ") + text + CommandEnd; });
    addFixedCommand(34, commandWith(QStringLiteral("REBOOT"), {}));
    m_commandTable.insert(65, [](const QString& text) { return QStringLiteral("GDATA ") + text + CommandEnd; });
}

void PLDQ57VProtocol::addFixedCommand(int id, const QString& command)
{
    m_commandTable.insert(id, [command](const QString&) { return command; });
}

bool PLDQ57VProtocol::hasCommand(int id) const
{
    return m_commandTable.contains(id);
}

QString PLDQ57VProtocol::commandText(int id) const
{
    return hasCommand(id) ? m_commandTable.value(id)(QString()) : QString();
}

QString PLDQ57VProtocol::replyPrefixFor(int id) const
{
    return hasCommand(id) ? prefixOf(id, commandText(id)) : QString();
}

// Callers check hasCommand first; the id must have an entry in the table.
PLDQ57VProtocol::Request PLDQ57VProtocol::requestFor(TText* pRecord) const
{
    const int id = pRecord->getQueryType();
    QString text;
    pRecord->getDataText(text);
    const QString command = m_commandTable.value(id)(singleLine(text));
    // The prefix comes from the built command; for example, id 65 with text "2 5" gives "GDATA 2
    // 5\r" and the prefix "GDATA 2 5".
    return { pRecord, command, prefixOf(id, command) };
}

bool PLDQ57VProtocol::setParameterValue(TTransform* pTransform)
{
    TText* pRecord = asTextRecord(pTransform);
    // A record that is not text, or has no command here, counts as handled: true, and nothing is
    // sent.
    if (!pRecord || !hasCommand(pRecord->getQueryType()))
        return true;
    const Request request = requestFor(pRecord);
    return sendCommand(request.prefix, pRecord, request.command, m_replyTimeMs);
}

bool PLDQ57VProtocol::getParameterValues(const QList<TTransform*>& transforms)
{
    QList<Request> requests;
    for (TTransform* pTransform : transforms) {
        // A record without a command would add an empty line that the
        // device never answers, and so fail the whole datagram.
        TText* pRecord = asTextRecord(pTransform);
        if (pRecord && hasCommand(pRecord->getQueryType()))
            requests.append(requestFor(pRecord));
    }
    if (requests.isEmpty())
        return false;
    QList<TText*> records;
    for (const Request& request : requests) {
        // Tags are set before canSend, so records answered as unsent carry their prefix too.
        request.record->setReplyTag(request.prefix);
        records.append(request.record);
    }
    if (!canSend()) {
        answerUnsent(records);
        return false;
    }
    // For example, ids 9 and 8 give the payload "STATUS 1 1\rGCP\r" and the same expected text; a
    // version id adds "FW " to its expected line only.
    QString commands;
    QString expected;
    for (const Request& request : requests) {
        commands += request.command;
        expected += request.prefix + CommandEnd;
        // Registered before the send, so a reply that comes back at once finds its request.
        addPendingRequest(request.prefix, request.record);
    }
    const QByteArray payload = commands.toUtf8();
    m_pInterface->send(payload.constData(), static_cast<int>(payload.size()), IInterface::MultiLineReply,
                       expected.toUtf8().constData(), m_replyTimeMs);
    return true;
}

bool PLDQ57VProtocol::sendCommand(const QString& prefix, TText* pRecord, const QString& command, int timeMs)
{
    pRecord->setReplyTag(prefix);
    if (!canSend()) {
        answerUnsent({ pRecord });
        return false;
    }
    addPendingRequest(prefix, pRecord);
    const QByteArray payload = command.toUtf8();
    m_pInterface->send(payload.constData(), static_cast<int>(payload.size()), IInterface::PrefixReply,
                       prefix.toUtf8().constData(), timeMs);
    return true;
}

bool PLDQ57VProtocol::canSend() const
{
    // Only an open UDP client counts; any other interface makes the records be answered as unsent.
    const auto* pClient = qobject_cast<const IUDPClient*>(m_pInterface.data());
    return pClient && pClient->isOpen();
}

void PLDQ57VProtocol::answerUnsent(const QList<TText*>& records)
{
    qCDebug(lcComms) << "LDQ57V: the transport is not open, request not sent";
    // A receiver may delete any record of the list when it hears of one.
    QList<QPointer<TText>> watched;
    for (TText* pRecord : records)
        watched.append(pRecord);
    for (const QPointer<TText>& pRecord : watched) {
        if (!pRecord)
            continue;
        // Each record gets the network-error marker as its body, as it would if the device stayed
        // silent.
        pRecord->setReplyBody(IDS_NETWORK_ERROR);
        pRecord->setReplyText(QString::fromUtf8(IUDPClientThread::timeoutLine()));
    }
}

void PLDQ57VProtocol::addPendingRequest(const QString& prefix, TText* pRecord)
{
    // Keyed as the dispatcher names the request: trimmed.
    m_pendingRequests.insert(prefix.trimmed(),
                             QSharedPointer<RoutingInfo>::create(pRecord->getQueryType(), pRecord, prefix));
}

QSharedPointer<RoutingInfo> PLDQ57VProtocol::takePendingRequest(const QString& prefix)
{
    // take removes the request, so a second reply to the same prefix finds nothing pending.
    return m_pendingRequests.take(prefix.trimmed());
}

bool PLDQ57VProtocol::onDataReceived(const QByteArray& line, const QString& replyText)
{
    const QString text = QString::fromUtf8(line);
    // The reply text is an optional marker, then the request lines joined by carriage returns. For
    // example, "STATUS 1 1\rGCP\r" is chopped, trimmed and split into "STATUS 1 1" and "GCP".
    QString key = replyText;
    if (key.endsWith(CommandEnd))
        key.chop(CommandEnd.size());
    key = key.trimmed();
    const QString marker = takeMarker(key);
    const QStringList parts = key.split(CommandEnd, Qt::KeepEmptyParts);
    // With no marker, the line goes by prefix. An unknown marker tries the table first. A NACK or
    // a network error gives the marker to every request line.
    if (marker.isEmpty())
        routeGoodReply(text, key, parts);
    else if (marker == IDS_UNKNOWN_RECEIVED)
        routeUnmatchedReply(text, parts, marker);
    else
        routeToEveryPart(text, parts, marker);
    // Always true: each line is taken, whether or not it found a record.
    return true;
}

void PLDQ57VProtocol::routeGoodReply(const QString& text, const QString& key, const QStringList& parts)
{
    // A single request is routed by the whole key; a line that matches nothing is logged by
    // reportUnknownReply.
    if (parts.size() < 2) {
        getRoutingInfoForReply(text, key.trimmed());
        return;
    }
    // Each part the line begins with is routed by that prefix; for any other part, or for a part
    // whose request is no longer pending, the line is routed through the command table instead.
    for (const QString& part : parts) {
        const QString prefix = part.trimmed();
        if (!text.startsWith(prefix) || !getRoutingInfoForReply(text, prefix))
            routeByTable(text, QString());
    }
}

void PLDQ57VProtocol::routeUnmatchedReply(const QString& text, const QStringList& parts, const QString& marker)
{
    // The line may still name a request of its own (lines out of order).
    if (routeByTable(text, marker))
        return;
    routeToEveryPart(text, parts, marker);
}

void PLDQ57VProtocol::routeToEveryPart(const QString& text, const QStringList& parts, const QString& marker)
{
    for (const QString& part : parts)
        getRoutingInfoForReply(text, part.trimmed(), marker);
}

bool PLDQ57VProtocol::routeByTable(const QString& text, const QString& marker)
{
    // The first id in the table's iteration order whose prefix starts the text wins. Id 65's
    // prefix "GDATA " starts every GDATA line, so which GDATA id is found depends on that order.
    const int id = commandIdForReply(text);
    if (id == 0) {
        qCDebug(lcComms) << "some thing went wrong!! ideally it should never happen";
        return false;
    }
    return getRoutingInfoForReply(text, replyPrefixFor(id), marker);
}

int PLDQ57VProtocol::commandIdForReply(const QString& text) const
{
    for (auto it = m_commandTable.cbegin(); it != m_commandTable.cend(); ++it) {
        if (text.startsWith(replyPrefixFor(it.key())))
            return it.key();
    }
    return 0;
}

bool PLDQ57VProtocol::getRoutingInfoForReply(const QString& text, const QString& key, const QString& marker)
{
    QSharedPointer<RoutingInfo> pRequest = takePendingRequest(key);
    // Version requests are stored under "FW VERSION m", so a key starting "VERSION" is tried again
    // with "FW " in front.
    if (!pRequest && key.startsWith(QLatin1String("VERSION")))
        pRequest = takePendingRequest(QStringLiteral("FW ") + key);
    if (!pRequest) {
        reportUnknownReply(text, key, marker);
        return false;
    }
    TText* pRecord = pRequest->target<TText>();
    if (!pRecord) {
        // The record was deleted while its request was out.
        qCDebug(lcComms) << "LDQ57V: reply for a record that is gone dropped:" << ULogExcerpt::of(key);
        // True, because the request was found and removed; only its record is gone.
        return true;
    }
    // The body carries the marker (empty for a good reply) and the text carries the raw line.
    pRecord->setReplyBody(marker);
    pRecord->setReplyText(text);
    return true;
}

void PLDQ57VProtocol::reportUnknownReply(const QString& text, const QString& key, const QString& marker) const
{
    qCCritical(lcComms) << "Assertion failed: getRoutingInfoForReply didnt find the request";
    const QString stars = QStringLiteral("  ************************************************************************************ ");
    const QString blank = QStringLiteral(" *                                                                                    * ");
    qCDebug(lcComms).noquote() << stars;
    qCDebug(lcComms).noquote() << blank;
    qCDebug(lcComms).noquote() << " *                           Critical failiure:                                       * ";
    qCDebug(lcComms).noquote() << " *  getRoutingInfoForReply didnt find the request or response received after timeout  * ";
    qCDebug(lcComms).noquote() << " *  message " + ULogExcerpt::of(text) + " reply prefix " + ULogExcerpt::of(key) + "Error type " + marker
            + "                 * ";
    qCDebug(lcComms).noquote() << blank;
    qCDebug(lcComms).noquote() << stars;
}

QString PLDQ57VProtocol::typeName() const
{
    return QStringLiteral("LDQ57V");
}

void PLDQ57VProtocol::setInterface(IInterface* pInterface)
{
    m_pInterface = pInterface;
}

void PLDQ57VProtocol::setModel(MModelServices* pModel)
{
    // A null model is ignored, and the previous one is kept.
    if (pModel)
        m_pModel = pModel;
}

bool PLDQ57VProtocol::openLinkForQueries()
{
    auto* pClient = qobject_cast<IUDPClient*>(m_pInterface.data());
    if (!pClient)
        return false;
    if (pClient->isOpen())
        return true;
    if (!pClient->open())
        return false;
    // Noted only while offline, so closeQueryLink closes only a link it opened itself and never
    // one the online state holds open.
    if (!m_online)
        m_linkOpenedForQueries = true;
    return pClient->isOpen();
}

void PLDQ57VProtocol::closeQueryLink()
{
    if (!m_linkOpenedForQueries)
        return;
    m_linkOpenedForQueries = false;
    // Checked again here, because going online in between keeps the link open.
    if (m_pInterface && !m_online)
        m_pInterface->close();
}

bool PLDQ57VProtocol::onOnlineStateChanged(bool online)
{
    m_online = online;
    // The online state takes over the link: it is opened when online and closed when offline, and
    // any query-opened note is cleared.
    m_linkOpenedForQueries = false;
    if (m_pInterface) {
        if (online)
            m_pInterface->open();
        else
            m_pInterface->close();
    }
    emit onlineStateChanged(online);
    return false;
}
