/*
 * Tests the main window: its title, menus, actions and tool bar, and its fixed size that follows
 * each opened canvas. They also cover the QML root context, going online and offline, and the open
 * dialog with the folder it remembers. The rest cover help and the desktop's openers, message
 * boxes placed over the window that never break an address, leaving during a dialog or a send,
 * receive mode, and how reopening draws and resizes. init makes a fresh ScriptedPrompts and
 * MainWindow for each test after clearing the settings, and cleanup deletes both. Tests that need
 * the program's real boxes swap the scripted prompts for BoxesOnly through realBoxes, and
 * answerTheFirstBox plays the user who presses OK. Tests that run qApp->exec() hold an
 * ExecFallback, so a loop that never ends stops with 99.
 */
#include "ActionByText.h"
#include "FakeTcpPeer.h"
#include "FileMenuOpen.h"
#include "HallPackage.h"
#include "LoopbackPorts.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "MainWindow.h"
#include "MeterGaugeLocalization.h"
#include "ReceiveModeSender.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "TwoProcessorPanel.h"
#include "UQtPrompts.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QAbstractButton>
#include <QAction>
#include <functional>
#include <QApplication>
#include <QHostAddress>
#include <QClipboard>
#include <QMessageBox>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QSignalSpy>
#include <QMenu>
#include <QMenuBar>
#include <QQmlContext>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {
// Separators become "|", so a whole menu or tool bar compares with one string list.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// The hall package, "Hall.cpz" in the folder.
QString writeHallPackage(const QString& folder)
{
    // Writes the hall package as Hall.cpz in the folder and ends the whole run through qFatal if
    // it cannot.
    const QString path = QDir(folder).filePath(QStringLiteral("Hall.cpz"));
    if (!sra::test::HallPackage::write(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The landscape lobby panel packed with the hall's design, so that its
// controls are bound and show values: "lobby-across.cpz" in the folder.
QString writeLobbyAcrossPackage(const QString& folder)
{
    // Packs lobby-across.cpf together with hall.mvt under their own member names.
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/lobby-across.cpf"), sra::test::HallPackage::fixture(QStringLiteral("lobby-across.cpf")));
    writer.addMember(QStringLiteral("/hall.mvt"), sra::test::HallPackage::fixture(QStringLiteral("hall.mvt")));
    const QString path = QDir(folder).filePath(QStringLiteral("lobby-across.cpz"));
    if (!writer.write(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Each call opens the same store, so a clear() or setValue() through one call is seen through the
// next.
QSettings shellSettings()
{
    return QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote admin 3.1"));
}

// Ends the program's event loop with 99 unless it ended before: a test that
// went wrong fails instead of hanging. Goes with the test, so it cannot end
// a later test's loop.
struct ExecFallback
{
    // The 30,000 ms single shot calls exit(99) only if it fires. The timer is a member, so it is
    // destroyed, and stops, with the object at the end of the test.
    ExecFallback()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        timer.start(30000);
    }
    QTimer timer;
};

enum class Leave { ByExit, ByClosingTheWindow };

// Counts the resizes the widget it watches is told of.
class ResizeCount : public QObject
{
public:
    // Incremented once for each Resize event the filter sees.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        // Returning false lets every event, resizes included, still reach the watched widget.
        return false;
    }
};
} // namespace

Q_DECLARE_METATYPE(Leave)

// Plays the user who reads the first message box that shows, as seen by
// the caller, and presses its OK.
static void answerTheFirstBox(QTimer& user, const std::function<void(QMessageBox*)>& seen)
{
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, &user, [&user, seen] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible())
            return;
        // Stopped before seen and the click, so a later box in the same test is left alone.
        user.stop();
        seen(pBox);
        pBox->button(QMessageBox::Ok)->click();
    });
    user.start();
}

namespace {
// The program's own boxes, with the file and the address given as a user
// would choose them.
class BoxesOnly : public UQtPrompts
{
public:
    // Becomes the UPrompts instance while it lives and unregisters itself when destroyed, so its
    // lifetime bounds that of the real boxes.
    BoxesOnly() { UPrompts::setInstance(this); }
    ~BoxesOnly() override { UPrompts::setInstance(nullptr); }

    QString file;

    // Ignores the dialog's title, folder and filter and returns file as set by the test.
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    // Answers every address prompt with the IPv4 loopback address and reports it as given.
    bool askMobileAddress(QHostAddress& address) override
    {
        address = QHostAddress(QHostAddress::LocalHost);
        return true;
    }
};
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void titleAtStart();
    void menus_data();
    void menus();
    void actions_data();
    void actions();
    void toolBarOrder();
    void sizeIsFixedToCanvas();
    void sizeFollowsTheOpenedCanvas();
    void rootContextAfterStartUp();
    void exitEndsEventLoopWithZero();
    void closeWhileOnlineGoesOfflineFirst();
    void goOnlineTwiceEndsOffline();
    void openRemembersFolderAndShowsFileName();
    void cancelledOpenChangesNothing();
    void helpTopics_data();
    void helpTopics();
    void desktopOpensOnlyWhatItCanShow_data();
    void desktopOpensOnlyWhatItCanShow();
    void sendFailureBoxIsOverTheWindow();
    void longTextBoxIsOverTheWindow();
    void addressIsNeverBrokenInABox_data();
    void addressIsNeverBrokenInABox();
    void aboutShowsVersion();
    void closingTheWindowDuringADialogEndsTheProgram();
    void leavingDuringASendEndsItAndTheProgram_data();
    void leavingDuringASendEndsItAndTheProgram();
    void receiveModeMarksGoOnlineAndNamesTheFile();
    void reopeningDrawsTheSame_data();
    void reopeningDrawsTheSame();
    void openClearsAndFitsOnce_data();
    void openClearsAndFitsOnce();

private:
    // Opens the file through the File menu and waits for the view to draw
    // it; the picture drawn.
    QImage openAndGrab(const QString& path);
    BoxesOnly realBoxes();
    bool showWindow();

    // Both are made fresh by init and deleted by cleanup, the window first and then the prompts.
    MainWindow* m_pWindow = nullptr;
    sra::test::ScriptedPrompts* m_pPrompts = nullptr;
};

void TestMainWindow::init()
{
    shellSettings().clear();
    // The prompts are made before the window, so the window finds them in place from its init on.
    m_pPrompts = new sra::test::ScriptedPrompts;
    m_pWindow = new MainWindow;
    m_pWindow->init();
}

void TestMainWindow::cleanup()
{
    delete m_pWindow;
    m_pWindow = nullptr;
    delete m_pPrompts;
    m_pPrompts = nullptr;
}

void TestMainWindow::titleAtStart()
{
    // With nothing opened, the title ends after the dash.
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Sonmara Remote admin - "));
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("File") << 0 << "&File" << QStringList { "&Open Remote app File...", "|", "E&xit" };
    QTest::newRow("Tools") << 1 << "&Tools" << QStringList { "&Go Online...", "|", "&Send to Mobile Device..." };
    QTest::newRow("Help") << 2 << "&Help" << QStringList { "&Help Topics...", "|", "&About Sonmara Remote admin..." };
}

void TestMainWindow::menus()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    const QList<QAction*> menuActions = m_pWindow->menuBar()->actions();
    // The menu bar holds exactly three menus, and each row's index picks one of them.
    QCOMPARE(menuActions.size(), 3);
    QAction* menuAction = menuActions.at(index);
    QCOMPARE(menuAction->text(), title);
    QVERIFY(menuAction->menu());
    QCOMPARE(actionTexts(menuAction->menu()->actions()), entries);
}

void TestMainWindow::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("checkable");
    QTest::newRow("Open") << "&Open Remote app File..." << true << false;
    QTest::newRow("Exit") << "E&xit" << false << false;
    QTest::newRow("Go Online") << "&Go Online..." << true << true;
    QTest::newRow("Send") << "&Send to Mobile Device..." << true << false;
    QTest::newRow("About") << "&About Sonmara Remote admin..." << false << false;
    QTest::newRow("Help Topics") << "&Help Topics..." << false << false;
}

void TestMainWindow::actions()
{
    QFETCH(QString, text);
    QFETCH(bool, hasIcon);
    QFETCH(bool, checkable);
    QAction* action = sra::test::actionByText(*m_pWindow, text);
    QVERIFY(action);
    QCOMPARE(!action->icon().isNull(), hasIcon);
    if (hasIcon)
        QVERIFY(!action->icon().pixmap(16, 16).isNull());
    QCOMPARE(action->isCheckable(), checkable);
    // None of the actions has a keyboard shortcut.
    QVERIFY(action->shortcut().isEmpty());
}

void TestMainWindow::toolBarOrder()
{
    auto* toolBar = m_pWindow->findChild<QToolBar*>("mainToolBar");
    QVERIFY(toolBar);
    QCOMPARE(actionTexts(toolBar->actions()),
             (QStringList { "&Open Remote app File...", "|", "&Go Online...", "|", "&Send to Mobile Device..." }));
}

// The canvas plus the rows the window shows (menu bar and tool bar; the
// status bar has nothing to show), from the first frame on, and the same
// after a package of the same canvas opened.
void TestMainWindow::sizeIsFixedToCanvas()
{
    const CCanvas& canvas = m_pWindow->canvas();
    // The start canvas is portrait: it has a positive width and a height greater than that width.
    QVERIFY(canvas.width() > 0 && canvas.height() > canvas.width());
    auto* menuBar = m_pWindow->findChild<QMenuBar*>("menuBar");
    auto* toolBar = m_pWindow->findChild<QToolBar*>("mainToolBar");
    const QSize beforeShown = m_pWindow->size();
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    // The canvas plus 2 in width, and plus the menu and tool bar heights plus 4 in height: a
    // 480x800 canvas with bars of 24 and 30 gives 482x858.
    const QSize expected(canvas.width() + 2, canvas.height() + menuBar->height() + toolBar->height() + 4);
    // The size was already right before the window was shown, so the first frame is drawn at it.
    QCOMPARE(beforeShown, expected);
    // Equal minimum and maximum sizes fix the window so the user cannot resize it.
    QCOMPARE(m_pWindow->minimumSize(), expected);
    QCOMPARE(m_pWindow->maximumSize(), expected);
    QCOMPARE(m_pWindow->size(), expected);
    QVERIFY(!m_pWindow->statusBar()->isVisible());
    // No strip under the canvas: the central area ends with the window.
    QCOMPARE(m_pWindow->centralWidget()->geometry().bottom() + 1, expected.height());
    QCOMPARE(m_pWindow->centralWidget()->height(), canvas.height() + 4);

    m_pPrompts->fileNames.enqueue(writeHallPackage(sra::test::TestEnvironment::current()->workFolder()));
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    QCOMPARE(m_pPrompts->count("warning"), 0);
    QCOMPARE(m_pWindow->size(), expected);
}

// A package of another canvas gives the window another size, and the
// next one gives it back: the window follows the model, whoever opens.
void TestMainWindow::sizeFollowsTheOpenedCanvas()
{
    const QString folder = sra::test::TestEnvironment::current()->workFolder();
    // Demo.cpz is read from the program's resources; the landscape package is written to the work
    // folder.
    const QString portrait = QStringLiteral(":/data/Sonmara/Demo.cpz");
    const QString landscape = writeLobbyAcrossPackage(folder);
    auto* menuBar = m_pWindow->findChild<QMenuBar*>("menuBar");
    auto* toolBar = m_pWindow->findChild<QToolBar*>("mainToolBar");
    QVERIFY(menuBar && toolBar);
    QList<QSize> sizes;
    for (const QString& path : { portrait, landscape, portrait }) {
        // Opens through the model rather than the menu. The window is not shown here, so the
        // expected height uses the bars' size hints.
        QVERIFY(m_pWindow->model()->openFile(path));
        QCOMPARE(m_pPrompts->count("warning"), 0);
        const CCanvas& canvas = m_pWindow->canvas();
        const QSize expected(canvas.width() + 2,
                             canvas.height() + menuBar->sizeHint().height() + toolBar->sizeHint().height() + 4);
        QCOMPARE(m_pWindow->size(), expected);
        QCOMPARE(m_pWindow->maximumSize(), expected);
        sizes << expected;
    }
    // The landscape canvas must give another size, and the portrait one must give back the first.
    QVERIFY(sizes.at(1) != sizes.at(0));
    QCOMPARE(sizes.at(2), sizes.at(0));
}

void TestMainWindow::rootContextAfterStartUp()
{
    VQmlFrame* view = m_pWindow->view();
    MQmlInterface* bridge = view->bridge();
    QVERIFY(bridge);
    QQmlContext* context = view->rootContext();
    // The QML side reaches the bridge, its message dialog and its meter gauge localisation through
    // these context properties.
    QCOMPARE(context->contextProperty("intrf").value<QObject*>(), bridge);
    QCOMPARE(context->contextProperty("MsgBoxController").value<QObject*>(),
             static_cast<QObject*>(bridge->messageDialog()));
    QCOMPARE(context->contextProperty("MeterGaugeLocalValue").value<QObject*>(),
             static_cast<QObject*>(bridge->meterGaugeLocalization()));
    QCOMPARE(context->contextProperty("sceneMenuData").toStringList(), QStringList());
    QCOMPARE(context->contextProperty("setupMenuData").toStringList(),
             (QStringList { "About Sonmara Remote...", "Project Information...", "Network Status..." }));
    QCOMPARE(bridge->property("rightClickEnable").toBool(), false);
    // The bridge and the model point at each other: its commands are the model, and the model's
    // interface is the bridge.
    QCOMPARE(bridge->commands(), static_cast<MScreenCommands*>(m_pWindow->model()));
    QCOMPARE(m_pWindow->model()->qmlInterface(), bridge);
}

void TestMainWindow::exitEndsEventLoopWithZero()
{
    // Online before Exit, so the check below shows that Exit takes the model offline.
    m_pWindow->model()->setOnline(true);
    QAction* exitAction = sra::test::actionByText(*m_pWindow, "E&xit");
    // The zero-delay shot fires only once exec() below runs the loop.
    QTimer::singleShot(0, exitAction, &QAction::trigger);
    const ExecFallback fallback;
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(!m_pWindow->model()->isOnline());
}

void TestMainWindow::closeWhileOnlineGoesOfflineFirst()
{
    MModel* model = m_pWindow->model();
    QAction* goOnline = sra::test::actionByText(*m_pWindow, "&Go Online...");
    goOnline->trigger();
    QVERIFY(model->isOnline());
    QVERIFY(goOnline->isChecked());

    bool offlineBeforeHidden = false;
    // At the window's Hide event it records whether the model is already offline, so it checks
    // that going offline comes before hiding.
    struct HideWatcher : QObject
    {
        MModel* model;
        bool* result;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                *result = !model->isOnline();
            return false;
        }
    } watcher;
    watcher.model = model;
    watcher.result = &offlineBeforeHidden;
    m_pWindow->show();
    m_pWindow->installEventFilter(&watcher);
    QVERIFY(m_pWindow->close());
    QVERIFY(offlineBeforeHidden);
    QVERIFY(!model->isOnline());
    QVERIFY(!goOnline->isChecked());
    QVERIFY(!model->pollingTimer()->isActive());
}

void TestMainWindow::goOnlineTwiceEndsOffline()
{
    MModel* model = m_pWindow->model();
    QAction* goOnline = sra::test::actionByText(*m_pWindow, "&Go Online...");
    goOnline->trigger();
    QVERIFY(model->isOnline());
    QVERIFY(model->pollingTimer()->isActive());
    // The polling interval while online is 250 ms.
    QCOMPARE(model->pollingTimer()->interval(), 250);
    goOnline->trigger();
    QVERIFY(!model->isOnline());
    QVERIFY(!goOnline->isChecked());
    QVERIFY(!model->pollingTimer()->isActive());
}

void TestMainWindow::openRemembersFolderAndShowsFileName()
{
    // The trailing slash is kept, because the stored Path/Panels value is compared to this string
    // as it is.
    const QString folder = sra::test::TestEnvironment::current()->workFolder() + "/Panels/";
    QDir().mkpath(folder);
    m_pPrompts->fileNames.enqueue(writeHallPackage(folder));
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();

    QCOMPARE(m_pPrompts->count("open"), 1);
    // The first shown entry is the open dialog, with its title and its file filter.
    QCOMPARE(m_pPrompts->shown.constFirst().title, QStringLiteral("Open Control Panel File"));
    QCOMPARE(m_pPrompts->shown.constFirst().text, QStringLiteral("Control Panel Files (*.cpz *.cpf )"));
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Sonmara Remote admin - Hall.cpz"));
    QCOMPARE(shellSettings().value("Path/Panels").toString(), folder);

    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    // The second open begins in the folder stored by the first.
    QCOMPARE(m_pPrompts->lastOpenFolder, folder);
}

void TestMainWindow::cancelledOpenChangesNothing()
{
    // No file name is queued, so the open is cancelled; both the title and the stored folder must
    // stay unchanged.
    shellSettings().setValue("Path/Panels", "/somewhere/");
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    QCOMPARE(m_pPrompts->count("open"), 1);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Sonmara Remote admin - "));
    QCOMPARE(shellSettings().value("Path/Panels").toString(), QStringLiteral("/somewhere/"));
}

void TestMainWindow::helpTopics_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("the desktop shows the help") << true;
    QTest::newRow("the desktop cannot show the help") << false;
}

// The help file goes to the desktop; when the desktop cannot show it, the
// user is told so, once.
void TestMainWindow::helpTopics()
{
    QFETCH(bool, shown);
    // urlsOpen sets whether the scripted desktop reports success for the URL.
    m_pPrompts->urlsOpen = shown;
    const QString helpPath = QCoreApplication::applicationDirPath() + "/Help/SRAdmin_Help.chm";
    sra::test::actionByText(*m_pWindow, "&Help Topics...")->trigger();
    // The help file's URL is handed over in both rows, as a file URL built from the program's
    // folder.
    QCOMPARE(m_pPrompts->openedUrls, QList<QUrl> { QUrl::fromLocalFile(helpPath) });
    QCOMPARE(m_pPrompts->count("warning"), shown ? 0 : 1);
    if (!shown) {
        QCOMPARE(m_pPrompts->shown.constLast().title, QStringLiteral("Help Topics"));
        QVERIFY(m_pPrompts->shown.constLast().text.startsWith(
            "The help cannot be shown: " + QDir::toNativeSeparators(helpPath) + "\n\n"));
    }
}

void TestMainWindow::desktopOpensOnlyWhatItCanShow_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a missing file") << false << "viewer.desktop" << false;
    QTest::newRow("no program for the file's type") << true << "" << false;
    QTest::newRow("a program for the file's type") << true << "viewer.desktop" << true;
}

// The desktop's own tools, stood in for on the path: the one that names the
// program for a type, and the one that opens a file with it.
void TestMainWindow::desktopOpensOnlyWhatItCanShow()
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    // Runs only on Unix systems other than macOS, where the fake xdg tools below are used.
    QSKIP("The desktop is asked through the freedesktop tools only on Linux.");
#endif
    QFETCH(bool, fileExists);
    QFETCH(QString, viewer);
    QFETCH(bool, opened);
    const QDir work(sra::test::TestEnvironment::current()->workFolder());
    QVERIFY(work.mkpath("bin"));
    // The fake xdg-open writes its first argument to this file, so the file's existence shows
    // whether the opener ran.
    const QString opener = work.filePath("opened.txt");
    QFile::remove(opener);
    // Writes a shell script into work/bin and makes it readable, writable and executable by its
    // owner only.
    const auto writeTool = [&work](const QString& name, const QByteArray& body) {
        QFile tool(work.filePath("bin/" + name));
        return tool.open(QIODevice::WriteOnly | QIODevice::Truncate) && tool.write("#!/bin/sh\n" + body) > 0
            && tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    // The fake xdg-mime prints the row's viewer; an empty viewer prints an empty line, the case of
    // a type with no program.
    QVERIFY(writeTool("xdg-mime", "echo '" + viewer.toUtf8() + "'\n"));
    QVERIFY(writeTool("xdg-open", "echo \"$1\" > '" + opener.toUtf8() + "'\n"));
    const QString help = work.filePath("Help.chm");
    QFile::remove(help);
    if (fileExists) {
        QFile file(help);
        // Writes the 4 bytes "ITSF", so the help file exists and is not empty.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("ITSF") == 4);
    }
    const QByteArray path = qgetenv("PATH");
    // With PATH set to bin alone, only the fake tools are found.
    qputenv("PATH", work.filePath("bin").toLocal8Bit());

    const bool answer = UQtPrompts().openUrl(QUrl::fromLocalFile(help));

    // PATH is restored before any comparison, because a failing QCOMPARE returns at once and would
    // otherwise leave it changed.
    qputenv("PATH", path);
    QCOMPARE(answer, opened);
    // QTRY_VERIFY keeps checking for a while, so the opener process has time to write its file.
    if (opened)
        QTRY_VERIFY(QFile::exists(opener));
    else
        QVERIFY(!QFile::exists(opener));
}


// The scripted prompts give way to the program's own boxes.
BoxesOnly TestMainWindow::realBoxes()
{
    // The scripted prompts go first, so the BoxesOnly made next becomes the instance. cleanup then
    // deletes a null pointer, which does nothing.
    delete m_pPrompts;
    m_pPrompts = nullptr;
    // Guaranteed copy elision builds the object straight in the caller, so its constructor and
    // destructor each run once, setting and clearing the instance.
    return BoxesOnly();
}

bool TestMainWindow::showWindow()
{
    m_pWindow->show();
    return QTest::qWaitForWindowExposed(m_pWindow);
}

// Far from the middle of the screen, the window still has the box that
// tells of a failed send over it.
void TestMainWindow::sendFailureBoxIsOverTheWindow()
{
    BoxesOnly prompts = realBoxes();
    prompts.file = writeHallPackage(sra::test::TestEnvironment::current()->workFolder());
    QVERIFY(showWindow());
    const QRect screen = m_pWindow->screen()->availableGeometry();
    // Puts the window at the top right of the screen, so that it does not contain the screen's
    // centre and a box centred on the screen would miss it.
    m_pWindow->move(screen.right() - m_pWindow->frameGeometry().width(), screen.top());
    QVERIFY(!m_pWindow->frameGeometry().contains(screen.center()));
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    // A closed loopback port makes the send fail, which brings up the Connection box.
    m_pWindow->model()->setTransferPort(sra::test::closedLoopbackPort());

    // The box as the user finds it.
    QString boxTitle;
    const QWidget* pBoxParent = nullptr;
    QRect boxGeometry;
    QTimer user;
    answerTheFirstBox(user, [&](QMessageBox* pBox) {
        boxTitle = pBox->windowTitle();
        pBoxParent = pBox->parentWidget();
        boxGeometry = pBox->frameGeometry();
    });
    sra::test::actionByText(*m_pWindow, "&Send to Mobile Device...")->trigger();

    QCOMPARE(boxTitle, QStringLiteral("Connection"));
    QCOMPARE(pBoxParent, m_pWindow);
    // The box's centre must lie inside the window's frame; on failure, QVERIFY2 prints where the
    // box was.
    QVERIFY2(m_pWindow->frameGeometry().contains(boxGeometry.center()),
             qPrintable(QStringLiteral("box at %1,%2").arg(boxGeometry.center().x()).arg(boxGeometry.center().y())));
}

// A warning that names a long path, which has no space to wrap at, still
// lies over the window: no wider than it, or centred over it where the
// platform keeps boxes wider.
void TestMainWindow::longTextBoxIsOverTheWindow()
{
    BoxesOnly prompts = realBoxes();
    QVERIFY(showWindow());
    const QRect screen = m_pWindow->screen()->availableGeometry();
    m_pWindow->move(screen.left() + 40, screen.top());
    // 120 "x" characters with no space between them give the text nowhere to wrap by itself.
    const QString path = QStringLiteral("/home/installer/Documents/Sonmara/Projects/")
        + QString(120, QLatin1Char('x')) + QStringLiteral("/help/SonmaraRemoteAdminHelpTopicsAndReference.pdf");

    QRect boxGeometry;
    QString boxText;
    QString copiedText;
    QTimer user;
    answerTheFirstBox(user, [&](QMessageBox* pBox) {
        boxGeometry = pBox->frameGeometry();
        boxText = pBox->text();
        // The user copies the text, as the platform's box or label copies it.
        QGuiApplication::clipboard()->setText(pBox->text());
        copiedText = QGuiApplication::clipboard()->text();
    });
    UPrompts::instance()->warning(nullptr, QStringLiteral("Help"), QStringLiteral("The help cannot be shown: ") + path);

    QVERIFY(!boxGeometry.isNull());
    // U+200B (zero-width space) is removed first: the box may add it as a break point, and apart
    // from it the text must be exactly what was given.
    QCOMPARE(boxText.remove(QChar(0x200B)), QStringLiteral("The help cannot be shown: ") + path);
    // What the user copies from the box is the path as it is.
    QVERIFY2(copiedText.contains(QStringLiteral("The help cannot be shown: ") + path), qPrintable(copiedText));
    const QRect window = m_pWindow->frameGeometry();
    const QString where = QStringLiteral("box %1,%2 %3 wide, window %4,%5 %6 wide")
                              .arg(boxGeometry.x()).arg(boxGeometry.y()).arg(boxGeometry.width())
                              .arg(window.x()).arg(window.y()).arg(window.width());
    QVERIFY2(screen.contains(boxGeometry), qPrintable(where));
    // A box no wider than the window must have its centre inside the window; a wider one must be
    // centred on the window to within 1 pixel.
    if (boxGeometry.width() <= window.width())
        QVERIFY2(window.contains(boxGeometry.center()), qPrintable(where));
    else
        QVERIFY2(std::abs(boxGeometry.center().x() - window.center().x()) <= 1, qPrintable(where));
}

// Whether the box may end a line anywhere inside the part of its text.
static bool breaksInside(const QString& boxText, const QString& part)
{
    // The part as the box holds it, with whatever breaks it was given.
    QString pattern;
    for (const QChar c : part)
        pattern += QRegularExpression::escape(QString(c)) + QStringLiteral("\u200B?");
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(boxText);
    // A part that does not appear at all counts as not broken.
    if (!match.hasMatch())
        return false;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, boxText);
    // Starting from the match's start, it finds the next place the text may end a line. A position
    // before the match's end means a break inside the part: in "...to 127.0.0.1.", a break after
    // "127." gives a boundary inside.
    lines.setPosition(int(match.capturedStart()));
    const int next = lines.toNextBoundary();
    return next >= 0 && next < match.capturedEnd();
}

void TestMainWindow::addressIsNeverBrokenInABox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("breaks");
    const QString notSent = QStringLiteral("The package was not sent to %1.\n\nSending was aborted.");
    QTest::newRow("the send-failure box") << "" << "127.0.0.1" << false;
    QTest::newRow("the widest IPv4 address") << notSent.arg("255.255.255.255") << "255.255.255.255" << false;
    QTest::newRow("an address and port in brackets")
        << "Could not connect to the processor (255.255.255.255:65535)." << "255.255.255.255:65535" << false;
    // The long path must still be allowed to break, so the check also shows it can find breaks.
    QTest::newRow("a long path still breaks")
        << "The help cannot be shown: /home/installer/Documents/Sonmara/Projects/help.pdf"
        << "/home/installer/Documents/Sonmara/Projects/help.pdf" << true;
}

// The box that tells of a failed send names the device's address; the box
// is narrower than the window, and may wrap its text, but never inside an
// address ("127." on one line, "0.0.1." on the next).
void TestMainWindow::addressIsNeverBrokenInABox()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(bool, breaks);
    BoxesOnly prompts = realBoxes();
    prompts.file = writeHallPackage(sra::test::TestEnvironment::current()->workFolder());
    QVERIFY(showWindow());
    QString boxText;
    QTimer user;
    answerTheFirstBox(user, [&](QMessageBox* pBox) { boxText = pBox->text(); });
    if (text.isEmpty()) {
        // A send that fails as the user meets it: nothing listens.
        sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
        m_pWindow->model()->setTransferPort(sra::test::closedLoopbackPort());
        sra::test::actionByText(*m_pWindow, "&Send to Mobile Device...")->trigger();
    } else {
        UPrompts::instance()->warning(nullptr, QStringLiteral("Send to Mobile Device"), text);
    }

    QVERIFY2(QString(boxText).remove(QChar(0x200B)).contains(part), qPrintable(boxText));
    QCOMPARE(breaksInside(boxText, part), breaks);
}

void TestMainWindow::aboutShowsVersion()
{
    sra::test::actionByText(*m_pWindow, "&About Sonmara Remote admin...")->trigger();
    QCOMPARE(m_pPrompts->count("about"), 1);
    QCOMPARE(m_pPrompts->shown.constFirst().title, QStringLiteral("About"));
    // The about text must begin with the version line followed by an empty line.
    QVERIFY(m_pPrompts->shown.constFirst().text.startsWith("Version 3.1.18.0\n\n"));
}

void TestMainWindow::closingTheWindowDuringADialogEndsTheProgram()
{
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    bool dialogShown = false;
    bool dialogEnded = false;
    // The outer shot runs the Network Status dialog, which blocks in onSetupMenuItem. The inner
    // shot, queued before that call, runs inside the dialog's loop: it records the modal object
    // and closes the window, and the dialog must then end.
    QTimer::singleShot(0, m_pWindow, [this, &dialogShown, &dialogEnded] {
        QTimer::singleShot(0, m_pWindow, [this, &dialogShown] {
            QObject* shown = VModeManager::instance()->modalObject();
            dialogShown = shown && shown->objectName() == "messageDialog";
            m_pWindow->close();
        });
        dialogEnded = m_pWindow->model()->onSetupMenuItem("Network Status...");
    });

    QCOMPARE(qApp->exec(), 0);

    QVERIFY(dialogShown);
    QVERIFY(dialogEnded);
    // After the loop ends, no modal object is left behind.
    QVERIFY(!VModeManager::instance()->modalObject());
}

void TestMainWindow::leavingDuringASendEndsItAndTheProgram_data()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("File > Exit") << Leave::ByExit;
    QTest::newRow("the window's close button") << Leave::ByClosingTheWindow;
}

// The user leaves while a package goes to a mobile device that takes
// nothing: the send ends at once, the device sees the connection end, and
// the program ends without a word about the send.
void TestMainWindow::leavingDuringASendEndsItAndTheProgram()
{
    QFETCH(Leave, leave);
    const QString package = writeHallPackage(sra::test::TestEnvironment::current()->workFolder());
    m_pPrompts->fileNames.enqueue(package);
    QVERIFY(sra::test::openThroughTheFileMenu(*m_pWindow));
    QCOMPARE(m_pPrompts->count("warning"), 0);
    // The file on disk is what goes: one far larger than the sockets'
    // buffers, so that the send stays under way.
    const QByteArray bytes(32 * 1024 * 1024, '\r');
    // Overwrites the package after it has opened, so the send takes these bytes from disk.
    QVERIFY(sra::test::writeFile(package, bytes));
    sra::test::FakeTcpPeer phone;
    QVERIFY(phone.listen());
    // The peer stops reading, so the buffers fill and the send cannot finish.
    phone.stopReading();
    MModel* model = m_pWindow->model();
    model->setTransferPort(phone.port());
    // A stall limit of 600,000 ms, ten minutes, so the stall check cannot end the send before the
    // user leaves.
    model->setTransferStallLimitMs(600000);
    // The address the send's prompt will give.
    m_pPrompts->addresses.enqueue(QHostAddress(QStringLiteral("127.0.0.1")));
    QAction* exitAction = sra::test::actionByText(*m_pWindow, "E&xit");
    QAction* openAction = sra::test::actionByText(*m_pWindow, "&Open Remote app File...");
    bool heldWhileSending = false;

    QTimer::singleShot(0, sra::test::actionByText(*m_pWindow, "&Send to Mobile Device..."), &QAction::trigger);
    // Queued after the send's trigger, so it runs once the send has started. It waits for the
    // first progress values before leaving.
    QTimer::singleShot(0, this, [&] {
        // The first chunks have gone out.
        QVERIFY(QTest::qWaitFor([&] { return !m_pPrompts->progressValues.isEmpty(); }));
        // While sending, Open is disabled, Exit stays enabled, and the QML content takes no input.
        heldWhileSending = model->isSending() && !openAction->isEnabled() && exitAction->isEnabled()
            && !m_pWindow->view()->contentItem()->isEnabled();
        if (leave == Leave::ByExit)
            exitAction->trigger();
        else
            m_pWindow->close();
    });
    const ExecFallback fallback;
    QCOMPARE(qApp->exec(), 0);

    QVERIFY(heldWhileSending);
    QVERIFY(!model->isSending());
    QVERIFY(m_pWindow->view()->contentItem()->isEnabled());
    QCOMPARE(m_pPrompts->count("warning"), 0);
    QCOMPARE(m_pPrompts->openProgressCount(), 0);
    // Reading again lets the peer see the connection end; having received fewer than all the bytes
    // shows the send was cut short.
    phone.resumeReading();
    QVERIFY(phone.waitForDisconnected());
    QVERIFY(phone.received().size() < bytes.size());
    // Exit ends the loop but leaves the window shown, while closing hides it.
    QCOMPARE(m_pWindow->isVisible(), leave == Leave::ByExit);
}

// Receive mode opens what it received and goes online: the window's Go
// Online mark and title follow, as they follow the user's own commands.
void TestMainWindow::receiveModeMarksGoOnlineAndNamesTheFile()
{
    sra::test::TwoProcessorPanel processors;
    QVERIFY(processors.listen());
    // Receive mode keeps what it receives in the work folder.
    shellSettings().setValue("Path/Designs", sra::test::TestEnvironment::current()->workFolder());
    MModel* model = m_pWindow->model();
    model->setTransferPort(0);
    sra::test::FakeTcpPeer sender;
    sra::test::sendWhenReceiveModeListens(*model, sender, processors.text());
    QAction* goOnline = sra::test::actionByText(*m_pWindow, "&Go Online...");

    QVERIFY(model->runReceiveMode());

    QVERIFY(model->isOnline());
    QVERIFY(goOnline->isChecked());
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Sonmara Remote admin - download.cpn"));
    // The processor side sees one accepted connection, which shows the model really went online.
    QVERIFY(processors.stage.peer().waitForAccepted(1));
    model->setOnline(false);
    QVERIFY(!goOnline->isChecked());
}

QImage TestMainWindow::openAndGrab(const QString& path)
{
    m_pPrompts->fileNames.enqueue(path);
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    // The spy is made after the open, so it waits for a frame drawn after the new file; update()
    // asks for that frame.
    QSignalSpy frames(m_pWindow->view(), &QQuickWindow::frameSwapped);
    m_pWindow->view()->update();
    // QSignalSpy::wait gives up after its default timeout, and the test then gets a null image.
    if (!frames.wait())
        return QImage();
    return m_pWindow->view()->grabWindow();
}

void TestMainWindow::reopeningDrawsTheSame_data()
{
    QTest::addColumn<QStringList>("files");
    const QString hall = QStringLiteral("Hall.cpz");
    const QString demo = QStringLiteral(":/data/Sonmara/Demo.cpz");
    QTest::newRow("the same file three times") << QStringList { demo, demo, demo };
    QTest::newRow("two files in turn") << QStringList { demo, hall, demo, hall, demo };
    const QString across = QStringLiteral("lobby-across.cpz");
    QTest::newRow("portrait and landscape in turn") << QStringList { demo, across, demo, across, demo };
}

// A file is drawn the same whether it is the first of the session or it
// comes after others, the same or not.
void TestMainWindow::reopeningDrawsTheSame()
{
    QFETCH(QStringList, files);
    const QString folder = sra::test::TestEnvironment::current()->workFolder();
    writeHallPackage(folder);
    writeLobbyAcrossPackage(folder);
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow->view()));
    QHash<QString, QImage> first;
    for (int i = 0; i < files.size(); ++i) {
        // Names starting with ':' are resources; the others are files written to the work folder.
        const QString path = files.at(i).startsWith(':') ? files.at(i) : QDir(folder).filePath(files.at(i));
        const QImage picture = openAndGrab(path);
        QVERIFY(!picture.isNull());
        QCOMPARE(m_pPrompts->count("warning"), 0);
        // The first picture of each path is kept, and each later open of that path must draw
        // exactly the same image.
        if (!first.contains(path))
            first.insert(path, picture);
        else
            QVERIFY2(picture == first.value(path), qPrintable(QStringLiteral("open %1 of %2").arg(i + 1).arg(path)));
    }
}

void TestMainWindow::openClearsAndFitsOnce_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("resizes");
    const QString portrait = QStringLiteral(":/data/Sonmara/Demo.cpz");
    const QString landscape = QStringLiteral("lobby-across.cpz");
    // A change of orientation should resize the window once; a file of the same canvas should not
    // resize it at all.
    QTest::newRow("landscape after portrait") << portrait << landscape << 1;
    QTest::newRow("portrait after landscape") << landscape << portrait << 1;
    QTest::newRow("landscape again") << landscape << landscape << 0;
    QTest::newRow("portrait again") << portrait << portrait << 0;
}

// File > Open over an open file clears the canvas once and fits the window
// once, to the new file's canvas: a file of the same canvas leaves the
// window as it was, never passing through the size the program starts at.
void TestMainWindow::openClearsAndFitsOnce()
{
    QFETCH(QString, shown);
    QFETCH(QString, opened);
    QFETCH(int, resizes);
    const QString folder = sra::test::TestEnvironment::current()->workFolder();
    writeLobbyAcrossPackage(folder);
    // Resource paths stay as they are; other names resolve in the work folder.
    const auto located = [&folder](const QString& file) {
        return file.startsWith(QLatin1Char(':')) ? file : QDir(folder).filePath(file);
    };
    m_pWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pWindow));
    m_pPrompts->fileNames.enqueue(located(shown));
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Sonmara Remote admin - ") + QFileInfo(shown).fileName());

    MModel* pModel = m_pWindow->model();
    // The spies and the filter are attached after the first open, so they count only the second.
    QSignalSpy fits(pModel, &MModel::canvasSizeChanged);
    QSignalSpy canvasClears(pModel, &MModel::resetCanvas);
    ResizeCount windowResizes;
    m_pWindow->installEventFilter(&windowResizes);
    m_pPrompts->fileNames.enqueue(located(opened));
    sra::test::actionByText(*m_pWindow, "&Open Remote app File...")->trigger();
    // The open runs to its end inside trigger(), so the filter is removed straight after it.
    m_pWindow->removeEventFilter(&windowResizes);

    QCOMPARE(m_pPrompts->count("warning"), 0);
    QCOMPARE(m_pWindow->windowTitle(), QStringLiteral("Sonmara Remote admin - ") + QFileInfo(opened).fileName());
    // One canvas clear and one fit signal per open, even when the window's size does not change.
    QCOMPARE(canvasClears.size(), 1);
    QCOMPARE(fits.size(), 1);
    QCOMPARE(windowResizes.count, resizes);
}

SRA_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
