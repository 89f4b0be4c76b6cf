#ifndef SOCKETRECEIVEQUEUE_H
#define SOCKETRECEIVEQUEUE_H

#include <QtGlobal>

namespace sra::test {

// What the system holds for this process at one end of a TCP connection:
// the bytes that reached it and, of those, the ones not read yet. A test
// sees from it how much the program took off the connection in each read
// without asking the program.
class SocketReceiveQueue
{
public:
    explicit SocketReceiveQueue(qintptr descriptor);

    // Bytes that reached this end so far; -1 when the descriptor is no TCP
    // socket.
    qint64 received() const;
    // Of those, the bytes still waiting to be read.
    qint64 unread() const;
    // The bytes the process read off this end; -1 when bytes kept arriving
    // too fast to tell.
    qint64 taken() const;
    // Asks the system to let this many bytes wait unread at this end, as a
    // system tuned for fast links does.
    bool setCapacity(int bytes) const;

private:
    int m_descriptor = -1;
};

} // namespace sra::test

#endif // SOCKETRECEIVEQUEUE_H
