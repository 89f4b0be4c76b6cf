#include "HChassis.h"

HChassis::HChassis()
{
    setFlags(DeviceFlag);
}

QString HChassis::getCategory() const
{
    return QStringLiteral("Chassis");
}
