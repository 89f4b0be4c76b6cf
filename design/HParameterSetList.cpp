#include "HParameterSetList.h"

#include "coreString.h"

HParameterSetList::HParameterSetList() = default;

void HParameterSetList::buildParameterSetItems(const QString& targetId)
{
    QList<HNode*> sets;
    if (HNode* parent = parentNode()) {
        parent->collectByType(IDS_CATEGORY_PARAMETER_SETS, &sets);
        sets.removeIf([&](const HNode* set) { return !set || set->id() != targetId; });
    }
    addTarget(targetId, sets);
}

void HParameterSetList::addTarget(const QString& targetId, const QList<HNode*>& sets)
{
    m_panelIds.append(targetId.toInt(nullptr, 10));
    for (const HNode* set : sets)
        m_panelNames.append(set->label());
}

// A design read again lists its panels anew: the list already in the tree
// takes the name and the (still empty) targets of the one just read, and
// the assignments that follow fill them.
void HParameterSetList::updateFrom(HNode* other)
{
    const auto* read = qobject_cast<const HParameterSetList*>(other);
    if (!read || read == this)
        return;
    setLabel(read->label());
    m_panelNames = read->m_panelNames;
    m_panelIds = read->m_panelIds;
}

QString HParameterSetList::getCategory() const
{
    return IDS_CATEGORY_PARAMETER_SET_LISTS;
}

bool HParameterSetList::takeLists(QStringList& names, QList<int>& ids) const
{
    names = m_panelNames;
    ids = m_panelIds;
    return true;
}
