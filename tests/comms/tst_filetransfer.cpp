/*
 * Tests PFileProtocol at both ends of a loopback TCP link: the sending end over an ITcpClient, and
 * the receiving end over an ITcpServer with a scripted receive model. init wires a fresh pair for
 * each test function, and cleanup deletes it. On the receiving side the test sets the model's
 * whileWaiting hook and then calls receiveFile, so the sending, whether from the real client or
 * from a FakeTcpPeer, happens inside that hook while the receive is under way. The tests check
 * that bytes arrive unchanged, that progress comes in 4096-byte steps, and that the target is
 * replaced only by a complete transfer. A failed transfer leaves the earlier target, and neither
 * the temporary "t" file nor the ".old" file is left behind. They also check the failure texts and
 * the prompts shown to the user.
 */
#include "FakeTcpPeer.h"
#include "LoopbackPorts.h"
#include "ITcpClient.h"
#include "ITcpServer.h"
#include "PFileProtocol.h"
#include "ScriptedHostProbe.h"
#include "ScriptedPrompts.h"
#include "ScriptedReceiveModel.h"
#include "TestEnvironment.h"
#include "UArchiveWriter.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using sra::test::FakeTcpPeer;
using sra::test::ScriptedHostProbe;
using sra::test::ScriptedPrompts;
using sra::test::ScriptedReceiveModel;

namespace {

// Each byte is below 251, and the i / 4096 term moves the pattern on by one at each 4096-byte
// block. For example, byte 1 is 31 but byte 4097 is (127007 + 1) % 251 = 2, so a chunk landing in
// the wrong place does not compare equal.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 4096) % 251);
    return bytes;
}

// An archive holding a small panel member and a 20000-byte member. Whole, it is a complete
// package; cut short, it serves as an incomplete one.
QByteArray package()
{
    UArchiveWriter writer;
    writer.addMember("/panel.cpf", "<Panel name=\"received\"/>");
    writer.addMember("/design.mvt", patterned(20000));
    return writer.toByteArray();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing target compares unequal to any
// non-empty content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How a receive ends.
enum class SenderEnd { Finishes, UserCancels };

} // namespace

Q_DECLARE_METATYPE(SenderEnd)

class TestFileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileArrivesByteIdentical_data();
    void fileArrivesByteIdentical();
    void sendingAbortedAnswersFalse_data();
    void sendingAbortedAnswersFalse();
    void sendingToPeerThatLeavesAnswersFalse();
    void sendingWaitsForTheConnection_data();
    void sendingWaitsForTheConnection();
    void sendingNeedsTransportAndFile_data();
    void sendingNeedsTransportAndFile();

    void onlyCompleteTransferReplacesTarget_data();
    void onlyCompleteTransferReplacesTarget();
    void failedWriteKeepsTarget_data();
    void failedWriteKeepsTarget();
    void failedReplacementKeepsTarget();
    void receivingNeedsTransportModelAndFolder_data();
    void receivingNeedsTransportModelAndFolder();
    void dataOutsideAReceiveIsDropped();

private:
    // Opens the receiving server on a free port and the sending client to it.
    bool openPair();
    // Sends source to the server while receiveFile waits; the result of the
    // send and of the receive.
    QPair<bool, bool> transfer(const QString& source);
    // Receives what a peer writes; the peer then leaves or the user cancels.
    bool receiveFromPeer(const QByteArray& bytes, SenderEnd end);

    // All are created in init and deleted in cleanup. m_pProbe is owned by the client after the
    // move in init, so cleanup does not delete it.
    QTemporaryDir* m_pFolder = nullptr;
    ScriptedPrompts* m_pPrompts = nullptr;
    ScriptedReceiveModel* m_pModel = nullptr;
    ITcpServer* m_pServer = nullptr;
    PFileProtocol* m_pReceiver = nullptr;
    ITcpClient* m_pClient = nullptr;
    PFileProtocol* m_pSender = nullptr;
    ScriptedHostProbe* m_pProbe = nullptr;
    QString m_target;
};

void TestFileTransfer::init()
{
    // A new folder for each test function, so one test's target and leftovers never reach another.
    m_pFolder = new QTemporaryDir;
    QVERIFY(m_pFolder->isValid());
    m_target = m_pFolder->filePath("download.cpn");
    m_pPrompts = new ScriptedPrompts;
    m_pModel = new ScriptedReceiveModel;

    m_pServer = new ITcpServer;
    m_pReceiver = new PFileProtocol;
    // Server and receiver point at each other. Port 0 lets the system choose a free port, which
    // openPair reads back through serverPort.
    m_pServer->setProtocol(m_pReceiver);
    m_pServer->setPort(0);
    m_pReceiver->setInterface(m_pServer);
    m_pReceiver->setModel(m_pModel);

    m_pClient = new ITcpClient;
    m_pSender = new PFileProtocol;
    m_pClient->setProtocol(m_pSender);
    m_pSender->setInterface(m_pClient);
    // A host check due all the time: the transfer must never get one.
    auto pProbe = std::make_unique<ScriptedHostProbe>(false);
    // Only a raw pointer is kept, to read probedHosts afterwards, because ownership passes to the
    // client on the next line.
    m_pProbe = pProbe.get();
    m_pClient->setHostProbe(std::move(pProbe));
    // At a 1 ms interval a check falls due during any transfer, so an empty probedHosts shows that
    // sending never probes the host.
    m_pClient->setHostCheckIntervalMs(1);
}

void TestFileTransfer::cleanup()
{
    delete m_pClient;
    delete m_pSender;
    delete m_pServer;
    delete m_pReceiver;
    delete m_pModel;
    delete m_pPrompts;
    delete m_pFolder;
}

bool TestFileTransfer::openPair()
{
    // On failure the client keeps no address or port, and the caller's QVERIFY stops the test.
    if (!m_pServer->open())
        return false;
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    m_pClient->setPort(m_pServer->serverPort());
    return true;
}

QPair<bool, bool> TestFileTransfer::transfer(const QString& source)
{
    bool sent = false;
    // The lambda captures sent by reference, which holds because receiveFile runs the hook and
    // returns before this frame ends. The client is closed after the send, or after a failed open,
    // so the connection always ends.
    m_pModel->whileWaiting = [&] {
        if (m_pClient->open())
            sent = m_pSender->sendFile(source);
        m_pClient->close();
    };
    // Blocks until the hook's send and the close are done, so sent is set by the time the pair is
    // built.
    const bool received = m_pReceiver->receiveFile(m_target);
    return { sent, received };
}

bool TestFileTransfer::receiveFromPeer(const QByteArray& bytes, SenderEnd end)
{
    FakeTcpPeer sender;
    m_pModel->whileWaiting = [&] {
        // If the peer cannot connect or write, the receive is cancelled rather than left waiting
        // for data that will never come.
        if (!sender.connectTo(m_pServer->serverPort()) || !sender.write(bytes)) {
            m_pModel->cancelReceive();
            return;
        }
        if (end == SenderEnd::UserCancels) {
            // Part of the file is in when the user gives up.
            const QString temporary = m_target + "t";
            // Waits up to 10 s until the temporary file, the target path plus "t", holds at least
            // every byte written.
            QVERIFY(QTest::qWaitFor([&] { return QFile(temporary).size() >= bytes.size(); }, 10000));
            m_pModel->cancelReceive();
        } else {
            // The peer leaving ends the file; the receiver then decides whether what came is
            // complete.
            sender.disconnectPeer();
        }
    };
    return m_pReceiver->receiveFile(m_target);
}

void TestFileTransfer::fileArrivesByteIdentical_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QList<qint64>>("progress");

    // Progress is the running byte count after each 4096-byte chunk: 10000 bytes give 4096, 8192
    // and 10000. An empty file gives none. The 8 MiB row leaves the list empty so that only the
    // count (2048) is checked.
    QTest::newRow("empty") << qsizetype(0) << QList<qint64>{};
    QTest::newRow("1 byte") << qsizetype(1) << QList<qint64>{ 1 };
    QTest::newRow("4095 bytes") << qsizetype(4095) << QList<qint64>{ 4095 };
    QTest::newRow("4096 bytes") << qsizetype(4096) << QList<qint64>{ 4096 };
    QTest::newRow("4097 bytes") << qsizetype(4097) << QList<qint64>{ 4096, 4097 };
    QTest::newRow("10000 bytes") << qsizetype(10000) << QList<qint64>{ 4096, 8192, 10000 };
    QTest::newRow("8 MiB") << qsizetype(8 * 1024 * 1024) << QList<qint64>{};
}

void TestFileTransfer::fileArrivesByteIdentical()
{
    QFETCH(qsizetype, size);
    QFETCH(QList<qint64>, progress);
    const QByteArray content = patterned(size);
    const QString source = m_pFolder->filePath("panel.cpz");
    QVERIFY(writeFile(source, content));
    // An empty check is set because these patterned bytes are neither a panel file nor a package,
    // and the default check would refuse them.
    m_pReceiver->setCompletenessCheck({});
    QVERIFY(openPair());

    const auto [sent, received] = transfer(source);

    QVERIFY(sent);
    // An empty file is sent, but receiving nothing does not count as a received file, and no
    // target is made.
    QCOMPARE(received, size > 0);
    QCOMPARE(QFile::exists(m_target), size > 0);
    if (size > 0)
        QVERIFY(readFile(m_target) == content);
    QVERIFY(!QFile::exists(m_target + "t"));
    if (!progress.isEmpty())
        QCOMPARE(m_pPrompts->progressValues, progress);
    // One value per chunk, rounded up: 4097 bytes give (4097 + 4095) / 4096 = 2, and 0 bytes give
    // 0.
    QCOMPARE(m_pPrompts->progressValues.size(), int((size + 4095) / 4096));
    // One progress box per send, opened once and closed by the end.
    QCOMPARE(m_pPrompts->count("progress"), 1);
    QCOMPARE(m_pPrompts->shown.first().title, QString("Sending to Mobile Device..."));
    QVERIFY(m_pPrompts->shown.first().text.startsWith("Abort "));
    QCOMPARE(m_pPrompts->openProgressCount(), 0);
    QVERIFY(m_pProbe->probedHosts.isEmpty());
}

void TestFileTransfer::sendingAbortedAnswersFalse_data()
{
    QTest::addColumn<int>("cancelAfter");

    // 10000 bytes make three chunks, so 3 cancels at the progress box's third step, before the
    // last chunk goes.
    QTest::newRow("before the first chunk") << 1;
    QTest::newRow("before the second chunk") << 2;
    QTest::newRow("before the last chunk") << 3;
}

void TestFileTransfer::sendingAbortedAnswersFalse()
{
    QFETCH(int, cancelAfter);
    const QString source = m_pFolder->filePath("panel.cpz");
    QVERIFY(writeFile(source, patterned(10000)));
    FakeTcpPeer mobile;
    QVERIFY(mobile.listen());
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    m_pClient->setPort(mobile.port());
    QVERIFY(m_pClient->open());
    m_pPrompts->cancelProgressAfter = cancelAfter;

    QVERIFY(!m_pSender->sendFile(source));

    // The abort resets the connection: the receiver sees it end at once,
    // with at most the chunks handed over before the abort, and never the
    // chunk during which the user aborted.
    QVERIFY(mobile.waitForDisconnected());
    const QByteArray received = mobile.received();
    // With cancelAfter 2, at most one chunk of 4096 bytes may have arrived.
    QVERIFY(received.size() <= (cancelAfter - 1) * 4096);
    // Whatever did arrive must be an unchanged prefix of the file.
    QCOMPARE(received, patterned(10000).left(received.size()));
    QCOMPARE(m_pSender->sendFailure(), PFileSender::Failure::Aborted);
    QCOMPARE(m_pPrompts->openProgressCount(), 0);
}

void TestFileTransfer::sendingToPeerThatLeavesAnswersFalse()
{
    // 16 MiB, so most of the file is still to go when the peer drops the connection on the first
    // message it reports.
    QByteArray content = patterned(16 * 1024 * 1024);
    content[100] = '\r';
    const QString source = m_pFolder->filePath("panel.cpz");
    QVERIFY(writeFile(source, content));
    FakeTcpPeer mobile;
    QVERIFY(mobile.listen());
    connect(&mobile, &FakeTcpPeer::messageReceived, &mobile, &FakeTcpPeer::disconnectPeer);
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    m_pClient->setPort(mobile.port());
    QVERIFY(m_pClient->open());
    // The dropped connection logs a socket warning, which is expected here rather than counted as
    // a failure.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));

    QVERIFY(!m_pSender->sendFile(source));
}

void TestFileTransfer::sendingWaitsForTheConnection_data()
{
    QTest::addColumn<bool>("receiverListens");

    QTest::newRow("connects") << true;
    QTest::newRow("refused") << false;
}

// The client's connection may come up only after the send has begun, or
// not at all.
void TestFileTransfer::sendingWaitsForTheConnection()
{
    QFETCH(bool, receiverListens);
    const QByteArray content = patterned(100000);
    const QString source = m_pFolder->filePath("panel.cpz");
    QVERIFY(writeFile(source, content));
    FakeTcpPeer mobile;
    QVERIFY(mobile.listen());
    m_pClient->setAddress(QHostAddress(QHostAddress::LocalHost));
    // closedLoopbackPort gives a port where the connection is refused.
    m_pClient->setPort(receiverListens ? mobile.port() : sra::test::closedLoopbackPort());
    // Queued with a zero delay, the open runs only once sendFile lets the event loop turn, so the
    // send begins before any connection exists.
    QTimer::singleShot(0, m_pClient, [this] { m_pClient->open(); });

    QCOMPARE(m_pSender->sendFile(source), receiverListens);

    if (receiverListens) {
        m_pClient->close();
        QVERIFY(mobile.waitForReceived(int(content.size())));
        QCOMPARE(mobile.received(), content);
        QCOMPARE(m_pSender->sendFailure(), PFileSender::Failure::None);
    } else {
        QCOMPARE(m_pSender->sendFailure(), PFileSender::Failure::NotConnected);
        QCOMPARE(m_pSender->sendFailureText(), QString("Connection refused"));
        // A send that never connected shows no progress step.
        QVERIFY(m_pPrompts->progressValues.isEmpty());
    }
    QCOMPARE(m_pPrompts->openProgressCount(), 0);
}

void TestFileTransfer::sendingNeedsTransportAndFile_data()
{
    QTest::addColumn<bool>("withTransport");
    QTest::addColumn<bool>("withFile");

    QTest::newRow("no transport") << false << true;
    QTest::newRow("no file") << true << false;
}

void TestFileTransfer::sendingNeedsTransportAndFile()
{
    QFETCH(bool, withTransport);
    QFETCH(bool, withFile);
    const QString source = m_pFolder->filePath("panel.cpz");
    if (withFile)
        QVERIFY(writeFile(source, "bytes"));
    // A protocol outside the wired pair, given either no interface or no file; it must refuse
    // before any progress box opens.
    PFileProtocol sender;
    if (withTransport)
        sender.setInterface(m_pClient);

    QVERIFY(!sender.sendFile(source));
    QCOMPARE(m_pPrompts->count("progress"), 0);
}

void TestFileTransfer::onlyCompleteTransferReplacesTarget_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<SenderEnd>("end");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("failure"); // what the caller is given to tell; empty: nothing

    const QByteArray whole = package();
    const QString cut = QStringLiteral("it arrived cut short");
    QTest::newRow("complete package") << whole << SenderEnd::Finishes << true << QString();
    // A plain panel file, not just a package, counts as complete once its XML is whole.
    QTest::newRow("complete panel file") << QByteArray("<?xml version=\"1.0\"?>\n<Panel><Control/></Panel>\n")
                                         << SenderEnd::Finishes << true << QString();
    QTest::newRow("cut package") << whole.left(whole.size() - 100) << SenderEnd::Finishes << false << cut;
    // 20 bytes stop inside the archive's member table.
    QTest::newRow("cut inside the member table") << whole.left(20) << SenderEnd::Finishes << false << cut;
    QTest::newRow("cut panel file") << QByteArray("<?xml version=\"1.0\"?>\n<Panel><Contr")
                                    << SenderEnd::Finishes << false << cut;
    QTest::newRow("cancelled during the transfer") << whole.left(4096) << SenderEnd::UserCancels << false << QString();
    // Cancelling refuses even a transfer that is already whole. A cancel gives no failure text,
    // because the user chose it.
    QTest::newRow("cancelled after all came") << whole << SenderEnd::UserCancels << false << QString();
    QTest::newRow("nothing sent") << QByteArray() << SenderEnd::Finishes << false
                                  << QStringLiteral("the sender sent nothing.");
}

void TestFileTransfer::onlyCompleteTransferReplacesTarget()
{
    QFETCH(QByteArray, sent);
    QFETCH(SenderEnd, end);
    QFETCH(bool, replaced);
    QFETCH(QString, failure);
    QVERIFY(writeFile(m_target, "previous package"));
    QVERIFY(m_pServer->open());
    // The incomplete-file warning is expected only when the peer finished and some bytes came;
    // cancels and empty sends do not log it.
    if (!replaced && end == SenderEnd::Finishes && !sent.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Received file is incomplete"));

    QCOMPARE(receiveFromPeer(sent, end), replaced);

    const QString told = m_pReceiver->receiveFailure();
    // This line checks for emptiness because the next one cannot: every text starts with the empty
    // string.
    QCOMPARE(told.isEmpty(), failure.isEmpty());
    QVERIFY2(told.startsWith(failure), qPrintable(told));
    // On any refusal the earlier content stays, and the temporary and ".old" files are both gone.
    QCOMPARE(readFile(m_target), replaced ? sent : QByteArray("previous package"));
    QVERIFY(!QFile::exists(m_target + "t"));
    QVERIFY(!QFile::exists(m_target + ".old"));
    // Each receive opens exactly one receive dialog, whatever its end.
    QCOMPARE(m_pModel->receiveDialogCount, 1);
}

void TestFileTransfer::failedWriteKeepsTarget_data()
{
    QTest::addColumn<bool>("diskFull");

    QTest::newRow("larger than allowed") << false;
#ifdef Q_OS_LINUX
    QTest::newRow("disk takes no more") << true;
#endif
}

void TestFileTransfer::failedWriteKeepsTarget()
{
    QFETCH(bool, diskFull);
    QVERIFY(writeFile(m_target, "previous package"));
    QVERIFY(m_pServer->open());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Receiving failed"));
    bool received = true;
    if (!diskFull) {
        // The limit of 1000 bytes falls below the 3000 sent, so the receive must stop partway.
        m_pReceiver->setMaximumReceiveBytes(1000);
        received = receiveFromPeer(patterned(3000), SenderEnd::Finishes);
    }
#ifdef Q_OS_LINUX
    if (diskFull) {
        // The file system refuses writes beyond a size, as a full disk would.
        rlimit previous {};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &previous) == 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = 2000;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        received = receiveFromPeer(patterned(3000), SenderEnd::Finishes);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
#endif

    QVERIFY(!received);
    QCOMPARE(readFile(m_target), QByteArray("previous package"));
    QVERIFY(!QFile::exists(m_target + "t"));
}

void TestFileTransfer::failedReplacementKeepsTarget()
{
    QVERIFY(writeFile(m_target, "previous package"));
    // Where the previous package would step aside stands a folder that
    // cannot be removed.
    QVERIFY(QDir().mkpath(m_target + ".old"));
    QVERIFY(writeFile(m_target + ".old/keep", "x"));
    QVERIFY(m_pServer->open());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot move aside"));

    // Replacing the target needs it moved aside to ".old", which the folder there blocks.
    QVERIFY(!receiveFromPeer(package(), SenderEnd::Finishes));

    QCOMPARE(readFile(m_target), QByteArray("previous package"));
    QVERIFY(!QFile::exists(m_target + "t"));
}

void TestFileTransfer::receivingNeedsTransportModelAndFolder_data()
{
    QTest::addColumn<bool>("withTransport");
    QTest::addColumn<bool>("withModel");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");

    // Missing transport and missing model give the same reason; a missing folder names the folder,
    // and the system's reason follows.
    QTest::newRow("no transport") << false << true << QString() << "Interface or Model is null.";
    QTest::newRow("no model") << true << false << QString() << "Interface or Model is null.";
    QTest::newRow("no folder") << true << true << "/nonexistent/receive/download.cpn"
                               << "Cannot open file at `/nonexistent/receive` because ";
}

void TestFileTransfer::receivingNeedsTransportModelAndFolder()
{
    QFETCH(bool, withTransport);
    QFETCH(bool, withModel);
    QFETCH(QString, target);
    QFETCH(QString, reason);
    PFileProtocol receiver;
    if (withTransport)
        receiver.setInterface(m_pServer);
    if (withModel)
        receiver.setModel(m_pModel);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Receive Mode Failure: "));

    // An empty target column means the valid target in the test folder.
    QVERIFY(!receiver.receiveFile(target.isEmpty() ? m_target : target));

    // A failed setup opens no receive dialog and shows one message prompt, whose text starts with
    // the reason and ends with the advice.
    QCOMPARE(m_pModel->receiveDialogCount, 0);
    QCOMPARE(m_pPrompts->count("message"), 1);
    const QString text = m_pPrompts->shown.first().text;
    QVERIFY2(text.startsWith("Receive Mode Failure: " + reason), qPrintable(text));
    QVERIFY(text.endsWith("\n\nTry both re-installing and running this application with Administrator priveleges."));
}

void TestFileTransfer::dataOutsideAReceiveIsDropped()
{
    // With no receive under way, incoming data is refused. swapFile also refuses, because neither
    // file exists, and it makes no target.
    QVERIFY(!m_pReceiver->onDataReceived("stray", QString()));
    QVERIFY(!m_pReceiver->swapFile(m_target, m_target + "t"));
    QVERIFY(!QFile::exists(m_target));
}

SRA_TEST_MAIN(TestFileTransfer)
#include "tst_filetransfer.moc"
