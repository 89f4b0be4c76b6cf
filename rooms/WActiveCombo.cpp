/*
 * Shows the names of the rooms combined with the bound room. setChassis subscribes to the node's
 * queryResponseReady, and every answer runs setState. setState asks the node for the combined room
 * names and notifies QML only when their comma-joined text differs from the last one. detach drops
 * that subscription before the base class lets go of the node. Panel-file properties set text
 * colour, scale, border, separator, side margins and auto-size, after the base class's rect and
 * fraction parsing has had its turn.
 */
#include "WActiveCombo.h"

#include "CControl.h"
#include "HNode.h"

WActiveCombo::WActiveCombo(QQuickItem* parent)
    : WWidget(parent)
{
}

void WActiveCombo::attachQmlItem() {}

void WActiveCombo::destroy() {}

void WActiveCombo::setRootItem(QQuickItem*) {}

bool WActiveCombo::parseWidgetProperty(const QString& name, const QString& value)
{
    // Without a QML item nothing can take the properties, so every name is refused.
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processFraction(name, value))
        return true;
    if (name == QLatin1String("color")) {
        setQmlColor("textColor", value);
    } else if (name == QLatin1String("scale")) {
        setQmlProperty("textScale", double(value.toFloat()));
    } else if (name == QLatin1String("bordercolor")) {
        setQmlColor("borderColor", value);
    } else if (name == QLatin1String("borderwidth")) {
        setQmlProperty("borderWidth", double(value.toFloat()));
    } else if (name == QLatin1String("separator")) {
        m_separator = value;
        emit separatorChanged();
    } else if (name == QLatin1String("sideMargins")) {
        // toInt with base 10 gives 0 for text that is not a decimal number.
        m_sideMargins = value.toInt(nullptr, 10);
        emit sideMarginsChanged();
    } else if (name == QLatin1String("autosize")) {
        setQmlProperty("autoSize", value == QLatin1String("true"));
    } else {
        return false;
    }
    return true;
}

void WActiveCombo::setState()
{
    HNode* pNode = boundNode();
    if (!pNode)
        return;
    pNode->getCombinedRoomNames(-1, m_roomNames);
    // Joining the names turns a list compare into a string compare. Two answers that both give the
    // names Hall A and Hall B join to the same text, so only the first one emits.
    const QString joined = m_roomNames.join(QLatin1Char(','));
    if (joined == m_lastJoined)
        return;
    m_lastJoined = joined;
    emit otherRoomNamesChanged();
}

void WActiveCombo::setControl(CControl* pControl)
{
    WWidget::setControl(pControl);
    if (pControl)
        pControl->updateExtent(15, 40);
}

void WActiveCombo::setChassis(HNode* pNode)
{
    WWidget::setChassis(pNode);
    // UniqueConnection stops repeated setChassis calls on one node from doubling the refreshes.
    // QueuedConnection runs setState later from this object's event loop rather than inside the
    // node's emit.
    if (pNode)
        connect(pNode, &HNode::queryResponseReady, this, &WActiveCombo::onQueryResponseReady,
                Qt::ConnectionType(Qt::UniqueConnection | Qt::QueuedConnection));
}

bool WActiveCombo::hasToolTip() const
{
    return true;
}

void WActiveCombo::detach()
{
    if (HNode* pNode = boundNode())
        disconnect(pNode, &HNode::queryResponseReady, this, &WActiveCombo::onQueryResponseReady);
    WWidget::detach();
}

void WActiveCombo::onQueryResponseReady()
{
    setState();
}
