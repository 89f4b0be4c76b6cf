#ifndef SLOWLINK_H
#define SLOWLINK_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

namespace sra::test {

// A slow way to a device on loopback: the program connects to the link, the
// link to the device. What the program writes reaches the device at once;
// what the device writes reaches the program a fixed time later, in order,
// as from a device that takes that long to answer. One conversation at a
// time.
class SlowLink : public QObject
{
    Q_OBJECT

public:
    SlowLink(quint16 devicePort, int delayMs, QObject* parent = nullptr);
    ~SlowLink() override;

    // Listens on 127.0.0.1 at a port the system picks.
    bool listen();
    quint16 port() const;

    // While paused nothing of the device's reaches the program; on resuming,
    // what is due goes on in order.
    void pause();
    void resume();

    // The device's lines that reached the program, in order, without their
    // carriage return.
    QList<QByteArray> delivered() const { return m_delivered; }

private:
    struct Pending
    {
        qint64 dueMs;
        QByteArray bytes;
    };

    void onNewConnection();
    void passToDevice();
    void onDeviceBytes();
    void deliverDue();

    quint16 m_devicePort;
    int m_delayMs;
    QTcpServer* m_pServer = nullptr;
    QPointer<QTcpSocket> m_pProgram;
    QPointer<QTcpSocket> m_pDevice;
    QByteArray m_toDevice;
    QList<Pending> m_pending;
    QByteArray m_unfinishedLine;
    QList<QByteArray> m_delivered;
    QElapsedTimer m_clock;
    QTimer m_deliveryTimer;
    bool m_paused = false;
};

} // namespace sra::test

#endif // SLOWLINK_H
