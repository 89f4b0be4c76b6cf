#include "FakeTcpPeer.h"
#include "LoopbackPorts.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TwoProcessorPanel.h"
#include "VModeManager.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using sra::test::FakeTcpPeer;
using sra::test::ScriptedPrompts;
using sra::test::TwoProcessorPanel;

namespace {

const QString defaultTopRow = QStringLiteral("qrc:/qml/objects/QmlToolBarObject.qml");
const QString defaultBottomRow = QStringLiteral("qrc:/qml/objects/QmlStatusBarObject.qml");
const QString noSetupButtonText = QStringLiteral(
    "The Canvas does not include a toolbar and a\nSetup Button was not found in any of the panels.\nThe project "
    "must contain a Setup Button, or else\ndownloading a control panel will not be possible.");

void setDesignsFolder(const QString& folder)
{
    QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1")).setValue("Path/Designs", folder);
}

// The desktop screen's rows, as the QML canvas names them.
class CanvasRows : public QObject
{
public:
    CanvasRows(const QString& topRow, const QString& bottomRow)
    {
        setProperty("topRow", topRow);
        setProperty("bottomRow", bottomRow);
        VModeManager::instance()->setCanvasObject(this);
    }
    ~CanvasRows() override { VModeManager::instance()->setCanvasObject(nullptr); }
};

struct MobileModel
{
    MobileModel()
    {
        bridge.setModel(&model);
        model.initModel();
    }
    ~MobileModel() { model.setOnline(false); }

    bool openPanel(const QByteArray& text)
    {
        path = folder.filePath(QStringLiteral("panel.cpf"));
        if (!sra::test::writeFile(path, text))
            return false;
        model.openPanelFile(path);
        return model.showSceneAt(0);
    }

    HChassis* device(const QString& label) const { return sra::test::findDevice(model, label); }

    // Once receive mode listens, a sender connects, writes the bytes and
    // then either finishes or waits until they are stored and the user
    // cancels.
    void sendWhenListening(QObject* pContext, const QByteArray& bytes, bool cancel)
    {
        QTimer::singleShot(0, pContext, [this, bytes, cancel] {
            ITcpServer* pServer = model.receiveServer();
            QVERIFY(pServer);
            QVERIFY(sender.connectTo(pServer->serverPort()));
            if (!bytes.isEmpty())
                QVERIFY(sender.write(bytes));
            if (!cancel) {
                sender.disconnectPeer();
                return;
            }
            const QString partial = model.receiveFolderPaths(false) + QLatin1Char('t');
            QVERIFY(QTest::qWaitFor([&] { return QFile(partial).size() == bytes.size(); }, 10000));
            emit bridge.receiveDialogCanceled();
        });
    }

    QTemporaryDir folder;
    QString path;
    MQmlInterface bridge;
    MModel model;
    FakeTcpPeer sender;
};

} // namespace

// Sending the open package to a mobile device, and receive mode, which
// takes a package from one.
class TestMobile : public QObject
{
    Q_OBJECT

private slots:
    void receivedFileOrDemo_data();
    void receivedFileOrDemo();
};

void TestMobile::receivedFileOrDemo_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("opened");
    QTest::newRow("package") << QStringList { "download.cpn" } << "download.cpn";
    QTest::newRow("panel file") << QStringList { "download.cpf" } << "download.cpf";
    QTest::newRow("both") << QStringList { "download.cpf", "download.cpn" } << "download.cpn";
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
    QCOMPARE(model.receiveFolderPaths(false), designs + QStringLiteral("/download.cpn"));
    QVERIFY(!QDir(designs).exists());
    QCOMPARE(model.receiveFolderPaths(true), designs + QStringLiteral("/download.cpn"));
    QVERIFY(QDir(designs).exists());
    for (const QString& name : present)
        QVERIFY(sra::test::writeFile(designs + QLatin1Char('/') + name, "x"));

    const QString expected = opened.startsWith(QLatin1Char(':')) ? opened : designs + QLatin1Char('/') + opened;
    QCOMPARE(model.openReceivedOrDemo(), expected);
}

SRA_TEST_MAIN(TestMobile)
#include "tst_mobile.moc"
