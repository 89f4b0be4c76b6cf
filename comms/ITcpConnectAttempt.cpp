/*
 * Bounds each connect attempt of a client's socket with a single-shot connect timer and paces
 * later attempts with a repeating retry timer. start() marks an attempt pending and begins
 * connecting; noteConnected(), noteSocketError() or the connect timeout ends it, and only a
 * pending attempt can fail, so each attempt reports failed at most once. The client starts and
 * stops the retry timer, whose ticks arrive as retryDue.
 */
#include "ITcpConnectAttempt.h"

#include "SraLog.h"

#include <QDebug>
#include <QPointer>
#include <QTcpSocket>

ITcpConnectAttempt::ITcpConnectAttempt(int retryIntervalMs, int connectTimeoutMs, QObject* pParent)
    : QObject(pParent)
{
    // Not single-shot: retryDue keeps coming each interval until stopRetrying() or stop().
    m_retryTimer.setInterval(retryIntervalMs);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(connectTimeoutMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ITcpConnectAttempt::retryDue);
    connect(&m_connectTimer, &QTimer::timeout, this, &ITcpConnectAttempt::onConnectTimeout);
}

void ITcpConnectAttempt::setRetryIntervalMs(int ms)
{
    // A running timer is restarted so the new interval applies at once; otherwise it is only
    // stored for the next start.
    if (m_retryTimer.isActive())
        m_retryTimer.start(ms);
    else
        m_retryTimer.setInterval(ms);
}

bool ITcpConnectAttempt::start()
{
    if (!m_pSocket)
        return false;
    const QPointer<QTcpSocket> pSocket = m_pSocket;
    const QPointer<ITcpConnectAttempt> self(this);
    qCDebug(lcComms).nospace() << "Sock connect - " << m_address.toString() << ":" << m_port;
    m_pending = true;
    m_connectTimer.start();
    // A failure may be told from inside, to a client that closes or goes.
    m_pSocket->connectToHost(m_address, static_cast<quint16>(m_port), QIODevice::ReadWrite);
    // connectToHost may emit signals before returning, and their receivers may delete this object
    // or the socket, or swap the socket.
    if (!self || !pSocket || m_pSocket != pSocket)
        return false;
    return pSocket->state() != QAbstractSocket::UnconnectedState;
}

void ITcpConnectAttempt::noteConnected()
{
    m_pending = false;
    m_connectTimer.stop();
}

void ITcpConnectAttempt::noteSocketError()
{
    // Without the pending check, an error after connecting or after a timeout would report a
    // second failure.
    if (m_pending && m_pSocket)
        fail(m_pSocket->errorString());
}

void ITcpConnectAttempt::stop()
{
    m_retryTimer.stop();
    m_connectTimer.stop();
    m_pending = false;
}

void ITcpConnectAttempt::fail(const QString& reason)
{
    m_pending = false;
    m_connectTimer.stop();
    qCDebug(lcComms).noquote() << "Connect to" << m_address.toString() << "failed:" << reason;
    emit failed(reason);
}

// The device did not complete the handshake in time: this attempt is given
// up and the retry timer makes the next.
void ITcpConnectAttempt::onConnectTimeout()
{
    if (!m_pending || !m_pSocket)
        return;
    const QPointer<ITcpConnectAttempt> self(this);
    fail(tr("Connection timed out"));
    // Receivers of failed may have destroyed this object or released the socket, so both are
    // checked before aborting.
    if (self && m_pSocket)
        m_pSocket->abort();
}
