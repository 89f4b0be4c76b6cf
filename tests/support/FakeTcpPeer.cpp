/*
 * Plays the far end of a loopback TCP conversation, either by listening or by connecting out.
 * Every socket it takes or makes goes through adopt, which makes it the current connection and
 * sends its reads to onReadyRead. onReadyRead adds the bytes to the shared record, cuts that
 * socket's pending bytes at carriage returns, and hands each complete message to answer, which
 * looks it up in the rule list. Reading is paused by capping the read buffer at one byte, and
 * resumed by lifting the cap and draining what was held. Waits poll the counters while the event
 * loop runs.
 */
#include "FakeTcpPeer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace sra::test {

FakeTcpPeer::FakeTcpPeer(QObject* parent)
    : QObject(parent)
{
}

FakeTcpPeer::~FakeTcpPeer() = default;

bool FakeTcpPeer::listen()
{
    return listenOn(0);
}

bool FakeTcpPeer::listenAgain()
{
    // Zero means it never listened; listening on 0 here would get a new port rather than the old
    // one.
    return m_lastPort != 0 && listenOn(m_lastPort);
}

bool FakeTcpPeer::listenOn(quint16 port)
{
    // The server is made once and reused after stopListening, so its handler is connected only
    // once.
    if (!m_pServer) {
        m_pServer = new QTcpServer(this);
        connect(m_pServer, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several connections, so all of them are drained; each
            // becomes current in turn, and the last one taken wins.
            while (QTcpSocket* pSocket = m_pServer->nextPendingConnection()) {
                ++m_acceptedCount;
                adopt(pSocket);
            }
        });
    }
    // A server that is already listening returns true without binding again, whatever port was
    // asked for.
    if (!m_pServer->isListening() && !m_pServer->listen(QHostAddress::LocalHost, port))
        return false;
    m_lastPort = m_pServer->serverPort();
    return true;
}

quint16 FakeTcpPeer::port() const
{
    return m_pServer ? m_pServer->serverPort() : 0;
}

void FakeTcpPeer::stopListening()
{
    if (m_pServer)
        m_pServer->close();
}

bool FakeTcpPeer::waitForAccepted(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_acceptedCount >= count; }, timeoutMs);
}

bool FakeTcpPeer::connectTo(quint16 port, int timeoutMs)
{
    auto* pSocket = new QTcpSocket(this);
    bool failed = false;
    // The flag is a local captured by reference, so this handler is disconnected before the
    // function returns.
    connect(pSocket, &QTcpSocket::errorOccurred, this, [&failed] { failed = true; });
    pSocket->connectToHost(QHostAddress::LocalHost, port);
    // A time-out and an error both give false.
    const bool connected = QTest::qWaitFor(
        [&] { return failed || pSocket->state() == QAbstractSocket::ConnectedState; }, timeoutMs)
        && !failed;
    disconnect(pSocket, &QTcpSocket::errorOccurred, this, nullptr);
    if (!connected) {
        pSocket->abort();
        delete pSocket;
        return false;
    }
    adopt(pSocket);
    return true;
}

void FakeTcpPeer::adopt(QTcpSocket* pSocket)
{
    pSocket->setParent(this);
    m_pCurrent = pSocket;
    // While paused, onReadyRead reads nothing, and a one-byte buffer keeps the socket from taking
    // more from the system, so what the sender writes piles up.
    if (!m_reading)
        pSocket->setReadBufferSize(1);
    // The socket is captured rather than m_pCurrent, so an older connection still fills its own
    // pending bytes and gets its own replies.
    connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] { onReadyRead(pSocket); });
    connect(pSocket, &QTcpSocket::disconnected, this, [this, pSocket] {
        // What the other side wrote just before it left still counts.
        onReadyRead(pSocket);
        // A tail without a carriage return is dropped from messages here but stays in m_received.
        m_pending.remove(pSocket);
    });
}

void FakeTcpPeer::onReadyRead(QTcpSocket* pSocket)
{
    if (!m_reading)
        return;
    const QByteArray bytes = pSocket->readAll();
    if (bytes.isEmpty())
        return;
    m_received.append(bytes);
    // Creates an empty entry the first time a socket is heard from.
    QByteArray& pending = m_pending[pSocket];
    pending.append(bytes);
    QList<QByteArray> complete;
    qsizetype end;
    // Example: pending "AB\rCD" gives the message "AB" and leaves "CD" to wait for its carriage
    // return; "\r\r" gives two empty messages.
    while ((end = pending.indexOf('\r')) >= 0) {
        complete.append(pending.left(end));
        pending.remove(0, end + 1);
    }
    // Whoever hears of a message may end the connection, and with it this
    // socket's entry: nothing of it is held from here on.
    const QPointer<QTcpSocket> pAlive = pSocket;
    for (const QByteArray& message : std::as_const(complete)) {
        m_messages.append(message);
        // Once the socket is gone, replies stop, but the message is still recorded and signalled.
        if (pAlive)
            answer(pSocket, message);
        emit messageReceived(message);
    }
}

void FakeTcpPeer::answer(QTcpSocket* pSocket, const QByteArray& message)
{
    if (m_muted)
        return;
    // The first rule whose request prefixes the message wins, so the order of adding matters; an
    // empty request matches every message.
    for (const Rule& rule : std::as_const(m_rules)) {
        if (!message.startsWith(rule.request))
            continue;
        if (rule.delayMs == 0 && rule.parts.size() == 1) {
            pSocket->write(rule.parts.constFirst());
            return;
        }
        for (int i = 0; i < rule.parts.size(); ++i) {
            const QByteArray part = rule.parts.at(i);
            // Part i goes out delayMs + i*gapMs after the request, e.g. delay 0, gap 20, three
            // parts: at 0, 20 and 40 ms. Mute is checked when the timer fires.
            QTimer::singleShot(rule.delayMs + i * rule.gapMs, pSocket, [this, pSocket, part] {
                if (pSocket->state() == QAbstractSocket::ConnectedState && !m_muted)
                    pSocket->write(part);
            });
        }
        return;
    }
}

void FakeTcpPeer::addReply(const QByteArray& request, const QByteArray& reply)
{
    m_rules.append({ request, { reply } });
}

void FakeTcpPeer::addDelayedReply(const QByteArray& request, const QByteArray& reply, int delayMs)
{
    m_rules.append({ request, { reply }, delayMs });
}

void FakeTcpPeer::addSplitReply(const QByteArray& request, const QList<QByteArray>& parts, int gapMs)
{
    // Even the first part, at 0 ms, is sent from a timer, after the current event returns.
    m_rules.append({ request, parts, 0, gapMs });
}

void FakeTcpPeer::clearReplies()
{
    m_rules.clear();
}

bool FakeTcpPeer::write(const QByteArray& bytes)
{
    if (!isConnected() || m_muted)
        return false;
    // True only when every byte is accepted; an error result of -1 never matches.
    return m_pCurrent->write(bytes) == bytes.size();
}

void FakeTcpPeer::disconnectPeer()
{
    if (m_pCurrent)
        m_pCurrent->disconnectFromHost();
}

bool FakeTcpPeer::isConnected() const
{
    return m_pCurrent && m_pCurrent->state() == QAbstractSocket::ConnectedState;
}

void FakeTcpPeer::stopReading()
{
    m_reading = false;
    if (m_pCurrent)
        m_pCurrent->setReadBufferSize(1);
}

void FakeTcpPeer::resumeReading()
{
    m_reading = true;
    if (!m_pCurrent)
        return;
    // Buffered bytes raise no new readyRead, so they are drained directly.
    m_pCurrent->setReadBufferSize(0);
    onReadyRead(m_pCurrent);
}

bool FakeTcpPeer::waitForDisconnected(int timeoutMs)
{
    return QTest::qWaitFor(
        [this] { return !m_pCurrent || m_pCurrent->state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

bool FakeTcpPeer::waitForReceived(int byteCount, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_received.size() >= byteCount; }, timeoutMs);
}

bool FakeTcpPeer::waitForMessages(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_messages.size() >= count; }, timeoutMs);
}

void FakeTcpPeer::clearReceived()
{
    // m_pending is kept, so a message split across the clear still completes.
    m_received.clear();
    m_messages.clear();
}

} // namespace sra::test
