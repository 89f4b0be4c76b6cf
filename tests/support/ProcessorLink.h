#ifndef PROCESSORLINK_H
#define PROCESSORLINK_H

#include "../document/FakeModel.h"
#include "ITcpClient.h"
#include "PZPDProtocol.h"

#include <QtGlobal>

namespace sra::test {

// The processor protocol on its own TCP client, reaching a processor on the
// loopback address (the host probe always finds it).
struct ProcessorLink
{
    ProcessorLink();

    // Connects to the port; true once the protocol reports connected.
    bool open(quint16 port);

    FakeModel model;
    ITcpClient client;
    PZPDProtocol protocol;
};

} // namespace sra::test

#endif // PROCESSORLINK_H
