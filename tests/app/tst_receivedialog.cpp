/*
 * Checks the model's receive box while a file is being received. `init` builds a temporary folder,
 * a bridge, a model, a server on a port the system picks, and a protocol wired to the server and
 * model. `cleanup` deletes them all again. Each test queues its steps on a zero-delay timer, so
 * they run inside the event loop that `receiveFile` spins while it waits. In those steps a
 * `FakeTcpPeer` connects to the server's port, and the test checks the box and the target file.
 */
#include "FakeTcpPeer.h"
#include "ITcpServer.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "PFileProtocol.h"
#include "TestEnvironment.h"
#include "VModeManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using sra::test::FakeTcpPeer;

namespace {

// Finds the box by scanning top-level widgets for a visible `QMessageBox` with this exact title.
// Returns null when there is none, so tests can check both that it shows and that it has closed.
QMessageBox* visibleReceiveBox()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        auto* pBox = qobject_cast<QMessageBox*>(pWidget);
        if (pBox && pBox->isVisible() && pBox->windowTitle() == "Receive Control Panel...")
            return pBox;
    }
    return nullptr;
}

// A file that cannot be opened reads as an empty array, so a missing target fails a comparison
// against real contents instead of crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The model's receive box: shown while receive mode waits for a sender,
// closed when the sender has gone or the user cancelled.
class TestReceiveDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void waitsWithTheBoxUntilTheSenderHasGone();
    void cancelEndsTheWaitAndKeepsThePreviousFile();
    void withoutModeManagerNothingIsShown();

private:
    // Owned by the test and deleted in `cleanup`; `m_target` lives inside it.
    QTemporaryDir* m_pFolder = nullptr;
    MQmlInterface* m_pBridge = nullptr;
    MModel* m_pModel = nullptr;
    ITcpServer* m_pServer = nullptr;
    PFileProtocol* m_pProtocol = nullptr;
    QString m_target;
};

// The protocol is set on the server before `open()`, and port 0 lets the system choose a free
// port, which the tests read back through `serverPort()`.
void TestReceiveDialog::init()
{
    m_pFolder = new QTemporaryDir;
    m_target = m_pFolder->filePath("download.cpn");
    m_pBridge = new MQmlInterface;
    m_pModel = new MModel;
    m_pModel->setQmlInterface(m_pBridge);
    m_pServer = new ITcpServer;
    m_pProtocol = new PFileProtocol;
    m_pProtocol->setCompletenessCheck({});
    m_pServer->setProtocol(m_pProtocol);
    m_pServer->setPort(0);
    QVERIFY(m_pServer->open());
    m_pProtocol->setInterface(m_pServer);
    m_pProtocol->setModel(m_pModel);
}

// Deletes in the reverse order of creation, so the protocol goes before the server and model it
// was given.
void TestReceiveDialog::cleanup()
{
    delete m_pProtocol;
    delete m_pServer;
    delete m_pModel;
    delete m_pBridge;
    delete m_pFolder;
}

void TestReceiveDialog::waitsWithTheBoxUntilTheSenderHasGone()
{
    FakeTcpPeer sender;
    bool boxShownWhileWaiting = false;
    // The lambda captures by reference; that holds because `receiveFile` returns before `sender`
    // and the flag leave scope.
    QTimer::singleShot(0, this, [&] {
        boxShownWhileWaiting = visibleReceiveBox() != nullptr;
        if (sender.connectTo(m_pServer->serverPort()) && sender.write("received package"))
            sender.disconnectPeer();
    });

    // `receiveFile` blocks until the sender has gone; true means the data reached the target.
    QVERIFY(m_pProtocol->receiveFile(m_target));

    QVERIFY(boxShownWhileWaiting);
    QCOMPARE(readFile(m_target), QByteArray("received package"));
    QVERIFY(!visibleReceiveBox());
}

void TestReceiveDialog::cancelEndsTheWaitAndKeepsThePreviousFile()
{
    {
        QFile previous(m_target);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous package");
    }
    FakeTcpPeer sender;
    QTimer::singleShot(0, this, [&] {
        // The sender has begun, and stays; the user clicks Cancel.
        QVERIFY(sender.connectTo(m_pServer->serverPort()) && sender.write("part of a package"));
        // A non-empty target path plus "t" shows that receiving has started writing its temporary
        // file. Only then is Cancel clicked.
        QVERIFY(QTest::qWaitFor([&] { return QFile(m_target + "t").size() > 0; }, 10000));
        QMessageBox* pBox = visibleReceiveBox();
        QVERIFY(pBox);
        pBox->button(QMessageBox::Cancel)->click();
    });

    // After a cancel, `receiveFile` returns false, the earlier file is unchanged and the temporary
    // file is removed.
    QVERIFY(!m_pProtocol->receiveFile(m_target));

    QCOMPARE(readFile(m_target), QByteArray("previous package"));
    QVERIFY(!QFile::exists(m_target + "t"));
    QVERIFY(!visibleReceiveBox());
}

void TestReceiveDialog::withoutModeManagerNothingIsShown()
{
    // With the mode manager singleton deleted, neither a real protocol nor a null one may bring up
    // the box.
    delete VModeManager::instance();
    QVERIFY(!VModeManager::exists());

    m_pModel->showReceiveDialog(m_pProtocol, m_pServer);
    m_pModel->showReceiveDialog(nullptr, m_pServer);

    QVERIFY(!visibleReceiveBox());
}

SRA_TEST_MAIN(TestReceiveDialog)
#include "tst_receivedialog.moc"
