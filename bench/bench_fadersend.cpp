// A fader bound to the fake processor on loopback: 1,000 moves handed to
// WSlider::outputValue, each timed until its command has arrived at the
// processor. Prints the median and the 99th percentile beside what the
// design sets: the 20 ms send delay, then the wait for the next tick of the
// 10 ms dispatch timer (0 to 10 ms, as the tick falls).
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
#include <vector>

namespace {

constexpr int kMoves = 1000;
constexpr double kSendDelayMs = 20.0;
constexpr double kDispatchStepMs = 10.0;

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
    return values.at(index);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("sra.*.debug=false"));
    QTextStream out(stdout);

    sra::test::FakeProcessor processor;
    if (!processor.listen()) {
        out << "The fake processor cannot listen.\n";
        return 1;
    }
    ITcpClient client;
    PZPDProtocol protocol;
    client.setHostProbe(std::make_unique<sra::test::ScriptedHostProbe>(true));
    client.setProtocol(&protocol);
    protocol.setInterface(&client);
    client.setAddress(QHostAddress(QHostAddress::LocalHost));
    client.setPort(processor.port());
    QElapsedTimer connecting;
    connecting.start();
    if (client.open() && processor.peer().waitForAccepted(1)) {
        while (!client.isLinkUp() && connecting.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (!client.isLinkUp()) {
        out << "No connection to the fake processor.\n";
        return 1;
    }

    sra::test::WidgetHarness harness;
    HNode node;
    node.setLabel(QStringLiteral("Level 1"));
    CControl control;
    control.setChassis(&node);
    for (const auto& [key, value] : { std::pair { "struct", "0" }, std::pair { "index1", "1" },
                                      std::pair { "minimum", "-60" }, std::pair { "maximum", "10" },
                                      std::pair { "step", "0.5" } })
        control.setAttribute(QStringLiteral("range"), QLatin1String(key), QLatin1String(value));
    TStrV transform;
    transform.setAttributes(&control.attributes());
    transform.setNode(&node);
    auto* pFader = qobject_cast<WSlider*>(harness.create(QStringLiteral("slider"), &control));
    pFader->setTransform(&transform);
    pFader->setAttributes(&control.attributes());
    pFader->setProtocol(&protocol);

    std::vector<double> latencies;
    latencies.reserve(kMoves);
    QElapsedTimer clock;
    for (int move = 0; move < kMoves; ++move) {
        // Positions alternate, so that no move repeats the value before it.
        const int position = -(move % 100) - 1;
        const qsizetype before = processor.peer().messages().size();
        clock.start();
        pFader->outputValue(position);
        while (processor.peer().messages().size() == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (clock.elapsed() > 5000) {
                out << "Move " << move << " never arrived.\n";
                return 1;
            }
        }
        latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    const double median = percentile(latencies, 0.5);
    const double p99 = percentile(latencies, 0.99);
    out << "Fader move to processor, " << kMoves << " moves\n";
    out << "  median:          " << QString::number(median, 'f', 2) << " ms\n";
    out << "  99th percentile: " << QString::number(p99, 'f', 2) << " ms\n";
    out << "  design: " << kSendDelayMs << " ms send delay + up to " << kDispatchStepMs
        << " ms dispatch step = " << kSendDelayMs << " to " << kSendDelayMs + kDispatchStepMs << " ms\n";
    out << "  median over the send delay: " << QString::number(median - kSendDelayMs, 'f', 2) << " ms\n";
    out << "  99th percentile over delay and step: "
        << QString::number(p99 - kSendDelayMs - kDispatchStepMs, 'f', 2) << " ms\n";
    return 0;
}
