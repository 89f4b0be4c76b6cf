#ifndef RECEIVEMODESENDER_H
#define RECEIVEMODESENDER_H

#include <QByteArray>

#include <functional>

class MModel;

namespace sra::test {

class FakeTcpPeer;

// A mobile device sending to the model's receive mode, armed before
// receive mode starts: once the model listens (from inside its receive
// box), the sender connects and writes the bytes. Then it closes the
// connection, finished; or, given a cancel, it stays until the bytes are
// stored and cancels as the user does.
void sendWhenReceiveModeListens(MModel& model, FakeTcpPeer& sender, const QByteArray& bytes,
                                std::function<void()> cancel = {});

} // namespace sra::test

#endif // RECEIVEMODESENDER_H
