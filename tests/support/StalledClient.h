#ifndef STALLEDCLIENT_H
#define STALLEDCLIENT_H

#include <QtGlobal>

namespace sra::test {

class StreamingHttpPeer;

// How much of the device's flood a client's process takes while the
// client's own thread, the caller's, runs nothing, as on a loaded machine:
// the bytes the device handed to the system that wait neither in the
// device's end of the connection nor in the client's. Starts the device's
// answers; the client must have sent it the flood's request and the
// sentinel's. Returns the count once the client's network thread is seen
// to leave the flood's bytes waiting while it reads the sentinel's, or the
// first count over the limit; -1 when the sentinel is not read at all.
qint64 takenByStalledClient(StreamingHttpPeer& device, qint64 limit);

} // namespace sra::test

#endif // STALLEDCLIENT_H
