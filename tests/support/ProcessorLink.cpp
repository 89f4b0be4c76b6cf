/*
 * Wires a TCP client, the processor protocol and a fake model together, then connects them to a
 * loopback port.
 */
#include "ProcessorLink.h"

#include "ScriptedHostProbe.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTest>

#include <memory>

namespace sra::test {

ProcessorLink::ProcessorLink()
{
    client.setHostProbe(std::make_unique<ScriptedHostProbe>(true));
    client.setProtocol(&protocol);
    protocol.setInterface(&client);
    protocol.setModel(&model);
}

bool ProcessorLink::open(quint16 port)
{
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(port);
    // A failed open returns false at once, without waiting.
    if (!client.open())
        return false;
    // An open socket is not enough: this waits up to 10 seconds for the protocol itself to report
    // connected.
    return QTest::qWaitFor([this] { return protocol.isConnected(); }, 10000);
}

} // namespace sra::test
