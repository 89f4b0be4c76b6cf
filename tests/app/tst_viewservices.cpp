/*
 * Tests what the QML frame and its bridge provide for the rest of the program: control ids, the
 * singletons, modal objects, the setup menu, commands posted from QML, exiting, full-screen state
 * and the GWX proxy address. Each test gets a new frame from init, with the types registered and
 * the desktop screen loaded. cleanup deletes that frame along with the mode manager and delegate
 * singletons, so the next test's instance() calls build fresh ones. Tests that post commands or
 * open projects give the view their own MModel on the stack. Stored settings are checked by
 * reading the settings files directly rather than asking the bridge.
 */
#include "CCanvas.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UProxySettings.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "VQmlFrame.h"
#include "WDelegate.h"

#include <QQmlContext>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

namespace {
// The file as it stands once the program's writes have reached it.
QSettings proxyStore()
{
    // This is called before every store() so that a value checked straight after a bridge call is
    // the value that call wrote, and not one still on its way.
    UProxySettings::waitForWrites();
    return UProxySettings::store();
}

// fullScreenStateDefaultsToTrue reads isFullscreen from this store after the bridge saves it, and
// clears it first to get back the default.
QSettings fullScreenStore()
{
    return QSettings("com.TarvikDarezodeviv", "SonmaraRemote");
}
} // namespace

// Every slot relies on init and cleanup around it. No state from the frame, bridge, mode manager
// or delegate carries from one test to the next.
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
    void systemExitHonoursExitPin_data();
    void systemExitHonoursExitPin();
    void exitApplicationQuitsOnceBackInTheEventLoop();
    void fullScreenStateDefaultsToTrue();
    void gwxProxyAddressRoundTrip();
    void clearingGwxProxyWritesTheClearedState();
    void gwxProxyAddressMustBeIpv4_data();
    void gwxProxyAddressMustBeIpv4();
    void projectOpenAndCloseAreAnnounced();

private:
    // Made in init and deleted in cleanup, so each test function and each data row has its own
    // frame.
    VQmlFrame* m_pView = nullptr;
    // Taken from the view and never deleted here. It is not used once cleanup has deleted the
    // view.
    MQmlInterface* m_pBridge = nullptr;
};

void TestViewServices::init()
{
    // Cleared before the frame exists, so the bridge starts with no GWX address.
    // gwxProxyAddressRoundTrip depends on this when it expects an empty one first.
    proxyStore().clear();
    m_pView = new VQmlFrame;
    m_pView->registerQmlTypes(false);
    m_pBridge = m_pView->bridge();
    // A failed QVERIFY in init fails the test function, so none of the tests below runs without a
    // bridge.
    QVERIFY(m_pBridge);
    // The desktop screen is the canvas that message elements are laid over.
    m_pView->setSource(QUrl("qrc:/qml/QmlDesktop.qml"));
    // A null root object means the desktop file did not load. The dialog and setup-menu tests need
    // that root.
    QVERIFY(m_pView->rootObject());
}

void TestViewServices::cleanup()
{
    delete m_pView;
    // Both singletons are deleted, so the next instance() builds a new one with defaults, as
    // deletedSingletonComesBackFresh shows.
    delete VModeManager::instance();
    delete WDelegate::instance();
}

void TestViewServices::controlIdsAreConsecutive()
{
    WDelegate* delegate = WDelegate::instance();
    const quint32 first = delegate->nextControlId();
    // Each call hands out the id one above the last: if first is 41, the next two calls give 42
    // and 43.
    QCOMPARE(delegate->nextControlId(), first + 1);
    QCOMPARE(delegate->nextControlId(), first + 2);
}

void TestViewServices::controlIdCounterWraps()
{
    WDelegate* delegate = WDelegate::instance();
    // The last id is set just below the top. The next calls give 0xFFFFFFFF, then wrap to 0, then
    // 1, so 0 is handed out like any other id.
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
    // A scale of 3 set before the delete does not survive it. The new delegate starts at 1.
    QCOMPARE(WDelegate::instance()->scale(), 1.0f);

    QObject canvas;
    // canvas lives on the stack, so the manager is deleted before canvas goes out of scope.
    VModeManager::instance()->setCanvasObject(&canvas);
    delete VModeManager::instance();
    QVERIFY(!VModeManager::exists());
    QVERIFY(!VModeManager::instance()->canvasObject());

    // cleanup does not delete the tesselator, so this test deletes both the first instance and the
    // one made again.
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
    // With only a canvas set and no modal object, cancelModal writes nothing. The canvas never
    // gets a "cancel" property.
    VModeManager::instance()->cancelModal();
    QVERIFY(!canvas.property("cancel").isValid());
}

void TestViewServices::cancelModalSetsCancelOnHeldObject()
{
    QObject popup;
    // Setting "ModalObject" on the bridge makes popup the mode manager's modal object, as the
    // setObject rows show.
    m_pBridge->setObject("ModalObject", &popup);
    VModeManager::instance()->cancelModal();
    // Cancelling works by setting a dynamic "cancel" property to true on the held object.
    QCOMPARE(popup.property("cancel").toBool(), true);
}

void TestViewServices::cancelModalAfterModalObjectWasDestroyed()
{
    auto* popup = new QObject;
    m_pBridge->setObject("ModalObject", popup);
    delete popup;
    // The manager stops holding the object once it is destroyed. The cancelModal call that follows
    // passes as long as it returns.
    QVERIFY(!VModeManager::instance()->modalObject());
    VModeManager::instance()->cancelModal();
}

void TestViewServices::setObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asView");
    QTest::addColumn<bool>("asCanvas");
    QTest::addColumn<bool>("asModal");
    // Only these three names route the object, and the match is case sensitive: "qmlview" and
    // "Connected" reach none of the three holders.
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
        // Setting the name again with null releases the modal object.
        m_pBridge->setObject(name, nullptr);
        QVERIFY(!VModeManager::instance()->modalObject());
    }
}

void TestViewServices::setupMenuSplitsAtEveryComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("three") << "About...,Project...,Network..." << QStringList { "About...", "Project...", "Network..." };
    // The text is split at every comma with nothing trimmed or dropped: "a,,b" gives three entries
    // with an empty one in the middle, and " a, b" keeps the leading blanks.
    QTest::newRow("empty entry") << "a,,b" << QStringList { "a", "", "b" };
    QTest::newRow("blanks kept") << " a, b" << QStringList { " a", " b" };
    // Empty text gives an empty list, not one empty entry.
    QTest::newRow("empty text") << "" << QStringList();
}

void TestViewServices::setupMenuSplitsAtEveryComma()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    m_pView->setSetupMenu(text);
    // The split list reaches QML as the root context property setupMenuData.
    QCOMPARE(m_pView->rootContext()->contextProperty("setupMenuData").toStringList(), entries);
}

void TestViewServices::postCommandWithoutModelIsRefused()
{
    // Without a model every command is refused, the dashboard icon is not wanted and the network
    // status is empty.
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
    // The QML element run modally, and the model text it shows.
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("shows");
    // "statusbar" passes its message on through MModel::displayMessage once. Command names are
    // case sensitive, so "Scene" is refused.
    QTest::newRow("statusbar") << "statusbar" << "hello" << true << 1 << "" << "";
    QTest::newRow("capitalised command") << "Scene" << "Main" << false << 0 << "" << "";
    QTest::newRow("unknown command") << "nothing" << "x" << false << 0 << "" << "";
    QTest::newRow("arrow in other case") << "event" << "LeftArrow" << false << 0 << "" << "";
    // System menu items open a modal element whose title is the item text and whose text is the
    // model's matching string.
    QTest::newRow("IP Address") << "system" << "IP Address..." << true << 0 << "messageDialog" << "addresses";
    QTest::newRow("Network Status") << "system" << "Network Status..." << true << 0 << "messageDialog" << "status";
    QTest::newRow("Project Information") << "system" << "Project Information..." << true << 0
                                         << "messageDialog" << "summary";
    QTest::newRow("About") << "system" << "About Sonmara Remote..." << true << 0 << "aboutDialog" << "about";
    // Items are matched by a case-sensitive prefix at the start of the message. "About" alone
    // opens the about dialog, but "about ..." and "Show Network Status" are refused.
    QTest::newRow("prefix only") << "system" << "About" << true << 0 << "aboutDialog" << "about";
    QTest::newRow("prefix in other case") << "system" << "about Sonmara Remote..." << false << 0 << "" << "";
    QTest::newRow("prefix not at start") << "system" << "Show Network Status" << false << 0 << "" << "";
    QTest::newRow("unknown item") << "system" << "Layout..." << false << 0 << "" << "";
    QTest::newRow("empty item") << "system" << "" << false << 0 << "" << "";
}

void TestViewServices::postCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(bool, result);
    QFETCH(int, displayed);
    QFETCH(QString, element);
    QFETCH(QString, shows);
    MModel model;
    m_pView->setModel(&model);
    QSignalSpy displaySpy(&model, &MModel::displayMessage);
    // The expected texts come from this same model, so the check compares what the dialog shows
    // with what the model gives.
    const QMap<QString, QString> modelTexts { { "addresses", model.networkAddressesText() },
                                              { "status", model.networkStatusText() },
                                              { "summary", model.projectSummary() },
                                              { "about", model.aboutText() } };
    // The element runs modally: it is looked at, then cancelled, from
    // inside the dialog's own event loop.
    QVariantMap seen;
    if (!element.isEmpty()) {
        // A zero timer runs when the dialog's own event loop next handles events. If nothing is
        // modal by then, seen stays empty and the element check below fails.
        QTimer::singleShot(0, this, [&seen] {
            QObject* shown = VModeManager::instance()->modalObject();
            if (!shown)
                return;
            for (const char* name : { "title", "text", "button" })
                seen[name] = shown->property(name);
            seen["element"] = shown->objectName();
            seen["parent"] = QVariant::fromValue(shown->property("parent").value<QObject*>());
            // Cancelling ends the dialog's loop, and only then does postCommand return.
            VModeManager::instance()->cancelModal();
        });
    }

    QCOMPARE(m_pBridge->postCommand(command, message), result);

    QCOMPARE(displaySpy.size(), displayed);
    if (displayed)
        QCOMPARE(displaySpy.constFirst().constFirst().toString(), message);
    QCOMPARE(seen.value("element").toString(), element);
    // Once cancelled, the manager no longer holds the dialog.
    QVERIFY(!VModeManager::instance()->modalObject());
    if (element.isEmpty())
        return;
    QCOMPARE(seen.value("title").toString(), message);
    QCOMPARE(seen.value("text").toString(), modelTexts.value(shows));
    // Message dialogs carry an OK button, and the about dialog has no button text.
    QCOMPARE(seen.value("button").toString(), element == "aboutDialog" ? QString() : QStringLiteral("OK"));
    // The dialog is parented to the view's root object, the desktop canvas.
    QCOMPARE(seen.value("parent").value<QObject*>(), m_pView->rootObject());
}

void TestViewServices::systemExitHonoursExitPin_data()
{
    QTest::addColumn<QString>("exitPin");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("passcodeRequests");
    QTest::newRow("no exit PIN") << "" << 0 << 0;
    QTest::newRow("exit PIN") << "4711" << 7 << 1;
}

// Without a PIN the program quits; with one only the passcode screen is
// asked for, and the program runs on until the sentinel ends it.
void TestViewServices::systemExitHonoursExitPin()
{
    QFETCH(QString, exitPin);
    QFETCH(int, exitCode);
    QFETCH(int, passcodeRequests);
    // Sets the exit PIN for this row. An empty one means no PIN.
    MProject::setExitCode(exitPin);
    MModel model;
    m_pView->setModel(&model);
    QSignalSpy passcodeSpy(m_pBridge, &MQmlInterface::showExitPasscodeDialog);
    bool posted = false;
    // Posted from inside exec, as a QML handler would post it, rather than before the loop runs.
    QTimer::singleShot(0, this, [&] { posted = m_pBridge->postCommand("system", "Exit"); });
    // Goes with the test, so it cannot end a later test's loop.
    QTimer sentinel;
    sentinel.setSingleShot(true);
    // Exit code 7 can only come from here. With a PIN it shows the program did not quit by itself
    // within 200 ms, and without one a 0 shows that it did.
    connect(&sentinel, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    sentinel.start(200);

    const int code = qApp->exec();
    // The PIN is reset before the checks, so a failing row does not leave it set for later tests.
    MProject::setExitCode(QString());

    QCOMPARE(code, exitCode);
    QVERIFY(posted);
    QCOMPARE(passcodeSpy.size(), passcodeRequests);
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
    // A 0 means exitApplication ended the loop, and a 99 means the guard had to.
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(laterEventRan);
}

void TestViewServices::fullScreenStateDefaultsToTrue()
{
    fullScreenStore().clear();
    // An empty store reads as full screen.
    QCOMPARE(m_pBridge->loadFullScreenState(), true);
    m_pBridge->saveFullScreenState(false);
    QCOMPARE(m_pBridge->loadFullScreenState(), false);
    QCOMPARE(fullScreenStore().value("isFullscreen").toBool(), false);
}

void TestViewServices::gwxProxyAddressRoundTrip()
{
    // Empty because init cleared the proxy store.
    QCOMPARE(m_pBridge->getGwxPcIp(), QString());
    m_pBridge->setGwxPcIp("127.0.0.5");
    QCOMPARE(m_pBridge->getGwxPcIp(), QStringLiteral("127.0.0.5"));
    // Setting an address also writes the isGwxIpSet flag.
    QCOMPARE(proxyStore().value("isGwxIpSet").toBool(), true);
}

void TestViewServices::clearingGwxProxyWritesTheClearedState()
{
    m_pBridge->setGwxPcIp("127.0.0.5");
    m_pBridge->clearGwxPcIp();
    QSettings store = proxyStore();
    // Clearing writes false flags and an empty address rather than removing them. The proxy type
    // then reads "rtc", and the info message asks for a restart.
    QCOMPARE(store.value("isDesignHasGwx").toBool(), false);
    QCOMPARE(store.value("isGwxIpSet").toBool(), false);
    QCOMPARE(store.value("gwxIp").toString(), QString());
    QCOMPARE(m_pBridge->getProxyType(), QStringLiteral("rtc"));
    QCOMPARE(m_pBridge->getProxyInfoMsg(),
             QStringLiteral("Proxy Info has been cleared. Restart Sonmara Remote to reload data from the ZPD configuration."));
    QCOMPARE(m_pBridge->getGwxPcIp(), QString());
}

void TestViewServices::gwxProxyAddressMustBeIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("address") << "10.0.0.20" << "10.0.0.20";
    QTest::newRow("highest numbers") << "255.255.255.255" << "255.255.255.255";
    // Blanks and a newline around the address are trimmed before it is stored.
    QTest::newRow("blanks around") << " 127.0.0.6\n" << "127.0.0.6";
    QTest::newRow("empty") << "" << "";
    // Only four numbers from 0 to 255 with no leading zero are accepted, so short forms, a fifth
    // number, a port, blanks inside, names and IPv6 are all refused.
    QTest::newRow("short form") << "10.1" << "";
    QTest::newRow("five numbers") << "1.2.3.4.5" << "";
    QTest::newRow("number too big") << "256.1.1.1" << "";
    QTest::newRow("leading zero") << "010.0.0.1" << "";
    QTest::newRow("host name") << "gwx-pc" << "";
    QTest::newRow("IPv6") << "::1" << "";
    QTest::newRow("port") << "10.0.0.20:80" << "";
    QTest::newRow("blank inside") << "10.0. 0.20" << "";
}

// A refused text leaves the address saved before in place.
void TestViewServices::gwxProxyAddressMustBeIpv4()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Records the prompts the bridge asks for, so a refusal shows up as a counted warning instead
    // of a dialog.
    sra::test::ScriptedPrompts prompts;
    // An address saved before, so a refused text can be seen to leave it in place.
    QVERIFY(m_pBridge->setGwxPcIp("127.0.0.4"));
    // An empty stored column marks a row whose text is refused.
    const bool accepted = !stored.isEmpty();

    QCOMPARE(m_pBridge->setGwxPcIp(text), accepted);

    QCOMPARE(m_pBridge->getGwxPcIp(), accepted ? stored : QStringLiteral("127.0.0.4"));
    // Even a refused text leaves the flag set by the earlier address.
    QCOMPARE(proxyStore().value("isGwxIpSet").toBool(), true);
    QCOMPARE(prompts.count("warning"), accepted ? 0 : 1);
    if (!accepted) {
        // The one warning carries this title and quotes the refused text.
        QCOMPARE(prompts.shown.constFirst().title, QStringLiteral("Set GWX PC IP"));
        QVERIFY(prompts.shown.constFirst().text.contains(text));
    }
}

// The tool bar asks again whether to show the dashboard icon.
void TestViewServices::projectOpenAndCloseAreAnnounced()
{
    sra::test::ScriptedPrompts prompts;
    MModel model;
    CCanvas canvas;
    // Canvas, model and view are linked both ways before initModel, in the order the model needs.
    canvas.setView(m_pView);
    model.setCanvas(&canvas);
    m_pView->setModel(&model);
    model.initModel();
    // The spy starts after initModel, so signals sent during set-up are not counted.
    QSignalSpy announced(m_pBridge, &MQmlInterface::projectChanged);

    // A file refused before anything closes changes nothing to ask about.
    QVERIFY(!model.openFile(QStringLiteral("missing.cpz")));
    // The missing file is reported by a warning prompt and announces nothing.
    QCOMPARE(prompts.count("warning"), 1);
    QCOMPARE(announced.size(), 0);

    QVERIFY(model.openFile(QStringLiteral(SRA_TEST_DATA_DIR "/stage.cpf")));
    QVERIFY(!announced.isEmpty());
    // Opening may announce more than once, so the count is reset before closing. Closing announces
    // exactly once.
    announced.clear();
    model.closeProject();
    QCOMPARE(announced.size(), 1);
}

SRA_TEST_MAIN(TestViewServices)
#include "tst_viewservices.moc"
