#include "CComposite.h"
#include "HRoot.h"
#include "HallPackage.h"
#include "MPageNavigator.h"
#include "MProjectSession.h"
#include "MSession.h"
#include "MShellView.h"
#include "ScriptedPrompts.h"
#include "SkinnedModel.h"
#include "TestEnvironment.h"
#include "WarningLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSignalSpy>
#include <QTest>

using sra::test::HallPackage;

namespace {

// The window as the collaborators see it: a bridge whose properties are
// kept, a view item of a fixed size, no canvas and no window.
class RecordingView : public MShellView
{
public:
    RecordingView()
    {
        m_viewItem.setProperty("width", 282);
        m_viewItem.setProperty("height", 502);
    }

    bool hasBridge() const override { return true; }
    bool setViewProperty(const char* name, const QVariant& value) override
    {
        properties.insert(QByteArray(name), value);
        return true;
    }
    QVariant viewProperty(const char* name) const override { return properties.value(QByteArray(name)); }
    QObject* viewItem() const override { return &m_viewItem; }
    QObject* bridge() const override { return nullptr; }
    void showSceneNames(const QStringList& names) override { sceneNames = names; }
    CCanvas* canvas() const override { return nullptr; }
    QQmlContext* context() const override { return nullptr; }
    QWidget* mainWindow() const override { return nullptr; }

    QHash<QByteArray, QVariant> properties;
    QStringList sceneNames;

private:
    mutable QObject m_viewItem;
};

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(sra::test::TestEnvironment::current()->workFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The signals of the project session, in the order they came.
class SignalOrder
{
public:
    explicit SignalOrder(MProjectSession& projectSession)
    {
        QObject::connect(&projectSession, &MProjectSession::aboutToReplace, [this] { names << "aboutToReplace"; });
        QObject::connect(&projectSession, &MProjectSession::aboutToClose, [this] { names << "aboutToClose"; });
        QObject::connect(&projectSession, &MProjectSession::enableConnection, [this] { names << "enableConnection"; });
        QObject::connect(&projectSession, &MProjectSession::fileOpened, [this] { names << "fileOpened"; });
    }

    QStringList names;
};

} // namespace

// The project session opens and closes the session's project with a fake
// view and the model services of the layers below: no application model.
class TestProjectSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensIntoTheSession_data();
    void opensIntoTheSession();
    void refusedFileLeavesTheOpenProject_data();
    void refusedFileLeavesTheOpenProject();
    void closeEmptiesTheSession();

private:
    sra::test::ScriptedPrompts* m_pPrompts = nullptr;
    MSession* m_pSession = nullptr;
    RecordingView* m_pView = nullptr;
    sra::test::SkinnedModel* m_pServices = nullptr;
    MPageNavigator* m_pNavigator = nullptr;
    MProjectSession* m_pProjectSession = nullptr;
};

void TestProjectSession::init()
{
    m_pPrompts = new sra::test::ScriptedPrompts;
    m_pSession = new MSession;
    m_pSession->createRoots();
    m_pView = new RecordingView;
    m_pServices = new sra::test::SkinnedModel;
    m_pNavigator = new MPageNavigator(*m_pSession, *m_pView);
    m_pProjectSession = new MProjectSession(*m_pSession, *m_pNavigator, *m_pView, *m_pServices);
}

void TestProjectSession::cleanup()
{
    delete m_pProjectSession;
    delete m_pNavigator;
    delete m_pSession;
    delete m_pServices;
    delete m_pView;
    delete m_pPrompts;
}

void TestProjectSession::opensIntoTheSession_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withDesign");
    QTest::newRow("package") << QStringLiteral("Hall.cpz") << HallPackage::bytes() << true;
    QTest::newRow("bare panel file") << QStringLiteral("hall.cpf") << HallPackage::fixture(QStringLiteral("hall.cpf"))
                                     << false;
}

// A file that passes its check goes offline and closes what was open
// before anything of it is read, and fills the session: its panel shown
// at the first scene, its design read from a package, its path kept.
void TestProjectSession::opensIntoTheSession()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withDesign);
    const QString path = writeFile(name, bytes);
    const SignalOrder order(*m_pProjectSession);
    QSignalSpy opened(m_pProjectSession, &MProjectSession::fileOpened);

    QVERIFY(m_pProjectSession->replace(path));

    QCOMPARE(m_pPrompts->count("warning"), 0);
    QCOMPARE(order.names,
             QStringList({ "aboutToReplace", "aboutToClose", "enableConnection", "fileOpened" }));
    QCOMPARE(opened.constFirst().constFirst().toString(), path);
    QCOMPARE(m_pSession->panelPath(), path);
    QVERIFY(!m_pSession->isModified());
    QCOMPARE(m_pSession->panelRoot()->name(), QFileInfo(path).fileName());
    QCOMPARE(m_pSession->designPath().isEmpty(), !withDesign);
    QCOMPARE(m_pSession->hasBoundControl(), withDesign);
    QVERIFY(m_pNavigator->currentPanel());
    QCOMPARE(m_pView->sceneNames.size(), m_pSession->panelRoot()->childCount());
    QCOMPARE(m_pView->properties.value("sceneTitle").toString(), m_pView->sceneNames.value(0));
}

void TestProjectSession::refusedFileLeavesTheOpenProject_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no XML") << QByteArray("panel of the hall\n");
    QTest::newRow("broken XML") << HallPackage::fixture(QStringLiteral("hall.cpf")).left(600);
}

// A file refused by its check is told once and sends nothing out: the
// devices stay online, the open project stays as it was.
void TestProjectSession::refusedFileLeavesTheOpenProject()
{
    QFETCH(QByteArray, bytes);
    const QString good = writeFile(QStringLiteral("Hall.cpz"), HallPackage::bytes());
    QVERIFY(m_pProjectSession->replace(good));
    const CControl* pShown = m_pNavigator->currentPanel();
    const int scenes = m_pSession->panelRoot()->childCount();
    const QString bad = writeFile(QStringLiteral("bad.cpf"), bytes);
    const SignalOrder order(*m_pProjectSession);

    {
        const sra::test::WarningLog log;
        QVERIFY(!m_pProjectSession->replace(bad));
    }

    QCOMPARE(m_pPrompts->count("warning"), 1);
    QVERIFY(m_pPrompts->shown.constLast().text.contains(QDir::toNativeSeparators(bad)));
    QCOMPARE(order.names, QStringList());
    QCOMPARE(m_pSession->panelPath(), good);
    QCOMPARE(m_pNavigator->currentPanel(), pShown);
    QCOMPARE(m_pSession->panelRoot()->childCount(), scenes);
    QVERIFY(m_pSession->hasBoundControl());
}

// Closing lets go of all the session holds and tells what was built on it
// first; the screens show no file.
void TestProjectSession::closeEmptiesTheSession()
{
    QVERIFY(m_pProjectSession->replace(writeFile(QStringLiteral("Hall.cpz"), HallPackage::bytes())));
    QSignalSpy closing(m_pProjectSession, &MProjectSession::aboutToClose);
    QSignalSpy selection(m_pProjectSession, &MProjectSession::selectState);

    m_pProjectSession->close();

    QCOMPARE(closing.size(), 1);
    QCOMPARE(selection.size(), 1);
    QCOMPARE(m_pSession->panelRoot()->childCount(), 0);
    QVERIFY(m_pSession->panelPath().isEmpty());
    QVERIFY(!m_pSession->hasBoundControl());
    QVERIFY(!m_pNavigator->currentPanel());
    QCOMPARE(m_pView->properties.value("pageCount").toInt(), 1);
    QCOMPARE(m_pView->properties.value("sceneTitle").toString(), QString());
    QVERIFY(m_pView->sceneNames.isEmpty());
}

SRA_TEST_MAIN(TestProjectSession)
#include "tst_projectsession.moc"
