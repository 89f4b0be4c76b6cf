/*
 * Finds a loopback port with no listener by binding a temporary server to port 0, which the
 * server's destruction frees again.
 */
#include "LoopbackPorts.h"

#include <QHostAddress>
#include <QTcpServer>

namespace sra::test {

quint16 closedLoopbackPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace sra::test
