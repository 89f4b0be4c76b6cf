#include "SocketReceiveQueue.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace sra::test {

SocketReceiveQueue::SocketReceiveQueue(qintptr descriptor)
    : m_descriptor(int(descriptor))
{
}

qint64 SocketReceiveQueue::received() const
{
    tcp_info info{};
    socklen_t length = sizeof(info);
    return ::getsockopt(m_descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 ? qint64(info.tcpi_bytes_received)
                                                                                   : -1;
}

qint64 SocketReceiveQueue::unread() const
{
    int bytes = 0;
    return ::ioctl(m_descriptor, FIONREAD, &bytes) == 0 ? bytes : -1;
}

// Told apart only at a moment when nothing arrives: what reached this end
// agrees before and after the unread bytes are counted.
qint64 SocketReceiveQueue::taken() const
{
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const qint64 before = received();
        const qint64 waiting = unread();
        if (before < 0 || waiting < 0)
            return -1;
        if (received() == before)
            return before - waiting;
    }
    return -1;
}

bool SocketReceiveQueue::setCapacity(int bytes) const
{
    return ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes)) == 0;
}

} // namespace sra::test
