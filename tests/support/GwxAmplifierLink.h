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
    // Listens as one amplifier at one address (httpPeer's): REST answered
    // as by serve, healthy answers to the mutes and gains poll, and every
    // WebSocket connection greeted with the engine.io open packet and the
    // readings, then pinged.
    bool serveAtOneAddress(int pingIntervalMs = 25000, int pingTimeoutMs = 20000);
    QString address() const { return httpPeer.address(); }
    // The readings the amplifier pushes over its WebSocket.
    static QStringList readings();
    // A healthy answer to the repository's poll of the mutes and gains.
    static QByteArray pollReply();
};

} // namespace sra::test

#endif // GWXAMPLIFIERLINK_H
