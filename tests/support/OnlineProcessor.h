#ifndef ONLINEPROCESSOR_H
#define ONLINEPROCESSOR_H

#include "FakeProcessor.h"
#include "ITcpClient.h"
#include "PZPDProtocol.h"

class MModelServices;

namespace sra::test {

// The processor protocol on a real TCP client, talking to a fake processor
// on loopback: what the widgets send reaches the fake as the device would
// get it.
class OnlineProcessor
{
public:
    explicit OnlineProcessor(MModelServices* pModel);
    ~OnlineProcessor();

    // Listens, connects the client and waits for the fake to take it.
    bool connect();

    FakeProcessor processor;
    ITcpClient client;
    PZPDProtocol protocol;
};

} // namespace sra::test

#endif // ONLINEPROCESSOR_H
