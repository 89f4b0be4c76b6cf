/*
 * Tests the part that asks a probe whether the connection's host is reachable and emits
 * hostUnreachable when it is not. HeldCheck gives the check a ScriptedHostProbe whose verdict
 * waits until answer() is called. Between the probe starting and its verdict, a test can make the
 * connection again or turn the check off. The table test expects a report only for an unreachable
 * host when neither happened meanwhile. The second test lets verdicts come at once and expects
 * more than one report while the socket stays open.
 */
#include "IHostCheck.h"
#include "ScriptedHostProbe.h"
#include "TestEnvironment.h"

#include <QSignalSpy>

using sra::test::ScriptedHostProbe;

class TestHostCheck : public QObject
{
    Q_OBJECT

private slots:
    void reportsOnlyAnUnreachableHostOfTheSameConnection_data();
    void reportsOnlyAnUnreachableHostOfTheSameConnection();
    void checksAgainWhileTheSocketIsOpen();
};

namespace {

// A check whose probe answers only when told; the first check is due at once.
struct HeldCheck
{
    IHostCheck check { 1 };
    ScriptedHostProbe* pProbe = nullptr;

    explicit HeldCheck(bool reachable)
    {
        auto probe = std::make_unique<ScriptedHostProbe>(reachable);
        probe->holdAnswers = true;
        pProbe = probe.get();
        // The check owns the probe after the move, so the raw pointer is taken first to let the
        // test drive it later.
        check.setProbe(std::move(probe));
        check.setHost(QStringLiteral("127.0.0.1"));
        check.setSocketOpen(true);
    }
};

} // namespace

void TestHostCheck::reportsOnlyAnUnreachableHostOfTheSameConnection_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("reconnectedMeanwhile");
    QTest::addColumn<bool>("disabledMeanwhile");
    QTest::addColumn<int>("reports");

    QTest::newRow("unreachable") << false << false << false << 1;
    QTest::newRow("reachable") << true << false << false << 0;
    // A connection made again, or the check turned off, between asking and the answer makes the
    // verdict stale, so no report follows.
    QTest::newRow("unreachable, connection made again") << false << true << false << 0;
    QTest::newRow("unreachable, check turned off") << false << false << true << 0;
}

void TestHostCheck::reportsOnlyAnUnreachableHostOfTheSameConnection()
{
    QFETCH(bool, reachable);
    QFETCH(bool, reconnectedMeanwhile);
    QFETCH(bool, disabledMeanwhile);
    QFETCH(int, reports);

    HeldCheck held(reachable);
    QSignalSpy unreachable(&held.check, &IHostCheck::hostUnreachable);
    held.check.start();
    // Waits until the probe has been asked; its verdict is still held, so no report can have come
    // yet.
    QTRY_VERIFY(held.pProbe->isRunning());
    QCOMPARE(held.pProbe->probedHosts, QStringList { "127.0.0.1" });

    if (reconnectedMeanwhile)
        held.check.noteConnectionMade();
    if (disabledMeanwhile)
        held.check.setEnabled(false);
    // Releases the held verdict; the spy count shows whether the check passed it on.
    held.pProbe->answer();
    QCOMPARE(unreachable.count(), reports);
}

void TestHostCheck::checksAgainWhileTheSocketIsOpen()
{
    HeldCheck held(false);
    // Verdicts now come without the test's help, so checks can follow one another on their own.
    held.pProbe->holdAnswers = false;
    QSignalSpy unreachable(&held.check, &IHostCheck::hostUnreachable);
    held.check.start();
    // Two reports show the check asked again after its first verdict.
    QTRY_VERIFY(unreachable.count() >= 2);
    QCOMPARE(held.pProbe->probedHosts.first(), QStringLiteral("127.0.0.1"));
}

SRA_TEST_MAIN(TestHostCheck)
#include "tst_hostcheck.moc"
