/*
 * Measures how long the GUI thread stalls while a file goes through the program's client and file
 * protocol to a loopback receiver that stops reading for a while. The receiver runs on a plain
 * thread and counts bytes atomically, so the GUI thread can poll its count. The stall meter is a
 * precise 1 ms timer whose gaps are recorded only while the send runs inside its scope. The
 * prompts instance is installed before the send and removed after it.
 */
#include "LinkSendBench.h"

#include "ITcpClient.h"
#include "PFileProtocol.h"
#include "UPrompts.h"
#include "UQtPrompts.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// With these sizes the receiver stops after 8 of the 64 MiB, so the sender meets a full socket
// buffer with 56 MiB still to go.
constexpr qint64 kFileBytes = qint64(64) * 1024 * 1024;
constexpr qint64 kBytesBeforePause = qint64(8) * 1024 * 1024;
constexpr auto kPause = std::chrono::seconds(5);

// A mobile device on its own thread, as another process would be: takes one
// connection, reads, pauses, reads on to the end.
class PausingReceiver
{
public:
    PausingReceiver()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at zero, so bind picks a free one, which getsockname then reports.
        socklen_t length = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The thread starts only once the socket listens, so a connect made after construction
        // waits in the backlog of one.
        m_thread = std::thread([this] { receive(); });
    }
    ~PausingReceiver()
    {
        // Join waits until receive returns, which needs the connection made and then closed by the
        // sender.
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    qint64 received() const { return m_received; }

private:
    void receive()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[65536];
        bool paused = false;
        for (;;) {
            const ssize_t count = ::read(connection, buffer, sizeof buffer);
            if (count <= 0)
                break;
            m_received += count;
            // The pause happens once: with reads of at most 65536 bytes, the count passes 8 MiB
            // after at least 128 reads, and reading then goes on without stopping.
            if (!paused && m_received >= kBytesBeforePause) {
                paused = true;
                std::this_thread::sleep_for(kPause);
            }
        }
        ::close(connection);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_received { 0 };
    std::thread m_thread;
};

// The largest gap between the ticks of a 1 ms timer on the GUI thread.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The gap since the previous tick: a 1 ms timer held up for 40 ms shows a gap near 40.
            const double gapMs = m_sinceTick.nsecsElapsed() / 1e6;
            if (gapMs > m_longestMs) {
                m_longestMs = gapMs;
                m_longestAtMs = m_sinceStart.elapsed();
            }
            // Gaps in the first 200 ms, while the box comes up and the connection is made, count
            // only toward the overall longest.
            if (m_sinceStart.elapsed() > kSettleMs)
                m_longestSettledMs = std::max(m_longestSettledMs, gapMs);
            m_sinceTick.restart();
        });
        m_sinceTick.start();
        m_sinceStart.start();
        m_timer.start();
    }
    double longestMs() const { return m_longestMs; }
    // When the longest stall ended, from the start of the measurement.
    qint64 longestAtMs() const { return m_longestAtMs; }
    // The longest once the box is up and the connection made.
    double longestSettledMs() const { return m_longestSettledMs; }
    static constexpr qint64 kSettleMs = 200;

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    QElapsedTimer m_sinceStart;
    double m_longestMs = 0;
    qint64 m_longestAtMs = 0;
    double m_longestSettledMs = 0;
};

} // namespace

void runLinkSendBench()
{
    QTextStream out(stdout);
    QTemporaryFile file;
    if (!file.open())
        return;
    const QByteArray block(1024 * 1024, 'p');
    // 64 blocks of 1 MiB fill the file to exactly kFileBytes.
    for (qint64 written = 0; written < kFileBytes; written += block.size())
        file.write(block);
    file.flush();

    UQtPrompts prompts;
    UPrompts::setInstance(&prompts);
    PausingReceiver receiver;
    ITcpClient client;
    PFileProtocol protocol;
    client.setProtocol(&protocol);
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(receiver.port());
    protocol.setInterface(&client);

    QElapsedTimer elapsed;
    elapsed.start();
    bool sent = false;
    double longestStallMs = 0;
    qint64 longestStallAtMs = 0;
    double longestSettledStallMs = 0;
    {
        StallMeter meter;
        if (client.open())
            sent = protocol.sendFile(file.fileName());
        client.close();
        longestStallMs = meter.longestMs();
        longestStallAtMs = meter.longestAtMs();
        longestSettledStallMs = meter.longestSettledMs();
    }
    // The total is taken before waiting for the receiver, so it covers the send and the close
    // only.
    const double totalMs = elapsed.nsecsElapsed() / 1e6;
    UPrompts::setInstance(nullptr);
    // The receiver reads the rest of what the network holds once it goes on.
    while (receiver.received() < kFileBytes && elapsed.elapsed() < 60000 && sent)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    out << "Package send, 64 MiB to a receiver that pauses reading for 5 s after 8 MiB:\n";
    // A failed send prints the protocol's failure text in brackets.
    out << "  sent: " << (sent ? "yes" : "no") << ", received " << receiver.received() << " of " << kFileBytes
        << " bytes" << (sent ? "" : QString(" (%1)").arg(protocol.sendFailureText())) << "\n";
    out << "  longest GUI-thread stall: " << QString::number(longestStallMs, 'f', 1) << " ms, ending "
        << longestStallAtMs << " ms after the start\n";
    out << "  longest after the first " << StallMeter::kSettleMs
        << " ms (progress box up, connected): " << QString::number(longestSettledStallMs, 'f', 1) << " ms\n";
    out << "  send took: " << QString::number(totalMs / 1000.0, 'f', 2) << " s\n";
    out.flush();
}
