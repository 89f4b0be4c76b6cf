#include "DeferredDeletes.h"
#include "ActionByText.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "StalledSend.h"
#include "TestEnvironment.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QWindow>

#include <functional>

namespace {

// True once the condition holds; the server, the window manager and the
// program may take a while to answer the user on a loaded machine.
bool eventually(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

// The user at the X server: xdotool, whose keys go to the window that the
// server gives them to, as a keyboard's do.
bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("xdotool"), arguments);
    // The program goes on meanwhile: the window manager may ask it to take
    // the keys.
    if (!eventually([&process] { return process.state() == QProcess::NotRunning; })) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The frame the window manager drew round a window: its left, right, top and
// bottom widths; empty until the manager has framed it.
QList<int> frameExtents(const QWidget& window)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(window.winId()),
                                             QStringLiteral("_NET_FRAME_EXTENTS") });
    if (!eventually([&process] { return process.state() == QProcess::NotRunning; })) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const QString text = QString::fromLatin1(process.readAllStandardOutput());
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return {};
    QList<int> widths;
    for (const QString& width : text.mid(equals + 1).split(QLatin1Char(',')))
        widths << width.trimmed().toInt();
    return widths.size() == 4 ? widths : QList<int>();
}

bool pressEscape()
{
    return xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
}

// Where the user left the keys while the box is up.
enum class Keys { InTheWindow, InThePanel, InTheBox };

// The window that has the keys, or whose part (the panel's view) has them.
const QWindow* windowWithTheKeys()
{
    const QWindow* pFocus = QGuiApplication::focusWindow();
    while (pFocus && pFocus->parent())
        pFocus = pFocus->parent();
    return pFocus;
}

// The window manager gives the keys to the window, as it does when the user
// clicks it, and in the window they go where the user clicks.
bool giveTheKeys(Keys keys, MainWindow& window, QProgressDialog& box)
{
    // Once the box is on the screen, the manager has given it the keys or
    // refused them: the user's click comes after that.
    QWidget& topLevel = keys == Keys::InTheBox ? static_cast<QWidget&>(box) : window;
    if (!eventually([&box] { return box.windowHandle()->isExposed(); }))
        return false;
    if (!xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(topLevel.winId()) }))
        return false;
    if (keys != Keys::InThePanel)
        return eventually([&topLevel] { return windowWithTheKeys() == topLevel.windowHandle(); });
    QWindow* pView = window.view();
    return xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(pView->winId()),
                     QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("click"), QStringLiteral("1") })
        && eventually([pView] { return QGuiApplication::focusWindow() == pView; });
}

// With a menu of the window open, Escape leaves the menu, then the mark on
// its title in the menu bar, as it does at any time, and aborts nothing.
// What each Escape did is seen before the next goes.
bool escapeLeavesAnOpenMenu(const MainWindow& window, const QProgressDialog& box)
{
    const QMenuBar* pMenuBar = window.menuBar();
    return xdotool({ QStringLiteral("key"), QStringLiteral("alt+f") })
        && eventually([] { return QApplication::activePopupWidget() != nullptr; }) && pressEscape()
        && eventually([] { return !QApplication::activePopupWidget(); }) && pMenuBar->activeAction()
        && !box.wasCanceled() && pressEscape() && eventually([pMenuBar] { return !pMenuBar->activeAction(); })
        && !box.wasCanceled();
}

} // namespace

Q_DECLARE_METATYPE(Keys)

// The program on an X server with a window manager (tests/support/
// x-session.sh), where the manager decides which window has the keys and
// the keys come from the server as a user's do. The offscreen platform gives
// every window that asks the keys, so it cannot show what is tested here.
class TestWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void escapeAbortsASendWhereverTheKeysAre_data();
    void escapeAbortsASendWhereverTheKeysAre();
    void aReopenedWindowStaysFixed_data();
    void aReopenedWindowStaysFixed();
};

void TestWindowManager::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QFAIL("Run under tests/support/x-session.sh: this test needs an X server with a window manager.");
}

void TestWindowManager::escapeAbortsASendWhereverTheKeysAre_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("menuOpen");
    // The manager refused the box the keys, or the user went back to the
    // window: the box does not have them.
    QTest::newRow("the window has the keys") << Keys::InTheWindow << false;
    QTest::newRow("the panel has the keys") << Keys::InThePanel << false;
    QTest::newRow("the box has the keys") << Keys::InTheBox << false;
    // The Escape after those that leave the menu aborts.
    QTest::newRow("a menu of the window is open") << Keys::InTheWindow << true;
}

// File > Open, then Send, to a mobile device that takes the connection and
// then nothing: Escape, pressed wherever the keys are, ends the send as the
// box's Abort does, and does nothing else.
void TestWindowManager::escapeAbortsASendWhereverTheKeysAre()
{
    QFETCH(Keys, keys);
    QFETCH(bool, menuOpen);
    sra::test::PromptsWithTheProgressBox prompts;
    sra::test::StalledSend send(prompts);
    {
        MainWindow window;
        QVERIFY(send.open(window));
        bool keysWhereMeant = false;
        bool menuTookItsEscapes = false;
        bool escaped = false;
        send.run(window, [&] {
            QProgressDialog* pBox = sra::test::progressDialog();
            keysWhereMeant = giveTheKeys(keys, window, *pBox);
            if (!keysWhereMeant)
                qDebug() << "The keys are in" << QGuiApplication::focusWindow();
            menuTookItsEscapes = keysWhereMeant && (!menuOpen || escapeLeavesAnOpenMenu(window, *pBox));
            if (menuTookItsEscapes && pressEscape())
                escaped = eventually([pBox] { return pBox->wasCanceled(); });
        });

        QVERIFY(keysWhereMeant);
        QVERIFY(menuTookItsEscapes);
        QVERIFY(escaped);
        send.verifyAborted(window);
    }
    sra::test::runDeferredDeletes();
}

void TestWindowManager::aReopenedWindowStaysFixed_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QString portrait = QStringLiteral(SRA_TEST_DATA_DIR "/hall.cpf");
    const QString landscape = QStringLiteral(SRA_TEST_DATA_DIR "/lobby-across.cpf");
    QTest::newRow("landscape after portrait") << portrait << landscape;
    QTest::newRow("portrait after landscape") << landscape << portrait;
}

// File > Open of a file of another canvas fits the window to it, and the
// window stays one that cannot be resized: the manager frames it without a
// resize handle, its bottom edge as thin as its sides.
void TestWindowManager::aReopenedWindowStaysFixed()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    sra::test::ScriptedPrompts prompts;
    {
        MainWindow window;
        window.init();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSize firstSize;
        for (const QString& path : { first, second }) {
            prompts.fileNames.enqueue(path);
            sra::test::actionByText(window, "&Open Remote app File...")->trigger();
            QCOMPARE(window.windowTitle(), QStringLiteral("Sonmara Remote admin - ") + QFileInfo(path).fileName());
            if (firstSize.isEmpty())
                firstSize = window.size();
        }
        QVERIFY(window.size() != firstSize);
        QCOMPARE(window.minimumSize(), window.size());
        QCOMPARE(window.maximumSize(), window.size());
        QList<int> frame;
        QVERIFY(eventually([&] {
            frame = frameExtents(window);
            return frame.size() == 4 && frame.at(3) == frame.at(0);
        }));
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
