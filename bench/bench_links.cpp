// Device links on loopback, as the GUI thread feels them. Each section
// prints its own figures; main() runs them in turn.
//
// Going online: 1, 20 and 100 processors are opened at once, as the model
// does, of which half never complete a TCP handshake (a listener whose
// accept queue is full drops their SYNs). The good half are listeners on a
// thread of their own that take each connection. A 1 ms heartbeat on the GUI
// thread measures its longest stall over the opening and the connect
// time-outs and retries of the bad half that follow; the time until the
// good half is Running is printed beside it.
#include "ITcpClient.h"
#include "ScriptedHostProbe.h"
#include "SlowHandshakeListener.h"

#include <QElapsedTimer>
#include "LinkSendBench.h"

#include <QApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kGoalStallMs = 50;
constexpr int kRounds = 3;
// Long enough for the first connect time-out of the bad half and the
// retries after it.
constexpr int kObservedMs = ITcpClient::ConnectTimeoutMs + 2 * ITcpClient::RetryIntervalMs;

// Listeners that take every connection and read what comes, on the thread
// they are moved to.
class GoodDevices : public QObject
{
public:
    QList<quint16> listen(int count)
    {
        QList<quint16> ports;
        for (int i = 0; i < count; ++i) {
            auto* pServer = new QTcpServer(this);
            pServer->setListenBacklogSize(256);
            if (!pServer->listen(QHostAddress::LocalHost, 0))
                return {};
            connect(pServer, &QTcpServer::newConnection, pServer, [pServer] {
                while (QTcpSocket* pSocket = pServer->nextPendingConnection())
                    connect(pSocket, &QTcpSocket::readyRead, pSocket, [pSocket] { pSocket->readAll(); });
            });
            ports.append(pServer->serverPort());
        }
        return ports;
    }
};

// The longest gap between two ticks of a 1 ms timer on the GUI thread.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

void closeAll(GoodDevices& devices)
{
    QMetaObject::invokeMethod(&devices, [&devices] { qDeleteAll(devices.children()); }, Qt::BlockingQueuedConnection);
}

struct OnlineFigures
{
    double openMs = 0;
    double goodRunningMs = -1;
    double longestStallMs = 0;
};

double median(std::vector<OnlineFigures> rounds, double OnlineFigures::*figure)
{
    std::sort(rounds.begin(), rounds.end(),
              [figure](const OnlineFigures& a, const OnlineFigures& b) { return a.*figure < b.*figure; });
    return rounds.at(rounds.size() / 2).*figure;
}

double longest(const std::vector<OnlineFigures>& rounds, double OnlineFigures::*figure)
{
    double value = 0;
    for (const OnlineFigures& round : rounds)
        value = std::max(value, round.*figure);
    return value;
}

void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

OnlineFigures goOnline(const QList<quint16>& goodPorts, quint16 badPort, int badCount)
{
    std::vector<std::unique_ptr<ITcpClient>> clients;
    auto addClient = [&clients](quint16 port) {
        auto pClient = std::make_unique<ITcpClient>();
        pClient->setHostProbe(std::make_unique<sra::test::ScriptedHostProbe>(true));
        pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
        pClient->setPort(port);
        clients.push_back(std::move(pClient));
    };
    for (quint16 port : goodPorts)
        addClient(port);
    for (int i = 0; i < badCount; ++i)
        addClient(badPort);

    OnlineFigures figures;
    StallMeter stalls;
    stalls.start();
    runEventsFor(50);
    QElapsedTimer clock;
    clock.start();
    for (const auto& pClient : clients)
        pClient->open();
    figures.openMs = double(clock.nsecsElapsed()) / 1e6;
    const auto goodAreRunning = [&clients, &goodPorts] {
        for (qsizetype i = 0; i < goodPorts.size(); ++i) {
            if (clients.at(size_t(i))->state() != IInterface::Running)
                return false;
        }
        return true;
    };
    while (clock.elapsed() < kObservedMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (figures.goodRunningMs < 0 && goodAreRunning())
            figures.goodRunningMs = double(clock.nsecsElapsed()) / 1e6;
    }
    for (const auto& pClient : clients)
        pClient->close();
    figures.longestStallMs = stalls.longestMs();
    return figures;
}

int benchGoingOnline(QTextStream& out)
{
    QThread peerThread;
    GoodDevices goodDevices;
    goodDevices.moveToThread(&peerThread);
    peerThread.start();
    const auto finish = qScopeGuard([&] {
        closeAll(goodDevices);
        peerThread.quit();
        peerThread.wait();
    });

    out << "Going online, half the devices never complete the handshake (" << kObservedMs << " ms observed, median of "
        << kRounds << " rounds; the longest of all in brackets)\n";
    out << "  devices  open() loop  good half Running  longest GUI stall\n";
    bool metGoal = true;
    for (int devices : { 1, 20, 100 }) {
        std::vector<OnlineFigures> rounds;
        for (int round = 0; round < kRounds; ++round) {
            const int badCount = devices / 2;
            QList<quint16> goodPorts;
            QMetaObject::invokeMethod(
                &goodDevices, [&] { goodPorts = goodDevices.listen(devices - badCount); },
                Qt::BlockingQueuedConnection);
            sra::test::SlowHandshakeListener badDevices;
            if (goodPorts.size() != devices - badCount || !badDevices.listen()) {
                out << "  cannot listen on loopback\n";
                return 1;
            }
            rounds.push_back(goOnline(goodPorts, badDevices.port(), badCount));
            closeAll(goodDevices);
        }
        const double stall = median(rounds, &OnlineFigures::longestStallMs);
        const double running = median(rounds, &OnlineFigures::goodRunningMs);
        out << "  " << qSetFieldWidth(7) << devices << qSetFieldWidth(0) << "  " << qSetFieldWidth(8)
            << QString::number(median(rounds, &OnlineFigures::openMs), 'f', 2) << qSetFieldWidth(0) << " ms  "
            << qSetFieldWidth(14) << (running < 0 ? QStringLiteral("never") : QString::number(running, 'f', 1))
            << qSetFieldWidth(0) << " ms  " << qSetFieldWidth(14) << QString::number(stall, 'f', 1)
            << qSetFieldWidth(0) << " ms  (" << QString::number(longest(rounds, &OnlineFigures::longestStallMs), 'f', 1)
            << " ms)\n";
        metGoal = metGoal && (devices < 100 || stall < kGoalStallMs);
    }
    out << "  goal at 100 devices: longest stall under " << kGoalStallMs << " ms: " << (metGoal ? "met" : "MISSED")
        << "\n";
    out.flush();
    return 0;
}

int benchPackageSend(QTextStream& out)
{
    out.flush();
    runLinkSendBench();
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The package send shows a progress box: a widget application.
    QApplication application(argc, argv);
    // Refused and timed-out connects are the point here, not news.
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false\nsra.comms.warning=false"));
    QTextStream out(stdout);

    // Each section prints its figures and answers 0, or non-zero when it
    // could not run; a new section is one more entry.
    const std::vector<std::function<int(QTextStream&)>> sections = { benchGoingOnline, benchPackageSend };
    int result = 0;
    for (const auto& section : sections)
        result = section(out) != 0 ? 1 : result;
    return result;
}
