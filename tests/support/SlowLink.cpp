/*
 * Each program connection replaces the last one, together with a fresh socket to the device.
 * Program bytes wait in m_toDevice until the device socket is connected and are then written
 * through. Device bytes become Pending entries stamped due delayMs after arrival. One precise
 * single-shot timer, rearmed for the earliest entry, hands due entries to the program in order and
 * splits them on carriage returns into the delivered lines.
 */
#include "SlowLink.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace sra::test {

SlowLink::SlowLink(quint16 devicePort, int delayMs, QObject* parent)
    : QObject(parent)
    , m_devicePort(devicePort)
    , m_delayMs(delayMs)
    , m_pServer(new QTcpServer(this))
{
    m_clock.start();
    m_deliveryTimer.setSingleShot(true);
    m_deliveryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_deliveryTimer, &QTimer::timeout, this, &SlowLink::deliverDue);
    connect(m_pServer, &QTcpServer::newConnection, this, &SlowLink::onNewConnection);
}

SlowLink::~SlowLink() = default;

bool SlowLink::listen()
{
    return m_pServer->listen(QHostAddress::LocalHost, 0);
}

quint16 SlowLink::port() const
{
    return m_pServer->serverPort();
}

void SlowLink::onNewConnection()
{
    while (QTcpSocket* pProgram = m_pServer->nextPendingConnection()) {
        delete m_pProgram;
        delete m_pDevice;
        // Bytes still pending from the previous device are dropped, so they never reach the new
        // program connection.
        m_pending.clear();
        m_pProgram = pProgram;
        m_pDevice = new QTcpSocket(this);
        m_toDevice.clear();
        connect(pProgram, &QTcpSocket::readyRead, this, [this, pProgram] {
            m_toDevice += pProgram->readAll();
            passToDevice();
        });
        connect(m_pDevice, &QTcpSocket::connected, this, &SlowLink::passToDevice);
        connect(m_pDevice, &QTcpSocket::readyRead, this, &SlowLink::onDeviceBytes);
        m_pDevice->connectToHost(QHostAddress::LocalHost, m_devicePort);
    }
}

void SlowLink::pause()
{
    m_paused = true;
    m_deliveryTimer.stop();
}

void SlowLink::resume()
{
    m_paused = false;
    deliverDue();
}

// What the program wrote before the device's connection was up waits for
// it.
void SlowLink::passToDevice()
{
    if (m_pDevice && m_pDevice->state() == QAbstractSocket::ConnectedState && !m_toDevice.isEmpty())
        m_pDevice->write(std::exchange(m_toDevice, {}));
}

void SlowLink::onDeviceBytes()
{
    // Bytes arriving at 100 ms with a 250 ms delay are due at 350 ms. The timer is started only
    // when idle, because an active timer already belongs to an earlier entry that is due first.
    m_pending.append({ m_clock.elapsed() + m_delayMs, m_pDevice->readAll() });
    if (!m_paused && !m_deliveryTimer.isActive())
        m_deliveryTimer.start(m_delayMs);
}

void SlowLink::deliverDue()
{
    if (m_paused)
        return;
    const qint64 now = m_clock.elapsed();
    while (!m_pending.isEmpty() && m_pending.first().dueMs <= now) {
        const QByteArray bytes = m_pending.takeFirst().bytes;
        if (m_pProgram)
            m_pProgram->write(bytes);
        // Lines are recorded even with no program connected; a line split across reads waits in
        // m_unfinishedLine for its carriage return.
        m_unfinishedLine += bytes;
        qsizetype end = 0;
        while ((end = m_unfinishedLine.indexOf('\r')) >= 0) {
            m_delivered.append(m_unfinishedLine.left(end));
            m_unfinishedLine.remove(0, end + 1);
        }
    }
    if (!m_pending.isEmpty())
        m_deliveryTimer.start(int(std::max<qint64>(0, m_pending.first().dueMs - now)));
}

} // namespace sra::test
