#include "GwxAmplifierLink.h"
#include "GwxAmplifierServices.h"
#include "IRestAPIClient.h"
#include "LoopbackPorts.h"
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
    QSignalSpy polls(&services.restRepository()->pollTimer(), &QTimer::timeout);
    QSignalSpy failures(services.restRepository(), &GwxRestApiRepository::gwxRestReplyError);
    services.start();
    QTRY_VERIFY_WITH_TIMEOUT(polls.count() >= 8 && failures.count() >= 8, 20000);
    QCOMPARE(log.warnings().size(), 1);

    QVERIFY(amplifier.httpPeer.listen(port));
    QVERIFY(amplifier.serveAtOneAddress());
    amplifier.httpPeer.setSilent(false);
    amplifier.httpPeer.answerHeld();
    QSignalSpy restored(services.restRepository(), &GwxRestApiRepository::gwxRestPostSuccess);
    QSignalSpy meters(services.modelRepository(), &GwxModelRepository::audioModelUpdate);
    QTRY_VERIFY_WITH_TIMEOUT(restored.count() >= 2 && meters.count() >= 1, 20000);
    services.stop();

    const QStringList warnings = log.warnings();
    QCOMPARE(warnings.size(), 2);
    QCOMPARE(warnings.at(0), QStringLiteral("sra.gwx: GWX API call to http://%1/am failed: %2 (unreachable)")
                                 .arg(address, reason));
    QCOMPARE(warnings.at(1), QStringLiteral("sra.gwx: GWX API at http://%1/am answers again.").arg(address));
}

SRA_TEST_MAIN(TestGwxLinkLog)
#include "tst_gwxlinklog.moc"
