#ifndef FLOODINGPEER_H
#define FLOODINGPEER_H

#include <QThread>

class QTcpServer;
class QTcpSocket;

namespace sra::test {

// A device, or a sender, on the loopback address that floods one TCP
// connection with filler bytes ('a', no line ends). It runs in a thread of
// its own, so that it writes while the program's thread runs nothing.
class FloodingPeer
{
public:
    FloodingPeer();
    ~FloodingPeer();
    FloodingPeer(const FloodingPeer&) = delete;
    FloodingPeer& operator=(const FloodingPeer&) = delete;

    // As a device: listens on 127.0.0.1 at a port the system picks and takes
    // the first connection; 0 when it cannot listen.
    quint16 listen();
    // As a sender: connects to 127.0.0.1 at the port; false when the
    // connection is not made.
    bool connectTo(quint16 port);
    // Whether the connection is made (taken or connected).
    bool isConnected() const;
    // Writes as much as the system takes on the connection without waiting
    // for the other end to read, and returns that count; the caller's thread
    // waits meanwhile, as a busy program does. -1 without a connection.
    qint64 writeAhead();

private:
    void takeConnection();
    // Runs the work in the peer's thread and waits for it.
    template <typename Work>
    void inThread(Work work) const;

    QThread m_thread;
    // Lives in the thread, with the server and the connection as its
    // children.
    QObject* m_pContext = nullptr;
    QTcpServer* m_pServer = nullptr;
    QTcpSocket* m_pConnection = nullptr;
};

} // namespace sra::test

#endif // FLOODINGPEER_H
