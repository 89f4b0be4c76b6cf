#include "HRCRoom.h"

#include "coreString.h"

HRCRoom::HRCRoom()
{
    setTypenum(QStringLiteral("0"));
    setTitle(IDS_RCROOM);
    setBlockFlag(false);
}

QString HRCRoom::getPlatform() const
{
    return QStringLiteral("Sonmara");
}

QString HRCRoom::getCategory() const
{
    return IDS_CATEGORY_RCROOMS;
}
