/*
 * Wires a TCP client and the processor protocol to each other and to the model, then connects them
 * to a fake processor that listens on loopback.
 */
#include "OnlineProcessor.h"

#include "ScriptedHostProbe.h"

#include <QHostAddress>
#include <QTest>

namespace sra::test {

OnlineProcessor::OnlineProcessor(MModelServices* pModel)
{
    // The scripted probe answers that the host is reachable.
    client.setHostProbe(std::make_unique<ScriptedHostProbe>(true));
    client.setProtocol(&protocol);
    protocol.setInterface(&client);
    protocol.setModel(pModel);
}

OnlineProcessor::~OnlineProcessor()
{
    // The client is closed before the members are destroyed.
    client.close();
}

bool OnlineProcessor::connect()
{
    if (!processor.listen())
        return false;
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(processor.port());
    // Each step must succeed in turn: the client opens, the fake accepts it, then the link comes
    // up within 10 seconds; the first failure returns false.
    return client.open() && processor.peer().waitForAccepted(1)
        && QTest::qWaitFor([this] { return client.isLinkUp(); }, 10000);
}

} // namespace sra::test
