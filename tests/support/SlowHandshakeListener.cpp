/*
 * Raw POSIX sockets set up a loopback listener with a backlog of 0 and a place-holder connection
 * of its own to it. letThrough, called directly or from the single-shot timer, accepts and closes
 * one queued connection and then closes the place holder. listen must have run first. Both
 * descriptors are closed in the destructor, and closeSocket resets each to -1 so that a descriptor
 * is never closed twice.
 */
#include "SlowHandshakeListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sra::test {

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

void closeSocket(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

} // namespace

SlowHandshakeListener::SlowHandshakeListener(QObject* parent)
    : QObject(parent)
{
    m_letThroughTimer.setSingleShot(true);
    connect(&m_letThroughTimer, &QTimer::timeout, this, &SlowHandshakeListener::letThrough);
}

SlowHandshakeListener::~SlowHandshakeListener()
{
    closeSocket(m_placeHolder);
    closeSocket(m_listener);
}

bool SlowHandshakeListener::listen()
{
    // Non-blocking, so that letting through never waits.
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    // Port 0 was bound, so the port the system picked is read back through getsockname.
    m_port = ntohs(address.sin_port);
    // The system completes this handshake itself and queues the connection,
    // which then fills the queue.
    m_placeHolder = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = loopback(m_port);
    return m_placeHolder >= 0
        && ::connect(m_placeHolder, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0;
}

void SlowHandshakeListener::letThrough()
{
    // The listener is non-blocking, so when nothing is queued accept fails at once and only the
    // place holder is closed.
    const int accepted = ::accept(m_listener, nullptr, nullptr);
    if (accepted >= 0)
        ::close(accepted);
    closeSocket(m_placeHolder);
}

void SlowHandshakeListener::letThroughAfter(int ms)
{
    m_letThroughTimer.start(ms);
}

} // namespace sra::test
