/*
 * Drives a GWX amplifier's card. startCycle sends one status query, and handleReply turns its
 * reply into a network state; on a clean answer from the GWX protocol it first decodes that
 * protocol's status record into rows, then reports ready. A reboot sends a standby-cycle query
 * whose reply only emits deviceRebooted. Once reached, Standby overrides every other state.
 */
#include "DeviceStatusGwxObject.h"

#include "GwxDeviceStatus.h"
#include "PGWXProtocol.h"
#include "SraLog.h"
#include "TStatusQuery.h"
#include "UGwxHealthDecoder.h"
#include "ULogExcerpt.h"
#include "coreString.h"

DeviceStatusGwxObject::DeviceStatusGwxObject(QObject* parent)
    : DeviceStatusInterfaceObject(parent)
{
}

bool DeviceStatusGwxObject::startCycle()
{
    sendTransform(makeQuery(GwxStatusQuery));
    return true;
}

// The amplifier's protocol opens its WebSocket for itself.
void DeviceStatusGwxObject::requestReboot()
{
    sendTransform(makeQuery(GwxStandbyCycleQuery));
}

void DeviceStatusGwxObject::releaseLinks()
{
    if (auto* pGwx = qobject_cast<PGWXProtocol*>(channel()))
        pGwx->closeQueryWebSocket();
}

void DeviceStatusGwxObject::raiseNetworkState(int newState)
{
    // Standby wins in both directions: a Fault raised after Standby is ignored, and Standby
    // replaces even a more severe state such as Fault, which the base rule would keep.
    if (newState == Standby || networkState() == Standby) {
        setNetworkState(Standby);
        return;
    }
    DeviceStatusInterfaceObject::raiseNetworkState(newState);
}

void DeviceStatusGwxObject::onModuleObjectDataReady()
{
    reportReady();
}

void DeviceStatusGwxObject::handleReply(TText* pReply)
{
    const QString body = pReply->getReplyBody();
    qCDebug(lcStatus).noquote() << "Stravon got response  error " + ULogExcerpt::of(body) + " " + ipAddress();
    if (pReply->getQueryType() == GwxStandbyCycleQuery) {
        // The standby cycle's outcome is the reboot's, not the card's.
        emit deviceRebooted(body.isEmpty());
        return;
    }
    // A JSON parsing error yields UnknownStatus, and any other error body is classed by
    // networkStateForError; rows are decoded only for an empty body.
    if (body.startsWith(IDS_JSON_PARSING_ERROR_RECEIVED))
        raiseNetworkState(UnknownStatus);
    else if (!body.isEmpty())
        raiseNetworkState(networkStateForError(body));
    else if (auto* pGwx = qobject_cast<PGWXProtocol*>(channel());
             pGwx && pGwx->typeName() == QLatin1String("GWXProtocol") && pReply->getQueryType() == GwxStatusQuery)
        parseGwxStatus(GwxDeviceStatus(pGwx->status()));
    reportReady();
}

void DeviceStatusGwxObject::parseGwxStatus(const GwxDeviceStatus& status)
{
    UGwxHealthDecoder(this).decode(status);
    qCDebug(lcStatus).noquote() << "DEBUG: All data got for " + title() + " and IP: " + ipAddress();
}
