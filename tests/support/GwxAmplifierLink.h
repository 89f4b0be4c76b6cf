#ifndef GWXAMPLIFIERLINK_H
#define GWXAMPLIFIERLINK_H

#include "FakeHttpPeer.h"
#include "FakeWebSocketPeer.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"

namespace sra::test {

// A GWX protocol talking to the fixture amplifier of the amplifier tests:
// an HTTP peer answering the status query's four reads and a WebSocket peer
// that has pushed the amplifier's readings.
struct GwxAmplifierLink
{
    FakeHttpPeer httpPeer;
    FakeWebSocketPeer socketPeer;
    IWebSocketClient socket;
    PGWXProtocol protocol;

    // Listens, connects and hands over the readings; true when all went.
    bool start();
};

} // namespace sra::test

#endif // GWXAMPLIFIERLINK_H
