#include "PFileProtocol.h"

PFileProtocol::PFileProtocol() = default;

PFileProtocol::~PFileProtocol() = default;

QString PFileProtocol::typeName() const
{
    return QStringLiteral("File");
}
