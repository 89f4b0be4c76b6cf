#include "IUDPClient.h"

IUDPClient::IUDPClient() = default;

IUDPClient::~IUDPClient() = default;

QString IUDPClient::typeName() const
{
    return QStringLiteral("UDPClient Interface");
}
