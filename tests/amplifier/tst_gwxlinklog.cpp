#include "GwxAmplifierLink.h"
#include "GwxAmplifierServices.h"
#include "IRestAPIClient.h"
#include "LoopbackPorts.h"
#include "Sentinels.h"
#include "TestEnvironment.h"
#include "WarningLog.h"

#include <QSignalSpy>
#include <QTimer>

using sra::test::GwxAmplifierLink;
using sra::test::WarningLog;

// What the log gets from an amplifier that is online in the program while
// the device itself is away for a while: its REST poll and its WebSocket
// retry all the time, and the log is told once when it goes and once when
// it comes back.
class TestGwxLinkLog : public QObject
{
    Q_OBJECT

private slots:
    void awayAmplifierIsLoggedWhenItGoesAndComesBack_data();
    void awayAmplifierIsLoggedWhenItGoesAndComesBack();
    void badFramesAreToldOnceAConnection_data();
    void badFramesAreToldOnceAConnection();
};

void TestGwxLinkLog::awayAmplifierIsLoggedWhenItGoesAndComesBack_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("reason");
    QTest::newRow("nobody at the port") << false << "Connection refused";
    QTest::newRow("REST taken but never answered") << true << "Operation canceled";
}

void TestGwxLinkLog::awayAmplifierIsLoggedWhenItGoesAndComesBack()
{
    QFETCH(bool, listening);
    QFETCH(QString, reason);
    const quint16 port = sra::test::closedLoopbackPort();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    GwxAmplifierLink amplifier;
    if (listening) {
        QVERIFY(amplifier.httpPeer.listen(port));
        amplifier.httpPeer.setSilent(true);
    }

    WarningLog log;
    GwxAmplifierServices services;
    services.setAddress(address);
    services.setUp();
    services.gwxProtocol()->restClient()->setTransferTimeout(300);
    services.restRepository()->pollTimer().setInterval(100);
    services.webSocketClient()->setRetryDelaysMs(50, 100);
    services.webSocketClient()->setDefaultSilenceLimitMs(300);
    GwxRestApiRepository* pPoll = services.restRepository();
    const IRestAPIClient* pRest = services.gwxProtocol()->restClient();
    QSignalSpy polls(&pPoll->pollTimer(), &QTimer::timeout);
    QSignalSpy failures(pRest, &IRestAPIClient::apiCallFailed);
    QSignalSpy successes(pRest, &IRestAPIClient::apiCallSuccess);
    services.start();
    QTRY_VERIFY_WITH_TIMEOUT(polls.count() >= 8 && failures.count() >= 8, 20000);
    // The device comes back between two polls, not as a read of the last
    // times out (which would be a trouble of its own): every read sent has
    // had its outcome, two at each start and two a poll.
    pPoll->stopPolling();
    QTRY_COMPARE_WITH_TIMEOUT(int(failures.count()), 2 + 2 * int(polls.count()), 10000);
    QCOMPARE(log.warnings().size(), 1);

    QVERIFY(amplifier.httpPeer.listen(port));
    QVERIFY(amplifier.serveAtOneAddress());
    amplifier.httpPeer.setSilent(false);
    QSignalSpy meters(services.modelRepository(), &GwxModelRepository::audioModelUpdate);
    pPoll->startPolling();
    QTRY_VERIFY_WITH_TIMEOUT(successes.count() >= 2 && meters.count() >= 1, 20000);
    services.stop();
    QTRY_COMPARE_WITH_TIMEOUT(int(failures.count() + successes.count()), 4 + 2 * int(polls.count()), 10000);

    const QStringList warnings = log.warnings();
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings.at(0), QStringLiteral("sra.gwx: GWX API call to http://%1/am failed: %2 (unreachable)")
                                 .arg(address, reason));
    QCOMPARE(warnings.at(1), QStringLiteral("sra.gwx: GWX API at http://%1/am answers again.").arg(address));
}

void TestGwxLinkLog::badFramesAreToldOnceAConnection_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("warnings");
    const QString invalid = QStringLiteral("Invalid JSON Received from WebSocket: ");
    QTest::newRow("a megabyte that is no JSON") << "42[" + QString(1024 * 1024, QLatin1Char('x'))
                                                << QStringList{invalid, invalid};
    const QString noPayload = QStringLiteral("WebSocket JSON does not have payload member: ");
    QTest::newRow("no payload") << QStringLiteral("42[\"readings\",{}]") << QStringList{noPayload, noPayload};
    QTest::newRow("meters without outputs")
        << QStringLiteral(R"(42["readings",{"payload":{"readings":{"meters":{"source_selection":[]}}}}])")
        << QStringList{QStringLiteral("WebSocket meters does not contain output_process member: ")};
}

// The amplifier sends the same bad frame many times a second: the protocol
// and the meters each tell it once a connection, in a short line.
void TestGwxLinkLog::badFramesAreToldOnceAConnection()
{
    QFETCH(QString, frame);
    QFETCH(QStringList, warnings);
    GwxAmplifierLink amplifier;
    QVERIFY(amplifier.serveAtOneAddress());
    GwxAmplifierServices services;
    services.setAddress(amplifier.address());
    services.setUp();
    services.webSocketClient()->setRetryDelaysMs(50, 100);
    QSignalSpy meters(services.modelRepository(), &GwxModelRepository::audioModelUpdate);
    services.start();
    QTRY_VERIFY(meters.count() >= 1);

    WarningLog log;
    const QStringList frames(10, frame);
    QVERIFY(sra::test::framesTaken(amplifier.socketPeer, *services.webSocketClient(), frames));
    QCOMPARE(log.warnings().size(), warnings.size());
    const int greeted = int(meters.count());
    amplifier.socketPeer.closeFromServer();
    QVERIFY(amplifier.socketPeer.waitForOpenConnection(2));
    // The new connection's greeting is in before the frames come.
    QTRY_VERIFY(meters.count() > greeted);
    QVERIFY(sra::test::framesTaken(amplifier.socketPeer, *services.webSocketClient(), frames));
    services.stop();

    const QStringList told = log.warnings();
    QCOMPARE(told.size(), 2 * warnings.size());
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(told.at(i).startsWith("sra.gwx: " + warnings.at(i % warnings.size())), qPrintable(told.at(i)));
    QVERIFY(log.longestMessage() < 1000);
}

SRA_TEST_MAIN(TestGwxLinkLog)
#include "tst_gwxlinklog.moc"
