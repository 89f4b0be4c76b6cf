#ifndef PFILESENDER_H
#define PFILESENDER_H

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class ITcpClient;
class QFile;
class UProgress;

// One file going out over a TCP client, paced by the socket: a chunk is
// read and written only while the socket has little left to write, and
// more follows each time it hands bytes to the network. Nothing waits on
// the socket, so the window, the progress box and its Cancel stay live
// whatever the receiver does. The client may still be connecting: the
// file starts once it is up.
class PFileSender : public QObject
{
    Q_OBJECT

public:
    enum class Failure { None, NotConnected, Aborted, Stalled, ConnectionLost, ShortWrite, Unreadable };

    static constexpr int ChunkBytes = 4096;
    // What the socket may hold unsent before the next chunk is read.
    static constexpr qint64 PendingBytesLimit = 16 * ChunkBytes;
    static constexpr int DefaultStallLimitMs = 30000;

    PFileSender(ITcpClient& client, QFile& file, UProgress& progress);
    ~PFileSender() override;

    // How long the receiver may take nothing (or the connection stay
    // unmade) before the send fails.
    void setStallLimitMs(int ms) { m_stallLimitMs = ms; }

    // Sends the whole file, processing events meanwhile; true when every
    // byte went to the network and the user did not abort. On any failure
    // the connection is reset at once.
    bool run();
    // Ends the send at once as aborted: the connection is reset and run()
    // returns false.
    void abort();

    Failure failure() const { return m_failure; }
    // Why the send failed, in the user's words; empty on success.
    QString failureText() const { return m_failureText; }

private:
    void start();
    void fill();
    bool writeNextChunk();
    void onConnectFailed(const QString& reason);
    void onConnectionChanged(bool connected);
    void onBytesWritten();
    void onStalled();
    void finish(Failure failure, const QString& text = QString());

    QPointer<ITcpClient> m_pClient;
    QFile& m_file;
    UProgress& m_progress;
    QEventLoop m_loop;
    QTimer m_stallTimer;
    int m_stallLimitMs = DefaultStallLimitMs;
    bool m_started = false;
    bool m_finished = false;
    // fill() is running: the progress box processes events while it is
    // given a value, and the socket may ask for more meanwhile.
    bool m_filling = false;
    bool m_fillAgain = false;
    Failure m_failure = Failure::None;
    QString m_failureText;
};

#endif // PFILESENDER_H
