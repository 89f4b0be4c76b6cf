#include "MModel.h"
#include "MQmlInterface.h"
#include "TestEnvironment.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "VQmlFrame.h"
#include "WDelegate.h"

#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

namespace {
QSettings proxyStore()
{
    return QSettings("com.TarvikDavuraverovi", "SonmaraRemote");
}

QSettings fullScreenStore()
{
    return QSettings("com.TarvikDarezodeviv", "SonmaraRemote");
}
} // namespace

class TestViewServices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlIdsAreConsecutive();
    void controlIdCounterWraps();
    void deletedSingletonComesBackFresh();
    void cancelModalWithoutModalObjectDoesNothing();
    void cancelModalSetsCancelOnHeldObject();
    void cancelModalAfterModalObjectWasDestroyed();
    void setObject_data();
    void setObject();
    void setupMenuSplitsAtEveryComma_data();
    void setupMenuSplitsAtEveryComma();
    void postCommandWithoutModelIsRefused();
    void postCommand_data();
    void postCommand();
    void exitApplicationQuitsOnceBackInTheEventLoop();
    void fullScreenStateDefaultsToTrue();
    void gwxProxyAddressRoundTrip();
    void clearingGwxProxyWritesTheClearedState();

private:
    VQmlFrame* m_pView = nullptr;
    MQmlInterface* m_pBridge = nullptr;
};

void TestViewServices::init()
{
    proxyStore().clear();
    m_pView = new VQmlFrame;
    m_pView->registerQmlTypes(false);
    m_pBridge = m_pView->bridge();
    QVERIFY(m_pBridge);
}

void TestViewServices::cleanup()
{
    delete m_pView;
    delete VModeManager::instance();
    delete WDelegate::instance();
}

void TestViewServices::controlIdsAreConsecutive()
{
    WDelegate* delegate = WDelegate::instance();
    const quint32 first = delegate->nextControlId();
    QCOMPARE(delegate->nextControlId(), first + 1);
    QCOMPARE(delegate->nextControlId(), first + 2);
}

void TestViewServices::controlIdCounterWraps()
{
    WDelegate* delegate = WDelegate::instance();
    delegate->setLastControlId(0xFFFFFFFEu);
    QCOMPARE(delegate->nextControlId(), 0xFFFFFFFFu);
    QCOMPARE(delegate->nextControlId(), 0u);
    QCOMPARE(delegate->nextControlId(), 1u);
}

void TestViewServices::deletedSingletonComesBackFresh()
{
    WDelegate::instance()->setScale(3.0f);
    delete WDelegate::instance();
    QVERIFY(!WDelegate::exists());
    QCOMPARE(WDelegate::instance()->scale(), 1.0f);

    QObject canvas;
    VModeManager::instance()->setCanvasObject(&canvas);
    delete VModeManager::instance();
    QVERIFY(!VModeManager::exists());
    QVERIFY(!VModeManager::instance()->canvasObject());

    UTesselator* first = UTesselator::instance();
    delete first;
    QVERIFY(!UTesselator::exists());
    QVERIFY(UTesselator::instance());
    delete UTesselator::instance();
}

void TestViewServices::cancelModalWithoutModalObjectDoesNothing()
{
    QObject canvas;
    VModeManager::instance()->setCanvasObject(&canvas);
    VModeManager::instance()->cancelModal();
    QVERIFY(!canvas.property("cancel").isValid());
}

void TestViewServices::cancelModalSetsCancelOnHeldObject()
{
    QObject popup;
    m_pBridge->setObject("ModalObject", &popup);
    VModeManager::instance()->cancelModal();
    QCOMPARE(popup.property("cancel").toBool(), true);
}

void TestViewServices::cancelModalAfterModalObjectWasDestroyed()
{
    auto* popup = new QObject;
    m_pBridge->setObject("ModalObject", popup);
    delete popup;
    QVERIFY(!VModeManager::instance()->modalObject());
    VModeManager::instance()->cancelModal();
}

void TestViewServices::setObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asView");
    QTest::addColumn<bool>("asCanvas");
    QTest::addColumn<bool>("asModal");
    QTest::newRow("QmlView") << "QmlView" << true << false << false;
    QTest::newRow("QmlCanvas") << "QmlCanvas" << false << true << false;
    QTest::newRow("ModalObject") << "ModalObject" << false << false << true;
    QTest::newRow("Connected") << "Connected" << false << false << false;
    QTest::newRow("other case") << "qmlview" << false << false << false;
}

void TestViewServices::setObject()
{
    QFETCH(QString, name);
    QFETCH(bool, asView);
    QFETCH(bool, asCanvas);
    QFETCH(bool, asModal);
    QObject object;
    m_pBridge->setObject(name, &object);
    QCOMPARE(m_pBridge->viewItem() == &object, asView);
    QCOMPARE(VModeManager::instance()->canvasObject() == &object, asCanvas);
    QCOMPARE(VModeManager::instance()->modalObject() == &object, asModal);
    if (asModal) {
        m_pBridge->setObject(name, nullptr);
        QVERIFY(!VModeManager::instance()->modalObject());
    }
}

void TestViewServices::setupMenuSplitsAtEveryComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("three") << "About...,Project...,Network..." << QStringList { "About...", "Project...", "Network..." };
    QTest::newRow("empty entry") << "a,,b" << QStringList { "a", "", "b" };
    QTest::newRow("blanks kept") << " a, b" << QStringList { " a", " b" };
    QTest::newRow("empty text") << "" << QStringList();
}

void TestViewServices::setupMenuSplitsAtEveryComma()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    m_pView->setSetupMenu(text);
    QCOMPARE(m_pView->rootContext()->contextProperty("setupMenuData").toStringList(), entries);
}

void TestViewServices::postCommandWithoutModelIsRefused()
{
    QVERIFY(!m_pBridge->postCommand("statusbar", "hello"));
    QVERIFY(!m_pBridge->shouldDisplayDeviceStatusDashboardIcon());
    QCOMPARE(m_pBridge->getNetworkStatusString(), QString());
}

void TestViewServices::postCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("displayed");
    QTest::newRow("statusbar") << "statusbar" << "hello" << true << 1;
    QTest::newRow("capitalised command") << "Scene" << "Main" << false << 0;
    QTest::newRow("unknown command") << "nothing" << "x" << false << 0;
    QTest::newRow("arrow in other case") << "event" << "LeftArrow" << false << 0;
}

void TestViewServices::postCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, result);
    QFETCH(int, displayed);
    MModel model;
    m_pView->setModel(&model);
    QSignalSpy displaySpy(&model, &MModel::displayMessage);
    QCOMPARE(m_pBridge->postCommand(command, message), result);
    QCOMPARE(displaySpy.size(), displayed);
    if (displayed)
        QCOMPARE(displaySpy.constFirst().constFirst().toString(), message);
}

// The exit comes once the caller, a QML handler, is back in the event
// loop: not there and then, and not never.
void TestViewServices::exitApplicationQuitsOnceBackInTheEventLoop()
{
    bool laterEventRan = false;
    QTimer::singleShot(0, qApp, [&] {
        m_pBridge->exitApplication();
        // An exit there and then would end the loop before this event.
        QMetaObject::invokeMethod(qApp, [&] { laterEventRan = true; }, Qt::QueuedConnection);
    });
    // Only a guard, gone with the test: ends a loop that the exit never ends.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(laterEventRan);
}

void TestViewServices::fullScreenStateDefaultsToTrue()
{
    fullScreenStore().clear();
    QCOMPARE(m_pBridge->loadFullScreenState(), true);
    m_pBridge->saveFullScreenState(false);
    QCOMPARE(m_pBridge->loadFullScreenState(), false);
    QCOMPARE(fullScreenStore().value("isFullscreen").toBool(), false);
}

void TestViewServices::gwxProxyAddressRoundTrip()
{
    QCOMPARE(m_pBridge->getGwxPcIp(), QString());
    m_pBridge->setGwxPcIp("127.0.0.5");
    QCOMPARE(m_pBridge->getGwxPcIp(), QStringLiteral("127.0.0.5"));
    QCOMPARE(proxyStore().value("isGwxIpSet").toBool(), true);
}

void TestViewServices::clearingGwxProxyWritesTheClearedState()
{
    m_pBridge->setGwxPcIp("127.0.0.5");
    m_pBridge->clearGwxPcIp();
    QSettings store = proxyStore();
    QCOMPARE(store.value("isDesignHasGwx").toBool(), false);
    QCOMPARE(store.value("isGwxIpSet").toBool(), false);
    QCOMPARE(store.value("gwxIp").toString(), QString());
    QCOMPARE(m_pBridge->getProxyType(), QStringLiteral("rtc"));
    QCOMPARE(m_pBridge->getProxyInfoMsg(),
             QStringLiteral("Proxy Info has been cleared. Restart Sonmara Remote to reload data from the ZPD configuration."));
    QCOMPARE(m_pBridge->getGwxPcIp(), QString());
}

SRA_TEST_MAIN(TestViewServices)
#include "tst_viewservices.moc"
