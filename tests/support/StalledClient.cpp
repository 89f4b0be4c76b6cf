#include "StalledClient.h"

#include "StreamingHttpPeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace sra::test {

namespace {

bool isLoopbackSocketAt(int fd, quint16 port)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET
        && ntohs(address.sin_port) == port && address.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

// The descriptor of this process's socket whose own end is the port on the
// loopback address; -1 without one.
int loopbackSocketAt(quint16 port)
{
    const QStringList descriptors = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files);
    for (const QString& name : descriptors) {
        if (isLoopbackSocketAt(name.toInt(), port))
            return name.toInt();
    }
    return -1;
}

qint64 unread(int fd)
{
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

// Waits without running events, so that only the other threads move.
template <typename Condition>
bool spinUntil(Condition condition)
{
    const QDeadlineTimer guard(60000);
    while (!condition()) {
        if (guard.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

// Bytes that reached this process's end of a connection so far.
qint64 received(int fd)
{
    tcp_info info{};
    socklen_t length = sizeof(info);
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 ? qint64(info.tcpi_bytes_received) : -1;
}

// The client's end of the flood's connection at one moment: what reached
// it, and of that what waits unread. Read so that nothing arrived
// meanwhile: still when what reached it agrees before and after. Closed
// when the client has let go of the connection.
struct FloodEnd
{
    qint64 received = 0;
    qint64 unread = 0;
    bool still = false;
    bool closed = false;

    qint64 taken() const { return received - unread; }
    bool operator==(const FloodEnd& other) const
    {
        return received == other.received && unread == other.unread;
    }
};

FloodEnd floodEnd(int fd, quint16 port)
{
    FloodEnd end{received(fd), unread(fd)};
    end.still = received(fd) == end.received;
    end.closed = !isLoopbackSocketAt(fd, port);
    return end;
}

// One byte to the sentinel's connection, and the wait until the client's
// network thread has taken it.
bool sentinelRead(StreamingHttpPeer& device, int clientEnd)
{
    device.sendSentinelByte();
    return spinUntil([&] {
        const StreamingHttpPeer::Link link = device.sentinel();
        return link.queued == 0 && link.undelivered == 0 && unread(clientEnd) == 0;
    });
}

} // namespace

// A thread that serves its sockets in turns serves, in the turn in which it
// reads the sentinel's byte, every socket it still watches that has bytes
// waiting; the second byte is sent after that turn. So when the flood had
// bytes waiting and none of them moved while both were read, the thread no
// longer reads the flood's connection.
qint64 takenByStalledClient(StreamingHttpPeer& device, qint64 limit)
{
    device.answer();
    const quint16 floodPort = device.flood().clientPort;
    const int floodSocket = loopbackSocketAt(floodPort);
    const int sentinelSocket = loopbackSocketAt(device.sentinel().clientPort);
    if (floodSocket < 0 || sentinelSocket < 0)
        return -1;
    FloodEnd before = floodEnd(floodSocket, floodPort);
    for (;;) {
        if (!sentinelRead(device, sentinelSocket) || !sentinelRead(device, sentinelSocket))
            return -1;
        const FloodEnd after = floodEnd(floodSocket, floodPort);
        // Only a client that took the whole flood lets go of it here.
        if (after.closed)
            return device.floodSent();
        if (after.taken() > limit)
            return after.taken();
        if (before.still && after.still && before.unread > 0 && after == before)
            return after.taken();
        before = after;
    }
}

} // namespace sra::test
