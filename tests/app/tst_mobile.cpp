/*
 * Tests for sending the open panel's file to a mobile device over TCP, and for receive mode, which
 * listens for a package, stores it in the designs folder and opens it. Each test builds a
 * MobileModel (the model wired to a screen bridge, in a temporary folder) and, where a send is
 * tried, a CanvasRows whose rows feed the setup-button rule. A ScriptedPrompts records every box
 * shown and answers address prompts from its queue. Fake TCP peers on loopback stand in for the
 * phone and the processors. The transfer port, and for sends the stall limit, are set on the model
 * before it sends or receives.
 */
#include "FakeTcpPeer.h"
#include "LoopbackPorts.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "ReceiveModeSender.h"
#include "ScreenBridge.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TwoProcessorPanel.h"
#include "UArchiveWriter.h"
#include "VModeManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTimer>

using sra::test::FakeTcpPeer;
using sra::test::ScriptedPrompts;
using sra::test::TwoProcessorPanel;

namespace {

// Rows that make a send allowed whatever control the panel holds: with the tool bar in the top
// row, hasSetupButton is true even for a panel whose only control is "Spare".
const QString defaultTopRow = QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml");
const QString defaultBottomRow = QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml");
// Compared whole, line breaks included, against the warning a refused send shows.
const QString noSetupButtonText = QStringLiteral(
    "The Canvas does not include a toolbar and a\nSetup Button was not found in any of the panels.\nThe project "
    "must contain a Setup Button, or else\ndownloading a control panel will not be possible.");

// Yields an empty array when the file cannot be opened, so a missing file never equals a non-empty
// package.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the designs folder where the model reads it. QSettings stores it outside the test, so
// every test that receives, or asks for the receive folder, sets it first rather than relying on
// an earlier value.
void setDesignsFolder(const QString& folder)
{
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1")).setValue("Path/Designs", folder);
}

// The desktop screen's rows, as the QML canvas names them.
class CanvasRows : public QObject
{
public:
    // The rows are set as dynamic properties before the object is registered as the canvas, so the
    // setup-button rule sees both from the start.
    CanvasRows(const QString& topRow, const QString& bottomRow)
    {
        setProperty("topRow", topRow);
        setProperty("bottomRow", bottomRow);
        VModeManager::instance()->setCanvasObject(this);
    }
    // Clears the registration so that no later test finds a canvas object that is already
    // destroyed.
    ~CanvasRows() override { VModeManager::instance()->setCanvasObject(nullptr); }
};

// Members are built in declaration order: screen comes before bridge, which binds to
// screen.bridge(), and both come before model, which is handed the bridge in the constructor.
struct MobileModel
{
    // The QML interface is set before initModel, so the model has its bridge from initialisation
    // on.
    MobileModel()
    {
        model.setQmlInterface(&bridge);
        model.initModel();
    }
    // Taking the model offline first closes the processors' connections that a received and opened
    // package made, before the members go.
    ~MobileModel() { model.setOnline(false); }

    bool openPanel(const QByteArray& text)
    {
        path = folder.filePath(QStringLiteral("panel.cpf"));
        if (!sra::test::writeFile(path, text))
            return false;
        // The path is kept so a test can overwrite the file after opening it; a send takes what is
        // on disk.
        return model.openFile(path) && model.showSceneAt(0);
    }

    HChassis* device(const QString& label) const { return sra::test::findDevice(model, label); }
    // The lamp as the connection-indicator buttons show it.
    static QString lamp() { return MModelServices::connectionIndicator(); }

    QTemporaryDir folder;
    QString path;
    sra::test::ScreenBridge screen;
    MQmlInterface& bridge = screen.bridge();
    MModel model;
    // The peer that receive-mode tests use as the phone pushing a package to the model's receive
    // server.
    FakeTcpPeer sender;
};

// How a send to the mobile device ends.
enum class SendEnd { Refused, ReceiverLeaves, ReceiverTakesNothing, UserAborts };

// Until the progress box has stood still for a while: the receiver takes
// nothing and the socket's buffers are full.
bool waitUntilProgressStandsStill(const ScriptedPrompts& prompts)
{
    // The number of progress values must be non-zero and unchanged for 20 polls in a row. For
    // example, counts 0,0,3,3,3,… give stillPolls 0,0,0,1,2,… because a zero count never counts as
    // still, so the wait cannot end before the first progress value. The result is false after 30
    // s.
    qsizetype last = -1;
    int stillPolls = 0;
    return QTest::qWaitFor(
        [&] {
            const qsizetype now = prompts.progressValues.size();
            stillPolls = now > 0 && now == last ? stillPolls + 1 : 0;
            last = now;
            return stillPolls >= 20;
        },
        30000);
}

} // namespace

// Lets SendEnd be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(SendEnd)

// Sending the open package to a mobile device, and receive mode, which
// takes a package from one.
class TestMobile : public QObject
{
    Q_OBJECT

private slots:
    void setupButtonRule_data();
    void setupButtonRule();
    void closedPortIsReportedAndAddressKept();
    void sendFailureIsToldOnce_data();
    void sendFailureIsToldOnce();
    void packageArrivesUnchanged_data();
    void packageArrivesUnchanged();
    void receivedPackageIsStoredOpenedAndOnline();
    void cancelledReceiveKeepsThePreviousPackage_data();
    void cancelledReceiveKeepsThePreviousPackage();
    void failedReceiveWhileOnlineLeavesTheProjectLive_data();
    void failedReceiveWhileOnlineLeavesTheProjectLive();
    void takenReceivePortIsTold();
    void receivedFileOrDemo_data();
    void receivedFileOrDemo();
    void receiveFolderIsAPlainFolder_data();
    void receiveFolderIsAPlainFolder();
};

void TestMobile::setupButtonRule_data()
{
    QTest::addColumn<QString>("topRow");
    QTest::addColumn<QString>("bottomRow");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("allowed");
    // A "?" row is simply not the tool bar's QML file. The last row uses a different tool bar path
    // and a lowercase control name, and expects neither to count.
    QTest::newRow("tool bar on top") << defaultTopRow << defaultBottomRow << "Spare" << true;
    QTest::newRow("no tool bar, no button") << "?" << defaultBottomRow << "Spare" << false;
    QTest::newRow("settings button") << "?" << "?" << "SettingsButton" << true;
    QTest::newRow("tool bar below") << "?" << "qrc:/qml/objects/QmlToolBarObject.qml" << "Spare" << true;
    QTest::newRow("case counts") << "qrc:/toolbar.qml" << "?" << "settingsbutton" << false;
}

// An allowed send goes on to ask for the address (refused here); a refused
// one says why and asks nothing.
void TestMobile::setupButtonRule()
{
    QFETCH(QString, topRow);
    QFETCH(QString, bottomRow);
    QFETCH(QString, control);
    QFETCH(bool, allowed);
    ScriptedPrompts prompts;
    MobileModel mobile;
    CanvasRows rows(topRow, bottomRow);
    // A two-processor panel whose control carries the row's name.
    QVERIFY(mobile.openPanel(TwoProcessorPanel().text(control)));

    QCOMPARE(mobile.model.hasSetupButton(), allowed);
    // The send fails both ways: after the warning, or when the address prompt finds no queued
    // address.
    QVERIFY(!mobile.model.sendToMobileDevice());

    // Exactly one box: an allowed send stops at the address prompt, and a refused one never
    // reaches it.
    QCOMPARE(prompts.shown.size(), 1);
    if (allowed) {
        QCOMPARE(prompts.shown.at(0).kind, QStringLiteral("address"));
        // With no address confirmed yet, the prompt offers the model's default.
        QCOMPARE(prompts.shown.at(0).text, QStringLiteral("192.168.0.1"));
    } else {
        QCOMPARE(prompts.shown.at(0).kind, QStringLiteral("warning"));
        QCOMPARE(prompts.shown.at(0).title, QStringLiteral("Error: "));
        QCOMPARE(prompts.shown.at(0).text, noSetupButtonText);
    }
}

void TestMobile::closedPortIsReportedAndAddressKept()
{
    ScriptedPrompts prompts;
    MobileModel mobile;
    CanvasRows rows(defaultTopRow, defaultBottomRow);
    QVERIFY(mobile.openPanel(TwoProcessorPanel().text()));
    // A loopback port nothing listens on, so the connection is refused.
    mobile.model.setTransferPort(sra::test::closedLoopbackPort());
    // Answers the address prompt of the first send only; the queue is empty for the second.
    prompts.addresses.enqueue(QHostAddress(QStringLiteral("127.0.0.1")));

    QVERIFY(!mobile.model.sendToMobileDevice());

    QCOMPARE(prompts.count("warning"), 1);
    const ScriptedPrompts::Shown& warning = prompts.shown.last();
    QCOMPARE(warning.title, QStringLiteral("Connection"));
    // Only the start is fixed, since the socket's error text follows.
    QVERIFY2(warning.text.startsWith(QStringLiteral("Could not connect to: 127.0.0.1\n\n")), qPrintable(warning.text));
    // The refusal comes while the send waits for its connection, under a
    // progress box that the failure closes.
    QCOMPARE(prompts.openProgressCount(), 0);
    // The next send offers the address confirmed last.
    QCOMPARE(mobile.model.mobileAddress(), QHostAddress(QStringLiteral("127.0.0.1")));
    // The second send finds no queued address, so it stops at the prompt, which shows the address
    // the first send confirmed.
    QVERIFY(!mobile.model.sendToMobileDevice());
    QCOMPARE(prompts.shown.last().kind, QStringLiteral("address"));
    QCOMPARE(prompts.shown.last().text, QStringLiteral("127.0.0.1"));
}

void TestMobile::sendFailureIsToldOnce_data()
{
    QTest::addColumn<SendEnd>("end");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The start shared by every failure after a connection was made; a refused connection has its
    // own title and text.
    const QString notSent = QStringLiteral("The package was not sent to 127.0.0.1.\n\n");
    QTest::newRow("refused") << SendEnd::Refused << "Connection"
                             << "Could not connect to: 127.0.0.1\n\nConnection refused";
    QTest::newRow("receiver leaves") << SendEnd::ReceiverLeaves << "Send to Mobile Device"
                                     << notSent + "The connection was closed";
    QTest::newRow("receiver takes nothing") << SendEnd::ReceiverTakesNothing << "Send to Mobile Device"
                                            << notSent + "The mobile device took no data for 0.3 seconds.";
    QTest::newRow("user aborts while the receiver takes nothing")
        << SendEnd::UserAborts << "Send to Mobile Device" << notSent + "Sending was aborted.";
}

// Whatever stops a send, the user is told once, with the address and the
// reason, and the receiver sees the connection end without the whole file.
void TestMobile::sendFailureIsToldOnce()
{
    QFETCH(SendEnd, end);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ScriptedPrompts prompts;
    MobileModel mobile;
    CanvasRows rows(defaultTopRow, defaultBottomRow);
    QVERIFY(mobile.openPanel(TwoProcessorPanel().text()));
    // The file on disk is what goes: here one far larger than the sockets'
    // buffers, so that a receiver that takes nothing holds the send up.
    const QByteArray package(32 * 1024 * 1024, '\r');
    QVERIFY(sra::test::writeFile(mobile.path, package));
    FakeTcpPeer phone;
    QVERIFY(phone.listen());
    // Only the refused case points at a closed port; every other case connects to the fake phone.
    mobile.model.setTransferPort(end == SendEnd::Refused ? sra::test::closedLoopbackPort() : phone.port());
    // Outside the stall row, the limit is set to ten minutes, so that stalls in the other rows
    // never end the send.
    mobile.model.setTransferStallLimitMs(end == SendEnd::ReceiverTakesNothing ? 300 : 600000);
    if (end == SendEnd::ReceiverLeaves)
        connect(&phone, &FakeTcpPeer::messageReceived, &phone, &FakeTcpPeer::disconnectPeer);
    if (end == SendEnd::ReceiverTakesNothing || end == SendEnd::UserAborts)
        phone.stopReading();
    if (end == SendEnd::UserAborts) {
        // Runs once the event loop turns during sendToMobileDevice. It waits for the progress to
        // stand still, then cancels the box, as a user would.
        QTimer::singleShot(0, this, [&prompts] {
            QVERIFY(waitUntilProgressStandsStill(prompts));
            QVERIFY(prompts.cancelProgress());
        });
    }
    prompts.addresses.enqueue(QHostAddress(QStringLiteral("127.0.0.1")));

    QVERIFY(!mobile.model.sendToMobileDevice());

    // One warning and no success message, whatever the ending.
    QCOMPARE(prompts.count("warning"), 1);
    QCOMPARE(prompts.count("message"), 0);
    QCOMPARE(prompts.shown.last().title, title);
    QVERIFY2(prompts.shown.last().text.startsWith(text), qPrintable(prompts.shown.last().text));
    QCOMPARE(prompts.openProgressCount(), 0);
    if (end != SendEnd::Refused) {
        // The phone reads again so that it drains what was buffered and sees the close. Having
        // received less than the package shows the send ended early.
        phone.resumeReading();
        QVERIFY(phone.waitForDisconnected());
        QVERIFY(phone.received().size() < package.size());
    }
}

void TestMobile::packageArrivesUnchanged_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<qint64>>("progress");
    // An empty progress list means the values are not checked for that row.
    QTest::newRow("one chunk") << 0 << QList<qint64>();
    // The package is 10000 bytes sent in 4096-byte chunks: 4096, then 8192, then the 1808-byte
    // remainder brings it to 10000.
    QTest::newRow("three chunks") << 10000 << QList<qint64> { 4096, 8192, 10000 };
    QTest::newRow("many chunks") << 3 * 1024 * 1024 << QList<qint64>();
}

void TestMobile::packageArrivesUnchanged()
{
    QFETCH(int, size);
    QFETCH(QList<qint64>, progress);
    ScriptedPrompts prompts;
    MobileModel mobile;
    CanvasRows rows(defaultTopRow, defaultBottomRow);
    const QByteArray package = TwoProcessorPanel().text(QStringLiteral("Spare"), size);
    QVERIFY(mobile.openPanel(package));
    FakeTcpPeer phone;
    QVERIFY(phone.listen());
    mobile.model.setTransferPort(phone.port());
    prompts.addresses.enqueue(QHostAddress(QStringLiteral("127.0.0.1")));

    QVERIFY(mobile.model.sendToMobileDevice());

    // All bytes first, then the close that ends the transfer.
    QVERIFY(phone.waitForReceived(int(package.size())));
    QVERIFY(phone.waitForDisconnected());
    // Byte for byte the panel text that was opened.
    QCOMPARE(phone.received(), package);
    QCOMPARE(prompts.count("warning"), 0);
    QCOMPARE(prompts.count("message"), 0);
    if (!progress.isEmpty())
        QCOMPARE(prompts.progressValues, progress);
    QCOMPARE(prompts.openProgressCount(), 0);
}

void TestMobile::receivedPackageIsStoredOpenedAndOnline()
{
    TwoProcessorPanel processors;
    // The processors listen so that the package, once opened, can go online to them.
    QVERIFY(processors.listen());
    const QByteArray package = processors.text();
    MobileModel mobile;
    const QString designs = mobile.folder.filePath(QStringLiteral("Designs"));
    setDesignsFolder(designs);
    // Port 0 lets the system pick a free port; the helper sends once receive mode listens.
    mobile.model.setTransferPort(0);
    sra::test::sendWhenReceiveModeListens(mobile.model, mobile.sender, package);

    QVERIFY(mobile.model.runReceiveMode());

    // Stored as download.cpn in a Designs folder that did not exist before the receive.
    QCOMPARE(readFile(designs + QStringLiteral("/download.cpn")), package);
    // The receive server is gone once receive mode ends.
    QVERIFY(!mobile.model.receiveServer());
    QVERIFY(!mobile.model.isReceiveModeRunning());
    QVERIFY(mobile.model.isOnline());
    QVERIFY(mobile.device(QStringLiteral("Stage DSP")));
    // Opening the received package took the model online, and each processor accepted a
    // connection.
    QVERIFY(processors.stage.peer().waitForAccepted(1));
    QVERIFY(processors.hall.peer().waitForAccepted(1));
}

void TestMobile::cancelledReceiveKeepsThePreviousPackage_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("before any byte") << QByteArray();
    // A partial package, so the cancel comes after bytes have arrived.
    QTest::newRow("during the transfer") << QByteArray("<?xml version=\"1.0\"?><Panel><Scenes>");
}

void TestMobile::cancelledReceiveKeepsThePreviousPackage()
{
    QFETCH(QByteArray, sent);
    MobileModel mobile;
    const QString designs = mobile.folder.path();
    setDesignsFolder(designs);
    const QString stored = designs + QStringLiteral("/download.cpn");
    const QByteArray previous = TwoProcessorPanel().text();
    QVERIFY(sra::test::writeFile(stored, previous));
    mobile.model.setTransferPort(0);
    sra::test::sendWhenReceiveModeListens(mobile.model, mobile.sender, sent,
                                          [&mobile] { emit mobile.bridge.receiveDialogCanceled(); });

    QVERIFY(!mobile.model.runReceiveMode());

    // The earlier package is neither overwritten nor removed.
    QCOMPARE(readFile(stored), previous);
    // No file named as the stored one with a trailing "t" is left behind either.
    QVERIFY(!QFile::exists(stored + "t"));
    QVERIFY(!mobile.model.isOnline());
    // Nothing was opened, so no device from the package exists.
    QVERIFY(!mobile.device(QStringLiteral("Stage DSP")));
    QVERIFY(!mobile.model.receiveServer());
}

void TestMobile::failedReceiveWhileOnlineLeavesTheProjectLive_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("told"); // the box's text begins so; empty: no box

    // An archive holding only a design member, so the package has no .cpf.
    UArchiveWriter designOnly;
    designOnly.addMember(QStringLiteral("/Hall.mvt"), QByteArray("<?xml version=\"1.0\"?><Project/>"));
    QTest::newRow("a package cut short")
        << QByteArray("<?xml version=\"1.0\"?><Panel><Scenes>") << false
        << "No control panel was received: it arrived cut short";
    QTest::newRow("a package without panel") << designOnly.toByteArray() << false
                                             << "The package holds no panel file (.cpf): ";
    QTest::newRow("a sender that sends nothing") << QByteArray() << false
                                                 << "No control panel was received: the sender sent nothing.";
    // A cancel shows no box: the told column is empty.
    QTest::newRow("cancelled by the user") << QByteArray("<?xml version=\"1.0\"?><Panel>") << true << QString();
}

// A receive that brings nothing to open, while the open project is online,
// is told once and leaves the project as it was: still online, polled again,
// its lamp and the window's Go Online mark unchanged.
void TestMobile::failedReceiveWhileOnlineLeavesTheProjectLive()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, cancelled);
    QFETCH(QString, told);
    TwoProcessorPanel processors;
    processors.stage.setSubscriptionsSupported(true);
    processors.hall.setSubscriptionsSupported(true);
    QVERIFY(processors.listen());
    MobileModel mobile;
    QVERIFY(mobile.openPanel(processors.text()));
    mobile.model.setOnline(true);
    mobile.model.rebuildConnections();
    // Waits for the green lamp, so the test starts from a project whose devices are all connected.
    QTRY_VERIFY_WITH_TIMEOUT(mobile.lamp().endsWith(QStringLiteral("/indicator_grn.png")), 10000);
    const QString lampBefore = mobile.lamp();
    setDesignsFolder(mobile.folder.filePath(QStringLiteral("Designs")));
    mobile.model.setTransferPort(0);
    ScriptedPrompts prompts;
    // Made after going online, so it counts only changes during the receive.
    QSignalSpy onlineChanges(&mobile.model, &MModel::onlineChanged);
    // Left empty when the row is not cancelled, so the helper cancels nothing.
    std::function<void()> cancel;
    if (cancelled)
        cancel = [&mobile] { emit mobile.bridge.receiveDialogCanceled(); };
    sra::test::sendWhenReceiveModeListens(mobile.model, mobile.sender, sent, cancel);

    QVERIFY(!mobile.model.runReceiveMode());

    QCOMPARE(prompts.shown.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QVERIFY2(prompts.shown.constFirst().text.startsWith(told), qPrintable(prompts.shown.constFirst().text));
    QVERIFY(mobile.model.isOnline());
    // The project was never taken offline and online again during the receive.
    QCOMPARE(onlineChanges.size(), 0);
    QVERIFY(mobile.device(QStringLiteral("Stage DSP")));
    QVERIFY(mobile.model.isPolling());
    // Polling goes on: one more tick comes, and the lamp returns to its earlier value.
    QSignalSpy pollingTicks(mobile.model.pollingTimer(), &QTimer::timeout);
    QVERIFY(pollingTicks.wait());
    QTRY_COMPARE_WITH_TIMEOUT(mobile.lamp(), lampBefore, 10000);
}

// A port another program holds lets no phone reach the receive: the user
// is told so, once.
void TestMobile::takenReceivePortIsTold()
{
    QTcpServer holder;
    // Takes a free loopback port, so the receive server cannot listen on the same one.
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    MobileModel mobile;
    setDesignsFolder(mobile.folder.path());
    mobile.model.setTransferPort(holder.serverPort());
    ScriptedPrompts prompts;

    QVERIFY(!mobile.model.runReceiveMode());

    QCOMPARE(prompts.shown.size(), 1);
    // The one box names the port that could not be taken.
    QVERIFY2(prompts.shown.constFirst().text.contains(QString::number(holder.serverPort())),
             qPrintable(prompts.shown.constFirst().text));
    QVERIFY(!mobile.model.receiveServer());
}

void TestMobile::receivedFileOrDemo_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("opened");
    QTest::newRow("package") << QStringList { "download.cpn" } << "download.cpn";
    QTest::newRow("panel file") << QStringList { "download.cpf" } << "download.cpf";
    QTest::newRow("both") << QStringList { "download.cpf", "download.cpn" } << "download.cpn";
    // With neither file present, the built-in demo resource is opened instead.
    QTest::newRow("neither") << QStringList() << ":/data/Sonmara/Demo.cpz";
}

void TestMobile::receivedFileOrDemo()
{
    QFETCH(QStringList, present);
    QFETCH(QString, opened);
    QTemporaryDir root;
    // The folder does not exist yet: only a receive makes it.
    const QString designs = root.filePath(QStringLiteral("Designs"));
    setDesignsFolder(designs);
    MModel model;
    // With false, the path is only computed and the folder is not made; with true, the folder is
    // created.
    QCOMPARE(model.receiveFolderPaths(false), designs + QStringLiteral("/download.cpn"));
    QVERIFY(!QDir(designs).exists());
    QCOMPARE(model.receiveFolderPaths(true), designs + QStringLiteral("/download.cpn"));
    QVERIFY(QDir(designs).exists());
    for (const QString& name : present)
        QVERIFY(sra::test::writeFile(designs + QLatin1Char('/') + name, "x"));

    // A resource path is compared as it stands; any other name is taken under the designs folder.
    const QString expected = opened.startsWith(QLatin1Char(':')) ? opened : designs + QLatin1Char('/') + opened;
    QCOMPARE(model.openReceivedOrDemo(), expected);
}

void TestMobile::receiveFolderIsAPlainFolder_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    // A folder value is relative to the temporary working folder.
    QTest::newRow("unset") << "" << "";
    QTest::newRow("relative") << "Designs" << "/Designs";
    QTest::newRow("starting with a colon") << ":designs" << "/:designs";
}

// The setting names a folder of the disk, below the working folder when it
// is relative, even when it starts like one of the program's resources.
void TestMobile::receiveFolderIsAPlainFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    // Restores the working folder however the test leaves the function, including a failing
    // check's early return.
    const auto restore = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    setDesignsFolder(setting);
    MModel model;

    const QString expected = working.path() + folder;
    QCOMPARE(model.receiveFolderPaths(true), expected + QStringLiteral("/download.cpn"));
    // The folder is really created on disk.
    QVERIFY(QFileInfo(expected).isDir());
}

SRA_TEST_MAIN(TestMobile)
#include "tst_mobile.moc"
