// Routes replies and notifications through the processor protocol to the
// transforms registered under their keys (what it prints: its --help, in
// main).
#include "BenchArguments.h"
#include "CAttributes.h"
#include "HNode.h"
#include "PZPDProtocol.h"
#include "TTransform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <memory>
#include <vector>

namespace {

// Only counts the reply values routed to it; that count is all the bench checks.
class CountingTransform : public TTransform
{
public:
    void setReplyValue(const QString&) override { ++replies; }
    int replies = 0;
};

// Each is held through a unique_ptr, so the node and attributes whose addresses the transform
// keeps stay put as the vector grows.
struct Bound
{
    HNode node;
    CAttributes attributes;
    CountingTransform transform;
};

} // namespace

int main(int argc, char* argv[])
{
    BenchArguments arguments(QStringLiteral("bench_zpdreplies"), QStringLiteral(R"(
Hands 1,000,000 reply lines of 64 parameters (half levels by name, half
group values by number), as a processor answers or pushes them, to the
processor protocol, which routes each to the transform registered under
its key. Prints the time on the clock, the lines routed per second and how
many reached their transform (all of them, or the bench fails with exit
code 1).)"));
    arguments.readOrExit(argc, argv);
    QCoreApplication application(argc, argv);
    constexpr int kParameters = 64;
    constexpr int kReplies = 1000000;

    PZPDProtocol protocol;
    std::vector<std::unique_ptr<Bound>> bound;
    std::vector<QByteArray> lines;
    for (int i = 0; i < kParameters; ++i) {
        auto pBound = std::make_unique<Bound>();
        pBound->node.setLabel(QStringLiteral("Level %1").arg(i));
        // Even parameters get struct type 0 with a key naming their level label; odd ones get type
        // 5 with a hexadecimal number. For example, i = 11 gives key "GG b" and line "GG b,7\r".
        const int structType = i % 2 == 0 ? 0 : 5;
        pBound->attributes.setAttribute(QStringLiteral("list"), QStringLiteral("struct"), QString::number(structType));
        pBound->transform.setAttributes(&pBound->attributes);
        pBound->transform.setNode(&pBound->node);
        const QString key = structType == 0 ? QStringLiteral("GA\"Level %1\">1").arg(i)
                                            : QStringLiteral("GG %1").arg(i, 0, 16);
        // The key is registered with its carriage return, as the reply lines end with it.
        protocol.subscriptionManager().addSubscription(key + QLatin1Char('\r'), structType, &pBound->transform,
                                                       QString());
        lines.push_back(structType == 0 ? (key + QStringLiteral("=-12.5\r")).toUtf8()
                                        : (key + QStringLiteral(",7\r")).toUtf8());
        bound.push_back(std::move(pBound));
    }

    QElapsedTimer timer;
    timer.start();
    // The lines cycle over the 64 parameters, so each transform should receive 1000000 / 64 =
    // 15625 replies.
    for (int i = 0; i < kReplies; ++i)
        protocol.onDataReceived(lines[static_cast<size_t>(i % kParameters)], QString());
    // At least 1 ms, so the rate below never divides by zero.
    const qint64 elapsedMs = qMax<qint64>(1, timer.elapsed());

    long long delivered = 0;
    for (const auto& pBound : bound)
        delivered += pBound->transform.replies;
    // 1000LL keeps kReplies * 1000 in 64 bits before the division.
    QTextStream(stdout) << kReplies << " replies in " << elapsedMs << " ms: " << (kReplies * 1000LL / elapsedMs)
                        << " replies/s, " << delivered << " delivered\n";
    // Exit code 0 only when the summed counts equal every reply sent.
    return delivered == kReplies ? 0 : 1;
}
