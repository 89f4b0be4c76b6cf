#ifndef SLOWHANDSHAKELISTENER_H
#define SLOWHANDSHAKELISTENER_H

#include <QObject>
#include <QTimer>
#include <QtGlobal>

class QTcpSocket;

namespace sra::test {

// A device on loopback whose TCP handshake does not complete until it is
// let through: its listening socket has an accept queue of one place, held
// by a connection of its own that it does not accept, so the system drops
// every client's SYN and each client's TCP sends it again later (on Linux
// one second after the first). letThrough() accepts the place holder: the
// next SYN that comes is answered. Connections completed then are never
// read or answered.
class SlowHandshakeListener : public QObject
{
    Q_OBJECT

public:
    explicit SlowHandshakeListener(QObject* parent = nullptr);
    ~SlowHandshakeListener() override;

    // Listens on 127.0.0.1 at a port the system picks and fills the queue;
    // false when either fails.
    bool listen();
    quint16 port() const { return m_port; }
    // Frees the queue now, or after ms.
    void letThrough();
    void letThroughAfter(int ms);

private:
    int m_listener = -1;
    int m_placeHolder = -1;
    quint16 m_port = 0;
    QTimer m_letThroughTimer;
};

} // namespace sra::test

#endif // SLOWHANDSHAKELISTENER_H
