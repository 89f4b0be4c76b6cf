/*
 * Presents one colour cell per combination of a room-combiner group and passes the clicked cell to
 * the bound node. Until a node is bound, the cells are a fixed list of seven colour names.
 * setChassis, and any later onUpdateComboColorList, replace them with the node's getRCGroupInfo
 * list. selectorClicked writes the index to the node with setRCState, and selectedIndex reads it
 * back from the node, so the widget keeps no selection of its own.
 */
#include "WComboSelection.h"

#include "CControl.h"
#include "HNode.h"

namespace {
// The cells shown until a group is bound: a group's own list then takes
// their place.
const QStringList& unboundColors()
{
    static const QStringList colours = { QStringLiteral("crimson"), QStringLiteral("orange"),
                                         QStringLiteral("yellow"),  QStringLiteral("lime"),
                                         QStringLiteral("skyblue"), QStringLiteral("orchid"),
                                         QStringLiteral("sienna") };
    return colours;
}
} // namespace

WComboSelection::WComboSelection(QQuickItem* parent)
    : WWidget(parent)
    , m_comboColors(unboundColors())
{
    emit comboColorsChanged();
}

int WComboSelection::selectedIndex() const
{
    const HNode* pNode = boundNode();
    return pNode ? pNode->getRCState() : 0;
}

QString WComboSelection::getComboColor(int index) const
{
    // Out-of-range indexes give an empty string instead of reaching at(). With the seven unbound
    // colours, for example, -1 and 7 both return empty.
    return index >= 0 && index < m_comboColors.size() ? m_comboColors.at(index) : QString();
}

void WComboSelection::selectorClicked(int index)
{
    if (HNode* pNode = boundNode())
        pNode->setRCState(index);
    // Emitted even without a node, so QML re-reads selectedIndex, which then gives 0.
    emit selectedIndexChanged();
}

void WComboSelection::attachQmlItem() {}

void WComboSelection::destroy() {}

bool WComboSelection::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processFraction(name, value))
        return true;
    if (name != QLatin1String("sideMargins"))
        return false;
    m_sideMargins = value.toInt(nullptr, 10);
    emit sideMarginsChanged();
    return true;
}

void WComboSelection::setState() {}

void WComboSelection::setControl(CControl* pControl)
{
    WWidget::setControl(pControl);
    if (pControl)
        pControl->updateExtent(15, 40);
}

void WComboSelection::setChassis(HNode* pNode)
{
    WWidget::setChassis(pNode);
    if (pNode)
        onUpdateComboColorList();
}

bool WComboSelection::hasToolTip() const
{
    return true;
}

void WComboSelection::detach()
{
    WWidget::detach();
}

void WComboSelection::onUpdateComboColorList()
{
    const HNode* pNode = boundNode();
    // With no node the list becomes empty rather than going back to the unbound colours, so count
    // reads 0 and no cells are offered.
    m_comboColors = pNode ? pNode->getRCGroupInfo() : QStringList();
    emit comboColorsChanged();
}
