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
    // Only listens, with the status query's four answers set: a client of
    // the test's choosing connects.
    bool serve();
    // The readings the amplifier pushes over its WebSocket.
    static QStringList readings();
};

} // namespace sra::test

#endif // GWXAMPLIFIERLINK_H
