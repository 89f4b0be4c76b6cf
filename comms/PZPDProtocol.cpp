#include "PZPDProtocol.h"

PZPDProtocol::PZPDProtocol() = default;

PZPDProtocol::~PZPDProtocol() = default;

QString PZPDProtocol::typeName() const
{
    return QStringLiteral("ZPD");
}
