/*
 * Sends one file from a nested event loop. run() either starts at once or waits for the client's
 * connectionActive; from then on each bytesWritten restarts the stall timer and calls fill(),
 * which reads 4096-byte chunks while the socket holds less than PendingBytesLimit unsent. finish()
 * is the single exit: it keeps the first outcome, stops the timer, drops every connection from the
 * client, resets the connection on failure and quits the loop. The client is held through a
 * QPointer, so a deleted client reads as null.
 */
#include "PFileSender.h"

#include "ITcpClient.h"
#include "SraLog.h"
#include "UProgress.h"

#include <QDebug>
#include <QFile>

namespace {

QString secondsText(int ms)
{
    // Milliseconds shown as seconds; for example, 30000 gives "30" and 1500 gives "1.5".
    return QString::number(ms / 1000.0);
}

} // namespace

PFileSender::PFileSender(ITcpClient& client, QFile& file, UProgress& progress)
    : m_pClient(&client)
    , m_file(file)
    , m_progress(progress)
{
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &PFileSender::onStalled);
}

PFileSender::~PFileSender()
{
    // Clears the handler that captures this, so a later Cancel cannot call into a destroyed
    // sender.
    m_progress.setCancelHandler({});
}

bool PFileSender::run()
{
    // Read here rather than in the constructor, so setStallLimitMs called after construction takes
    // effect.
    m_stallTimer.setInterval(m_stallLimitMs);
    m_progress.setCancelHandler([this] { abort(); });
    if (!m_pClient) {
        finish(Failure::NotConnected, tr("There is no connection."));
        return false;
    }
    if (m_pClient->isLinkUp()) {
        start();
    } else {
        // Started from the event loop, not from inside the socket's signal.
        connect(m_pClient, &ITcpClient::connectionActive, this, &PFileSender::start, Qt::QueuedConnection);
        connect(m_pClient, &ITcpClient::connectFailed, this, &PFileSender::onConnectFailed);
        m_stallTimer.start();
    }
    // finish may already have run (no client, or start() sent everything at once), and then
    // nothing would quit the loop.
    if (!m_finished)
        m_loop.exec();
    // The loop also ends when the program quits: that is no success.
    abort();
    return m_failure == Failure::None;
}

void PFileSender::abort()
{
    finish(Failure::Aborted, tr("Sending was aborted."));
}

void PFileSender::start()
{
    // Guards against a second connectionActive and against a start after an abort.
    if (m_started || m_finished || !m_pClient)
        return;
    m_started = true;
    // Drops connectionActive and connectFailed before the transfer signals are wired.
    disconnect(m_pClient, nullptr, this, nullptr);
    connect(m_pClient, &ITcpClient::bytesWritten, this, &PFileSender::onBytesWritten);
    connect(m_pClient, &IInterface::interfaceStateChanged, this, &PFileSender::onConnectionChanged);
    m_stallTimer.start();
    fill();
}

// Tops the socket up to PendingBytesLimit; once the file is read and the
// socket has nothing left, the send is done.
void PFileSender::fill()
{
    // A nested call, made while setValue processes events, only sets m_fillAgain; the outer call
    // then loops once more.
    if (m_filling) {
        m_fillAgain = true;
        return;
    }
    m_filling = true;
    do {
        m_fillAgain = false;
        while (!m_finished && m_pClient && !m_file.atEnd() && m_pClient->bytesToWrite() < PendingBytesLimit) {
            if (!writeNextChunk())
                break;
        }
    } while (m_fillAgain && !m_finished);
    m_filling = false;
    // Done only once the socket has handed every byte to the network; the bytesWritten for the
    // last bytes triggers it.
    if (!m_finished && m_pClient && m_file.atEnd() && m_pClient->bytesToWrite() == 0)
        finish(Failure::None);
}

bool PFileSender::writeNextChunk()
{
    const QByteArray chunk = m_file.read(ChunkBytes);
    // The file is not at its end, so an empty read means a read error.
    if (chunk.isEmpty()) {
        finish(Failure::Unreadable, tr("The package file could not be read: %1").arg(m_file.errorString()));
        return false;
    }
    // A progress box processes events here: the user may abort, the
    // connection may go.
    m_progress.setValue(m_file.pos());
    // Events processed by setValue may have ended the send.
    if (m_finished)
        return false;
    if (m_progress.wasCanceled()) {
        abort();
        return false;
    }
    const int written = m_pClient ? m_pClient->send(chunk.constData(), static_cast<int>(chunk.size()),
                                                    IInterface::DirectWrite, "", 0)
                                  : 0;
    if (written == chunk.size())
        return true;
    // A write that takes nothing is treated as a closed connection. A partial write fails as
    // ShortWrite, and the rest is not written.
    if (written <= 0)
        onConnectionChanged(false);
    else
        finish(Failure::ShortWrite, tr("The connection took %1 of %2 bytes.").arg(written).arg(chunk.size()));
    return false;
}

void PFileSender::onConnectFailed(const QString& reason)
{
    finish(Failure::NotConnected, reason);
}

void PFileSender::onConnectionChanged(bool connected)
{
    if (connected)
        return;
    const QString reason = m_pClient ? m_pClient->errorString() : QString();
    finish(Failure::ConnectionLost, reason.isEmpty() ? tr("The connection was closed.")
                                                     : tr("The connection was closed: %1").arg(reason));
}

void PFileSender::onBytesWritten()
{
    if (m_finished)
        return;
    // Each bytesWritten restarts the countdown, so a stall measures the time since the socket last
    // moved data.
    m_stallTimer.start();
    fill();
}

void PFileSender::onStalled()
{
    if (m_started)
        finish(Failure::Stalled, tr("The mobile device took no data for %1 seconds.").arg(secondsText(m_stallLimitMs)));
    else
        finish(Failure::NotConnected, tr("No answer within %1 seconds.").arg(secondsText(m_stallLimitMs)));
}

// The first end is the one that counts. A failed send leaves no half-open
// connection behind: the receiver sees it reset at once.
void PFileSender::finish(Failure failure, const QString& text)
{
    if (m_finished)
        return;
    m_finished = true;
    m_failure = failure;
    m_failureText = text;
    m_stallTimer.stop();
    if (m_pClient) {
        // All signals are dropped, so a late bytesWritten or state change cannot re-enter fill()
        // or finish().
        disconnect(m_pClient, nullptr, this, nullptr);
        if (failure != Failure::None)
            m_pClient->abortConnection();
    }
    if (failure != Failure::None)
        qCDebug(lcComms).noquote() << "Sending stopped at" << m_file.pos() << "of" << m_file.size()
                                   << "bytes:" << text;
    m_loop.quit();
}
