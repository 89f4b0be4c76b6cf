#include "HRCGroup.h"

#include "coreString.h"

HRCGroup::HRCGroup()
{
    setTypenum(QStringLiteral("0"));
    setTitle(IDS_RCGROUP);
    m_queryTimer.setSingleShot(true);
    m_queryTimer.setInterval(997);
}

HNode* HRCGroup::selectParent(HNode* mainDevice, HNode*)
{
    return mainDevice;
}

QString HRCGroup::getPlatform() const
{
    return QStringLiteral("Sonmara");
}

QString HRCGroup::getCategory() const
{
    return IDS_CATEGORY_RCGROUPS;
}
