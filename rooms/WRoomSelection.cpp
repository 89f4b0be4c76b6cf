/*
 * Draws one room as a polygon whose fill follows the combination the room belongs to, and turns
 * presses inside its outline into room-control clicks on the bound node. setChassis wires four
 * node signals. Query answers and colour updates are queued and both end in applyColour. Command
 * text is sent to the device through the transform, and refusal messages open a warning dialog.
 * applyColour records the colour name and derives isSelected by comparing it with the group's
 * default colour. A separate colour for one child of the scene-graph node is kept by
 * applyFillColor and written in updatePaintNode.
 */
#include "WRoomSelection.h"

#include "HNode.h"
#include "MModelServices.h"
#include "RCGroup.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UPrompts.h"

#include <QColor>
#include <QMutexLocker>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>

namespace {

// A name that is no colour shows the room as free.
QColor fieldColourOf(const QString& name)
{
    // A misspelt or unknown name gives an invalid QColor, and the room is then drawn in the
    // default colour, the same as a free room.
    const QColor colour = QColor::fromString(name);
    return colour.isValid() ? colour : QColor::fromString(RCGroup::defaultColor());
}

} // namespace

WRoomSelection::WRoomSelection(QQuickItem* parent)
    : WPolygon(parent)
{
    // Starts the room as free. The default colour leaves isSelected false, so no change is
    // signalled here.
    applyColour(RCGroup::defaultColor());
}

void WRoomSelection::attachQmlItem()
{
    WPolygon::attachQmlItem();
    // Applied after the base has attached, so the new QML item shows the colour recorded while no
    // item existed.
    setFieldColor(fieldColourOf(m_colour));
}

bool WRoomSelection::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    // Unlike the combo widgets, fraction properties are not handled here; they fall through to the
    // polygon's parser at the end.
    if (processRect(name, value))
        return true;
    if (name == QLatin1String("selectedOpacity")) {
        m_selectedOpacity = value.toFloat();
        emit selectedOpacityChanged();
        return true;
    }
    if (name == QLatin1String("unselectedOpacity")) {
        m_unselectedOpacity = value.toFloat();
        emit unselectedOpacityChanged();
        return true;
    }
    // The fill follows the room's combination, not the panel file.
    if (name == QLatin1String("path") || name == QLatin1String("fieldcolor"))
        return true;
    return WPolygon::parseWidgetProperty(name, value);
}

void WRoomSelection::setState()
{
    if (HNode* pNode = boundNode())
        applyColour(pNode->getColor(-1));
}

void WRoomSelection::setChassis(HNode* pNode)
{
    WPolygon::setChassis(pNode);
    if (!pNode)
        return;
    // The colour and query signals are queued. sendMessage and showErrorDialog use the default
    // connection type, so they run directly when the node lives in this thread.
    connect(pNode, &HNode::queryResponseReady, this, &WRoomSelection::onQueryResponseReady,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::QueuedConnection));
    connect(pNode, &HNode::updateRoomColor, this, &WRoomSelection::onUpdateRoomColor,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::QueuedConnection));
    connect(pNode, &HNode::sendMessage, this, &WRoomSelection::onSendMessage, Qt::UniqueConnection);
    connect(pNode, &HNode::showErrorDialog, this, &WRoomSelection::onShowErrorDialog, Qt::UniqueConnection);
}

bool WRoomSelection::hasToolTip() const
{
    return true;
}

void WRoomSelection::detach()
{
    if (HNode* pNode = boundNode()) {
        disconnect(pNode, &HNode::queryResponseReady, this, &WRoomSelection::onQueryResponseReady);
        disconnect(pNode, &HNode::updateRoomColor, this, &WRoomSelection::onUpdateRoomColor);
        disconnect(pNode, &HNode::sendMessage, this, &WRoomSelection::onSendMessage);
        disconnect(pNode, &HNode::showErrorDialog, this, &WRoomSelection::onShowErrorDialog);
    }
    WPolygon::detach();
}

void WRoomSelection::applyColour(const QString& name)
{
    // A repeated name returns early, so neither isSelectedChanged nor setFieldColor runs a second
    // time.
    if (name == m_colour)
        return;
    m_colour = name;
    // Any name other than the default counts as selected. "orange" gives true even if it were not
    // a valid colour and were drawn as the default.
    const bool selected = name != RCGroup::defaultColor();
    if (selected != m_isSelected) {
        m_isSelected = selected;
        emit isSelectedChanged();
    }
    // The mutex is held only around the field-colour change and is released when the function
    // returns.
    const QMutexLocker locking(&m_colourMutex);
    setFieldColor(fieldColourOf(name));
}

void WRoomSelection::applyFillColor(const QColor& colour, int nodeIndex, bool noUpdate)
{
    m_fillColour = colour;
    m_fillNodeIndex = nodeIndex;
    // With noUpdate the values are only stored; they take effect on the next repaint, whatever
    // schedules it.
    if (!noUpdate)
        update();
}

QSGNode* WRoomSelection::updatePaintNode(QSGNode* pOldNode, UpdatePaintNodeData* pData)
{
    QSGNode* pNode = WPolygon::updatePaintNode(pOldNode, pData);
    // The initial index of -1, or any index past the last child, leaves the base node exactly as
    // the polygon built it.
    if (!pNode || m_fillNodeIndex < 0 || m_fillNodeIndex >= pNode->childCount())
        return pNode;
    // The dynamic_casts skip a child that is not a geometry node, or whose material is not a flat
    // colour, instead of recolouring it.
    auto* pGeometry = dynamic_cast<QSGGeometryNode*>(pNode->childAtIndex(m_fillNodeIndex));
    auto* pMaterial = pGeometry ? dynamic_cast<QSGFlatColorMaterial*>(pGeometry->material()) : nullptr;
    // The node is flagged dirty only when the colour actually differs, so an unchanged fill costs
    // nothing on later repaints.
    if (pMaterial && pMaterial->color() != m_fillColour) {
        pMaterial->setColor(m_fillColour);
        pGeometry->markDirty(QSGNode::DirtyMaterial);
    }
    return pNode;
}

// The indicator shows red while the device is offline, and nothing before
// the first connection attempt.
bool WRoomSelection::isDeviceOnline() const
{
    const MModelServices* pModel = getModel();
    if (!pModel)
        return false;
    const QString indicator = pModel->viewProperty("connectInd").toString();
    // contains matches anywhere in the indicator text, so any value that holds "red" counts as
    // offline.
    return !indicator.isEmpty() && !indicator.contains(QLatin1String("red"));
}

bool WRoomSelection::outputPressed(float x, float y)
{
    // The press is still reported as taken while offline; it is consumed without clicking the
    // room.
    if (!isDeviceOnline())
        return true;
    HNode* pNode = boundNode();
    // Only a press inside the outline, not just inside the item's box, reaches the node, which
    // decides what happens to the room.
    if (pNode && containsPoint(x, y))
        pNode->clickRoomControl();
    return true;
}

void WRoomSelection::onQueryResponseReady()
{
    setState();
}

void WRoomSelection::onUpdateRoomColor(const QString& colour, int)
{
    applyColour(colour);
}

void WRoomSelection::onSendMessage(const QString& command, int)
{
    // Empty commands, and commands arriving while canSend refuses, are dropped. Otherwise the text
    // is placed in the transform before sendToDevice.
    if (command.isEmpty() || !canSend())
        return;
    transform()->setDataText(command);
    sendToDevice();
}

void WRoomSelection::onShowErrorDialog(const QString& message, int)
{
    if (!getModel())
        return;
    qCDebug(lcRooms).noquote() << QStringLiteral("Room combine refused: ") + message;
    UPrompts::instance()->warning(nullptr, tr("Room Combine Failure"), message);
}
