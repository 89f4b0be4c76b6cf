#include "GwxAmplifierLink.h"

#include "GwxReplies.h"
#include "Sentinels.h"


namespace sra::test {

namespace {

QByteArray amplifierFixture(const QString& name)
{
    const QString folder = QStringLiteral(SRA_TESTS_DIR "/amplifier/data/gwx");
    return gwx::readFixture(folder, name);
}

} // namespace

bool GwxAmplifierLink::serve()
{
    if (!httpPeer.listen() || !socketPeer.listen())
        return false;
    const QStringList keys = { "BackupStategyMode", "InputPriorities", "MatrixSelection", "PilotToneFaults" };
    const QStringList files = { "backup-strategy.json", "input-priorities.json", "matrix-selection.json",
                                "pilot-tone-faults.json" };
    for (int i = 0; i < keys.size(); ++i)
        httpPeer.setResponseFor("SRA-" + keys.at(i), 200, amplifierFixture(files.at(i)));
    return true;
}

QStringList GwxAmplifierLink::readings()
{
    return { QString::fromUtf8(amplifierFixture("meters-frame.txt")),
             QString::fromUtf8(amplifierFixture("slows-frame.txt")) };
}

bool GwxAmplifierLink::start()
{
    if (!serve())
        return false;
    protocol.setAddressText(httpPeer.address());
    protocol.setWebSocketClient(&socket);
    socket.open(socketPeer.address());
    return socketPeer.waitForOpenConnection(1) && framesTaken(socketPeer, socket, readings());
}

} // namespace sra::test
