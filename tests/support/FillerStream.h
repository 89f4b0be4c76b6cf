#ifndef FILLERSTREAM_H
#define FILLERSTREAM_H

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpSocket;

namespace sra::test {

// Writes a given number of filler bytes ('a') to a socket only as fast as
// the socket takes them, so that a device sending gigabytes holds a few
// hundred kilobytes. The bytes may be cut into frames, each led by a header
// of the caller's making. It stops when everything is written or the
// connection ends, whichever comes first.
class FillerStream : public QObject
{
    Q_OBJECT

public:
    // The header of a frame of this many bytes: the first frame, the last.
    using FrameHeader = std::function<QByteArray(qint64 size, bool first, bool last)>;

    // A frame size of 0 sends the whole length as one frame.
    FillerStream(QTcpSocket* pSocket, qint64 length, qint64 frameBytes = 0, FrameHeader header = {},
                 QObject* parent = nullptr);

    // Filler bytes handed to the socket so far.
    qint64 sentBytes() const { return m_sent; }
    bool isComplete() const { return m_sent == m_length; }
    // Complete, or the connection ended before.
    bool hasStopped() const { return m_stopped; }

signals:
    void stopped();

private:
    void pump();
    void stop();

    QPointer<QTcpSocket> m_pSocket;
    qint64 m_length = 0;
    qint64 m_frameBytes = 0;
    FrameHeader m_header;
    qint64 m_sent = 0;
    qint64 m_frameLeft = 0;
    bool m_stopped = false;
};

} // namespace sra::test

#endif // FILLERSTREAM_H
