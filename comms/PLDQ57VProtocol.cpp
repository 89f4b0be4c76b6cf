#include "PLDQ57VProtocol.h"

PLDQ57VProtocol::PLDQ57VProtocol() = default;

PLDQ57VProtocol::~PLDQ57VProtocol() = default;

QString PLDQ57VProtocol::typeName() const
{
    return QStringLiteral("LDQ57V");
}
