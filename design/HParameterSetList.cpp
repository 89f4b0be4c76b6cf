#include "HParameterSetList.h"

#include "coreString.h"

HParameterSetList::HParameterSetList() = default;

void HParameterSetList::buildParameterSetItems(const QString& targetId)
{
    m_panelIds.append(targetId.toInt(nullptr, 10));
    HNode* parent = parentNode();
    if (!parent)
        return;
    QList<HNode*> sets;
    parent->collectByType(IDS_CATEGORY_PARAMETER_SETS, &sets);
    for (const HNode* set : std::as_const(sets)) {
        if (set && set->id() == targetId)
            m_panelNames.append(set->label());
    }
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
