// A fader bound to the fake processor on loopback, moved again and again
// through WSlider::outputValue, as the fader's QML item moves it. Each move
// is timed at three points: when its set is handed to the processor's link
// (after the fader's send delay), when the processor has read it, and when
// the link has its acknowledgement. The next move follows the
// acknowledgement, as the moves of a drag come one send delay apart.
#include "BenchArguments.h"
#include "BenchPlatform.h"
#include "CControl.h"
#include "FakeProcessor.h"
#include "HNode.h"
#include "ITcpClient.h"
#include "PZPDProtocol.h"
#include "ScriptedHostProbe.h"
#include "TStrV.h"
#include "WSlider.h"
#include "WidgetHarness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Nothing but the write is to follow the send delay: the goal leaves it
// this long, at the 99th percentile.
constexpr double kGoalAfterDelayMs = 1.0;
constexpr int kGiveUpMs = 5000;

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// When each point of the move under way was reached, in ns from the move.
struct MoveStamps
{
    QElapsedTimer clock;
    qint64 handed = -1;
    qint64 arrived = -1;
    qint64 acknowledged = -1;

    void start()
    {
        handed = arrived = acknowledged = -1;
        clock.start();
    }
    qint64 now() const { return clock.nsecsElapsed(); }
};

// The processor's link, noting when a command is handed to it and what the
// protocol asked of it.
class TimedLink : public ITcpClient
{
public:
    explicit TimedLink(MoveStamps& stamps)
        : m_stamps(stamps)
    {
    }

    int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
             const QByteArray& replaceKey) override
    {
        m_stamps.handed = m_stamps.now();
        handedKind = kind;
        handedReplyTimeMs = replyTimeMs;
        return ITcpClient::send(data, length, kind, expectedReply, replyTimeMs, replaceKey);
    }

    MoveStamps& stamps() { return m_stamps; }

    int handedKind = -1;
    int handedReplyTimeMs = 0;

private:
    MoveStamps& m_stamps;
};

// Times in ms of one kind, one per move.
struct Series
{
    const char* name;
    const char* meaning;
    std::vector<double> ms;

    double at(double share) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t index = std::min(sorted.size() - 1, size_t(share * double(sorted.size() - 1) + 0.5));
        return sorted.at(index);
    }
};

struct Moves
{
    Series handed { "move to set handed over", "the send delay as it ran", {} };
    Series written { "handed over to processor", "queued, written, read by the processor", {} };
    Series arrived { "move to processor", "the two above", {} };
    Series acknowledged { "processor to acknowledged", "the reply the set awaits", {} };
};

// A fader of a gain on the processor, as a panel binds it.
struct BoundFader
{
    BoundFader(sra::test::WidgetHarness& harness, PZPDProtocol& protocol)
    {
        node.setLabel(QStringLiteral("Level 1"));
        control.setChassis(&node);
        for (const auto& [key, value] : { std::pair { "struct", "0" }, std::pair { "index1", "1" },
                                          std::pair { "minimum", "-60" }, std::pair { "maximum", "10" },
                                          std::pair { "step", "0.5" } })
            control.setAttribute(QStringLiteral("range"), QLatin1String(key), QLatin1String(value));
        transform.setAttributes(&control.attributes());
        transform.setNode(&node);
        pFader = qobject_cast<WSlider*>(harness.create(QStringLiteral("slider"), &control));
        pFader->setTransform(&transform);
        pFader->setAttributes(&control.attributes());
        pFader->setProtocol(&protocol);
    }

    HNode node;
    CControl control;
    TStrV transform;
    WSlider* pFader = nullptr;
};

bool runUntil(const std::function<bool()>& condition, const QElapsedTimer& clock)
{
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (clock.elapsed() > kGiveUpMs)
            return false;
    }
    return true;
}

bool connectLink(TimedLink& link, PZPDProtocol& protocol, sra::test::FakeProcessor& processor)
{
    link.setHostProbe(std::make_unique<sra::test::ScriptedHostProbe>(true));
    link.setProtocol(&protocol);
    protocol.setInterface(&link);
    link.setAddress(QHostAddress(QHostAddress::LocalHost));
    link.setPort(processor.port());
    QElapsedTimer connecting;
    connecting.start();
    return link.open() && processor.peer().waitForAccepted(1)
        && runUntil([&link] { return link.isLinkUp(); }, connecting);
}

// Each move to a new position, so that none repeats the value before it.
// The processor's read and the link's read of the answer are stamped as
// they happen, not when the loop here next looks.
bool runMoves(WSlider& fader, TimedLink& link, sra::test::FakeProcessor& processor, int count, Moves& moves)
{
    MoveStamps& stamps = link.stamps();
    QObject::connect(&processor.peer(), &sra::test::FakeTcpPeer::messageReceived, &link, [&stamps] {
        if (stamps.arrived < 0)
            stamps.arrived = stamps.now();
    });
    QObject::connect(&link, &ITcpClient::replyReady, &link, [&stamps] {
        if (stamps.arrived >= 0 && stamps.acknowledged < 0)
            stamps.acknowledged = stamps.now();
    });
    const auto done = [&] {
        const bool answered = stamps.acknowledged >= 0 || link.handedKind != IInterface::AckReply;
        return stamps.arrived >= 0 && answered && !link.dispatcher()->messageInFlight();
    };
    for (int move = 0; move < count; ++move) {
        stamps.start();
        fader.outputValue(-(move % 100) - 1);
        if (!runUntil(done, stamps.clock)) {
            out() << "Move " << move
                  << (stamps.arrived < 0 ? " never reached the processor.\n" : " was never acknowledged.\n");
            return false;
        }
        moves.handed.ms.push_back(double(stamps.handed) / 1e6);
        moves.written.ms.push_back(double(stamps.arrived - stamps.handed) / 1e6);
        moves.arrived.ms.push_back(double(stamps.arrived) / 1e6);
        if (stamps.acknowledged >= 0)
            moves.acknowledged.ms.push_back(double(stamps.acknowledged - stamps.arrived) / 1e6);
    }
    return true;
}

void printSeries(const Series& series)
{
    out() << "  " << qSetFieldWidth(26) << Qt::left << series.name << Qt::right << qSetFieldWidth(8)
          << qSetRealNumberPrecision(2) << Qt::fixed << series.at(0.0) << series.at(0.5) << series.at(0.99)
          << series.at(1.0) << qSetFieldWidth(0) << "   " << series.meaning << "\n";
}

void printReport(const Moves& moves, const TimedLink& link)
{
    out() << "Fader moves to the fake processor on loopback, " << moves.arrived.ms.size() << " moves (ms)\n";
    out() << "  " << qSetFieldWidth(26) << "" << qSetFieldWidth(8) << "min" << "median" << "p99" << "max"
          << qSetFieldWidth(0) << "\n";
    for (const Series* pSeries : { &moves.handed, &moves.written, &moves.arrived, &moves.acknowledged }) {
        if (!pSeries->ms.empty())
            printSeries(*pSeries);
    }

    out() << "How a move runs: the fader gathers a drag for its " << WSlider::sendDelayMs
          << " ms send delay, then hands the newest position to the link,\n"
             "  which writes it at once unless the set before still awaits its acknowledgement;\n";
    if (link.handedKind == IInterface::AckReply) {
        out() << "  then the set waits for that acknowledgement (the last row), from a device that never answers\n"
                 "  for at most "
              << ITcpClientThread::MaxWrites << " writes of the " << link.handedReplyTimeMs
              << " ms reply time the protocol gave these sets.\n";
    } else {
        out() << "  these sets await none: each is written as it comes.\n";
    }

    const double goalMs = WSlider::sendDelayMs + kGoalAfterDelayMs;
    const double p99 = moves.arrived.at(0.99);
    out() << "Goal: at the processor within " << qSetRealNumberPrecision(2) << goalMs
          << " ms of the move (the send delay + " << kGoalAfterDelayMs << " ms) at the 99th percentile: "
          << (p99 <= goalMs ? QStringLiteral("met, %1 ms to spare") : QStringLiteral("missed by %1 ms"))
                 .arg(std::abs(goalMs - p99), 0, 'f', 2)
          << "\n";
}

} // namespace

int main(int argc, char* argv[])
{
    BenchArguments arguments(QStringLiteral("bench_fadersend"), QStringLiteral(R"(
Moves a fader bound to the fake processor on loopback, one position at a
time, through the path a drag takes (WSlider::outputValue). Prints, per
move, the minimum, median, 99th percentile and maximum in ms of: the move
to its set handed to the link (the fader's send delay as it ran), the set
handed over to read by the processor, the move to the processor (the two
together), and the processor to the acknowledgement the set awaits. Then
how a move runs and whether the goal is met: at the processor within the
send delay + 1 ms at the 99th percentile, with the margin from this run.
Draws offscreen unless QT_QPA_PLATFORM names a platform.)"));
    arguments.setNumbers(QStringLiteral("moves"), QStringLiteral("moves to time"), { 1000 },
                         BenchArguments::Count::One);
    arguments.readOrExit(argc, argv);
    BenchPlatform::offscreenUnlessNamed();
    QGuiApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));

    sra::test::FakeProcessor processor;
    if (!processor.listen()) {
        out() << "The fake processor cannot listen.\n";
        return 1;
    }
    MoveStamps stamps;
    TimedLink link(stamps);
    PZPDProtocol protocol;
    if (!connectLink(link, protocol, processor)) {
        out() << "No connection to the fake processor.\n";
        return 1;
    }

    sra::test::WidgetHarness harness;
    BoundFader bound(harness, protocol);

    Moves moves;
    if (!runMoves(*bound.pFader, link, processor, arguments.numbers().constFirst(), moves))
        return 1;
    printReport(moves, link);
    return 0;
}
