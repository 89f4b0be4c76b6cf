#include "ITcpClient.h"

ITcpClient::ITcpClient() = default;

ITcpClient::~ITcpClient() = default;

QString ITcpClient::typeName() const
{
    return QStringLiteral("TcpClient Interface");
}
