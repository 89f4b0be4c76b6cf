/*
 * Tests the probe that runs a ping program against a host and emits finished with a verdict taken
 * from the program's exit status. The true and false programs give status 0 and 1 without sending
 * anything. A program that cannot be started logs a warning and still ends with a reachable
 * verdict. A second start is refused while one check runs. The last test pings loopback with the
 * system's ping and is skipped where there is none.
 */
#include "IPingHostProbe.h"
#include "TestEnvironment.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

class TestHostProbe : public QObject
{
    Q_OBJECT

private slots:
    void askedInTheSystemsForm();
    void verdictFollowsExitStatus_data();
    void verdictFollowsExitStatus();
    void oneCheckAtATime();
    void loopbackAnswersThePing();
};

void TestHostProbe::askedInTheSystemsForm()
{
    // One packet, a one-second wait, then the host, compared as an exact ordered list.
    QCOMPARE(IPingHostProbe::arguments("10.0.0.2"), QStringList({ "-c", "1", "-W", "1", "10.0.0.2" }));
}

void TestHostProbe::verdictFollowsExitStatus_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("reachable");

    // Stand-ins that exit as ping does, without sending anything.
    QTest::newRow("status 0") << QStandardPaths::findExecutable("true") << true;
    QTest::newRow("status 1") << QStandardPaths::findExecutable("false") << false;
    // A failed start is not read as unreachable: finished still fires once, carrying true.
    QTest::newRow("cannot be started: no verdict") << "/nonexistent/ping" << true;
}

void TestHostProbe::verdictFollowsExitStatus()
{
    QFETCH(QString, program);
    QFETCH(bool, reachable);
    QVERIFY(!program.isEmpty());
    if (program.startsWith("/nonexistent"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Host check not possible"));

    IPingHostProbe probe(program);
    QSignalSpy finished(&probe, &IHostProbe::finished);
    // start succeeds even for a program that cannot be started; the failure comes later through
    // finished.
    QVERIFY(probe.start("127.0.0.1"));

    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), reachable);
    QVERIFY(!probe.isRunning());
}

void TestHostProbe::oneCheckAtATime()
{
    IPingHostProbe probe(QStandardPaths::findExecutable("true"));
    QSignalSpy finished(&probe, &IHostProbe::finished);
    QVERIFY(probe.start("127.0.0.1"));
    QVERIFY(probe.isRunning());
    // The refused start adds no finished signal, as the count of two below shows.
    QVERIFY(!probe.start("127.0.0.1"));

    QVERIFY(finished.wait(10000));
    // Once finished has fired, the probe takes a new start.
    QVERIFY(probe.start("127.0.0.1"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 2);
}

void TestHostProbe::loopbackAnswersThePing()
{
    if (QStandardPaths::findExecutable("ping").isEmpty())
        QSKIP("no ping on this system");
    IPingHostProbe probe;
    QSignalSpy finished(&probe, &IHostProbe::finished);
    QVERIFY(probe.start("127.0.0.1"));

    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
}

SRA_TEST_MAIN(TestHostProbe)
#include "tst_hostprobe.moc"
