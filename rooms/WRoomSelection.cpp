#include "WRoomSelection.h"

#include "HNode.h"
#include "MModelServices.h"
#include "PProtocol.h"
#include "RCGroup.h"
#include "SraLog.h"
#include "TTransform.h"
#include "UPrompts.h"

#include <QColor>
#include <QMutexLocker>

WRoomSelection::WRoomSelection(QQuickItem* parent)
    : WPolygon(parent)
{
    applyColour(RCGroup::defaultColor());
}

void WRoomSelection::attachQmlItem()
{
    WPolygon::attachQmlItem();
    setQmlColor("fieldColor", m_colour);
}

bool WRoomSelection::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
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
    if (name == QLatin1String("path") || name == QLatin1String("fieldcolor"))
        return true;
    if (name == QLatin1String("polygon")) {
        m_outline.parse(value);
        showOutline();
        return true;
    }
    if (name == QLatin1String("bordercolor")) {
        setQmlColor("borderColor", value);
        return true;
    }
    if (name == QLatin1String("borderwidth")) {
        setQmlProperty("borderWidth", double(value.toFloat()));
        return true;
    }
    return WPolygon::parseWidgetProperty(name, value);
}

void WRoomSelection::showOutline()
{
    setQmlProperty("model", m_outline.pointList());
    setQmlProperty("polygon", m_outline.json());
}

void WRoomSelection::scale(float factor, bool scaleX)
{
    WPolygon::scale(factor, scaleX);
    if (!m_pWidget || !control() || !(factor > 0.0f))
        return;
    m_outline.scale(scaleX ? factor : 1.0 / factor, factor);
    showOutline();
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
    if (name == m_colour)
        return;
    m_colour = name;
    const bool selected = name != RCGroup::defaultColor();
    if (selected != m_isSelected) {
        m_isSelected = selected;
        emit isSelectedChanged();
    }
    const QMutexLocker locking(&m_colourMutex);
    setQmlColor("fieldColor", QColor::fromString(name).isValid() ? name : RCGroup::defaultColor());
}

// The indicator shows red while the device is offline, and nothing before
// the first connection attempt.
bool WRoomSelection::isDeviceOnline() const
{
    const MModelServices* pModel = getModel();
    if (!pModel)
        return false;
    const QString indicator = pModel->viewProperty("connectInd").toString();
    return !indicator.isEmpty() && !indicator.contains(QLatin1String("red"));
}

bool WRoomSelection::outputPressed(float x, float y)
{
    if (!isDeviceOnline())
        return true;
    HNode* pNode = boundNode();
    if (pNode && m_outline.contains(x, y))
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
    PProtocol* pProtocol = protocol();
    TTransform* pTransform = transform();
    if (command.isEmpty() || !pProtocol || !pTransform)
        return;
    pTransform->setDataText(command);
    pProtocol->setParameterValue(pTransform);
}

void WRoomSelection::onShowErrorDialog(const QString& message, int)
{
    if (!getModel())
        return;
    qCDebug(lcRooms).noquote() << QStringLiteral("Room combine refused: ") + message;
    UPrompts::instance()->warning(nullptr, tr("Room Combine Failure"), message);
}
