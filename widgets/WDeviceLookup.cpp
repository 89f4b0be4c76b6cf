/*
 * Resolves, for a meter or amplifier widget, the chain from a transform to its node, from the node
 * to its chassis, and from the chassis to its GWX model repository, plus the node's port index and
 * I/O direction. Every method is static and keeps no state. A null input yields null, -1 or 0, and
 * all but chassisOf log a warning first, so a caller can chain the results and check only the
 * last.
 */
#include "WDeviceLookup.h"

#include "GwxModelRepository.h"
#include "HAudioIO.h"
#include "HChassis.h"
#include "HNode.h"
// GwxModelRepository.h guards a pointer to the client, which must be whole.
#include "IWebSocketClient.h"
#include "SraLog.h"
#include "TTransform.h"

HNode* WDeviceLookup::transformNode(const TTransform* pTransform)
{
    if (!pTransform) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Attempting to get Transform Node ")
                + QStringLiteral("witout a Transform set on the WMeter.");
        return nullptr;
    }
    // A present transform without a node is warned about but still returns that null, so the
    // caller needs only one null check.
    HNode* pNode = pTransform->node();
    if (!pNode) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Attempting to get Transform Node ")
                + QStringLiteral("and Transform doesn't have a Node set.");
    }
    return pNode;
}

HChassis* WDeviceLookup::chassisOf(HNode* pNode)
{
    return pNode ? pNode->findChassis() : nullptr;
}

int WDeviceLookup::meterNodeIndex(HNode* pNode)
{
    if (!pNode) {
        qCWarning(lcWidgets) << "The Meter does not have a transformNode";
        return -1;
    }
    return pNode->portIndex();
}

bool WDeviceLookup::isMeterInput(HNode* pNode)
{
    // Both direction tests go through meterDirection, so a missing node logs a warning and answers
    // false.
    return meterDirection(pNode) == HAudioIO::Input;
}

bool WDeviceLookup::isMeterOutput(HNode* pNode)
{
    return meterDirection(pNode) == HAudioIO::Output;
}

GwxModelRepository* WDeviceLookup::gwxModelRepository(HChassis* pChassis)
{
    if (!pChassis) {
        qCWarning(lcWidgets) << "The Meter does not have a chassis.";
        return nullptr;
    }
    return pChassis->gwxModelRepository();
}

int WDeviceLookup::meterDirection(HNode* pNode)
{
    if (!pNode) {
        qCWarning(lcWidgets) << "Trying to get Meter IO Type and WMeter doesn't have a transform node.";
        return 0;
    }
    // qobject_cast gives null for a node that is not an HAudioIO, so such a node reads as 0, the
    // same value a missing node gets.
    const auto* pAudio = qobject_cast<HAudioIO*>(pNode);
    return pAudio ? pAudio->direction() : 0;
}
