/*
 * Stands up a fake GWX amplifier for tests. serve makes both fake peers listen and loads four REST
 * answers from fixture files, each keyed by "SRA-" plus a name. serveAtOneAddress builds on serve:
 * it adds the poll answer under "x8-panel", hands the socket peer to the HTTP peer and sets its
 * engine.io timing and greeting. start takes the other route: it points the real protocol at the
 * HTTP peer and its own client socket, then waits for the socket peer to accept and for the
 * readings frames to arrive.
 */
#include "GwxAmplifierLink.h"

#include "GwxReplies.h"
#include "Sentinels.h"


namespace sra::test {

namespace {

QByteArray amplifierFixture(const QString& name)
{
    const QString folder = QStringLiteral(SRA_TESTS_DIR "/amplifier/data/gwx");
    // A fixture that is missing or unreadable gives an empty body here, because readFixture
    // returns an empty array when the file cannot be opened.
    return gwx::readFixture(folder, name);
}

} // namespace

bool GwxAmplifierLink::serve()
{
    if (!httpPeer.listen() || !socketPeer.listen())
        return false;
    // keys and files are parallel lists, so entry i of one goes with entry i of the other; both
    // must keep the same length and order.
    const QStringList keys = { "BackupStategyMode", "InputPriorities", "MatrixSelection", "PilotToneFaults" };
    const QStringList files = { "backup-strategy.json", "input-priorities.json", "matrix-selection.json",
                                "pilot-tone-faults.json" };
    for (int i = 0; i < keys.size(); ++i)
        httpPeer.setResponseFor("SRA-" + keys.at(i), 200, amplifierFixture(files.at(i)));
    return true;
}

QStringList GwxAmplifierLink::readings()
{
    // There are two frames, meters then slows, and both the greeting and start's framesTaken check
    // use this order.
    return { QString::fromUtf8(amplifierFixture("meters-frame.txt")),
             QString::fromUtf8(amplifierFixture("slows-frame.txt")) };
}

QByteArray GwxAmplifierLink::pollReply()
{
    const QString channels = QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-%1/");
    QJsonArray values;
    // Four output channels numbered from 1, each unmuted at unit gain, then four input mutes
    // numbered from 0, for 12 entries in all.
    for (int channel = 1; channel <= 4; ++channel) {
        values.append(gwx::boolEntry(channels.arg(channel) + QStringLiteral("Mute/Value"), false));
        values.append(gwx::floatEntry(channels.arg(channel) + QStringLiteral("Gain/Value"), 1.0));
    }
    for (int input = 0; input < 4; ++input)
        values.append(gwx::boolEntry(QStringLiteral("/Device/Audio/Presets/Live/InputMatrix/InMute-%1/Value").arg(input),
                                     false));
    // "x8-panel" is the reply's clientId, and serveAtOneAddress registers the reply under the same
    // key.
    return gwx::body(gwx::reply(QStringLiteral("x8-panel"), values));
}

bool GwxAmplifierLink::serveAtOneAddress(int pingIntervalMs, int pingTimeoutMs)
{
    if (!serve())
        return false;
    httpPeer.setResponseFor(QStringLiteral("x8-panel"), 200, pollReply());
    // The socket peer is attached and given its timing and greeting before this returns, so a
    // client that connects afterwards is greeted with the readings.
    httpPeer.setWebSocketPeer(&socketPeer);
    socketPeer.setEngineIo(pingIntervalMs, pingTimeoutMs);
    socketPeer.setGreeting(readings());
    return true;
}

bool GwxAmplifierLink::start()
{
    if (!serve())
        return false;
    protocol.setAddressText(httpPeer.address());
    protocol.setWebSocketClient(&socket);
    socket.open(socketPeer.address());
    // The && short-circuits, so the frames are checked only once the socket peer reports an open
    // connection; framesTaken is given the expected readings in order.
    return socketPeer.waitForOpenConnection(1) && framesTaken(socketPeer, socket, readings());
}

} // namespace sra::test
