/*
 * pump runs at construction and again on each bytesWritten, keeping about 256 KiB queued in the
 * socket. When a frame starts, its header is written, then its bytes follow in chunks of at most
 * 64 KiB. Reaching the length or a disconnect calls stop, which emits stopped once.
 */
#include "FillerStream.h"

#include <QTcpSocket>

#include <algorithm>

namespace sra::test {

namespace {
const qint64 kChunkBytes = 64 * 1024;
// What may wait in the socket's own buffer.
const qint64 kBufferedBytes = 256 * 1024;
} // namespace

FillerStream::FillerStream(QTcpSocket* pSocket, qint64 length, qint64 frameBytes, FrameHeader header,
                           QObject* parent)
    : QObject(parent)
    , m_pSocket(pSocket)
    , m_length(length)
    , m_frameBytes(frameBytes > 0 ? frameBytes : length)
    , m_header(std::move(header))
{
    connect(pSocket, &QTcpSocket::bytesWritten, this, &FillerStream::pump);
    connect(pSocket, &QTcpSocket::disconnected, this, &FillerStream::stop);
    pump();
}

void FillerStream::pump()
{
    if (m_stopped)
        return;
    if (!m_pSocket || m_pSocket->state() != QAbstractSocket::ConnectedState) {
        stop();
        return;
    }
    static const QByteArray filler(kChunkBytes, 'a');
    while (m_sent < m_length && m_pSocket->bytesToWrite() < kBufferedBytes) {
        if (m_frameLeft == 0) {
            // Example: length 100000 and frameBytes 40000 give frames of 40000, 40000 and 20000,
            // and only the last is marked last.
            m_frameLeft = std::min(m_frameBytes, m_length - m_sent);
            if (m_header)
                m_pSocket->write(m_header(m_frameLeft, m_sent == 0, m_sent + m_frameLeft == m_length));
        }
        const qint64 chunk = std::min(kChunkBytes, m_frameLeft);
        m_pSocket->write(filler.constData(), chunk);
        m_sent += chunk;
        m_frameLeft -= chunk;
    }
    if (isComplete())
        stop();
}

void FillerStream::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    emit stopped();
}

} // namespace sra::test
