#include "DeferredDeletes.h"
#include "MainWindow.h"
#include "StalledSend.h"
#include "TestEnvironment.h"
#include "UProgress.h"
#include "UQtPrompts.h"
#include "VQmlFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// A window's widget that notes the keys pressed in it.
class KeyLog : public QWidget
{
public:
    KeyLog() { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

} // namespace

// The progress box of the shell's prompts.
class TestProgressBox : public QObject
{
    Q_OBJECT

private slots:
    void showsTheWorkAndLetsTheUserAbort_data();
    void showsTheWorkAndLetsTheUserAbort();
    void escapeAbortsTheWorkOnlyWhileItRuns();
    void escapeOnTheBoxAbortsTheSend();
};

void TestProgressBox::showsTheWorkAndLetsTheUserAbort_data()
{
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("byEscape");

    QTest::newRow("a package, Abort") << qint64(10000) << qint64(8192) << false;
    QTest::newRow("a package, Escape") << qint64(10000) << qint64(8192) << true;
    QTest::newRow("beyond the range of an int")
        << qint64(6) * 1024 * 1024 * 1024 << qint64(3) * 1024 * 1024 * 1024 << false;
}

void TestProgressBox::showsTheWorkAndLetsTheUserAbort()
{
    QFETCH(qint64, maximum);
    QFETCH(qint64, value);
    QFETCH(bool, byEscape);
    UQtPrompts prompts;

    std::unique_ptr<UProgress> pProgress = prompts.progress(nullptr, "Sending to Mobile Device...", "Abort", maximum);
    pProgress->setValue(value);

    QPointer<QProgressDialog> pDialog = sra::test::progressDialog();
    QVERIFY(pDialog);
    QCOMPARE(pDialog->labelText(), QString("Sending to Mobile Device..."));
    // It blocks no window: the program can still be left.
    QCOMPARE(pDialog->windowModality(), Qt::NonModal);
    QVERIFY(pDialog->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(pDialog->maximum() > 0);
    QCOMPARE(double(pDialog->value()) / pDialog->maximum(), double(value) / maximum);
    QVERIFY(!pProgress->wasCanceled());

    // The user's abort reaches the work the moment it is asked for.
    int cancelCalls = 0;
    pProgress->setCancelHandler([&cancelCalls] { ++cancelCalls; });
    pDialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(pDialog));
    QVERIFY(!QApplication::activeModalWidget());
    if (byEscape) {
        // The box has the keys as it appears.
        QTRY_COMPARE(QGuiApplication::focusWindow(), pDialog->windowHandle());
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    } else {
        auto* pAbort = pDialog->findChild<QPushButton*>();
        QVERIFY(pAbort);
        QCOMPARE(pAbort->text(), QString("Abort"));
        pAbort->click();
    }
    QCOMPARE(cancelCalls, 1);
    QVERIFY(pProgress->wasCanceled());
    pProgress.reset();
    QVERIFY(!pDialog);
}

// Escape in the window below the box aborts the work, once, and is the
// window's own again when the work is over; the next work's box takes it
// as the first's did.
void TestProgressBox::escapeAbortsTheWorkOnlyWhileItRuns()
{
    UQtPrompts prompts;
    QMainWindow window;
    auto* pKeyLog = new KeyLog;
    window.setCentralWidget(pKeyLog);
    pKeyLog->setFocus();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (int work = 1; work <= 2; ++work) {
        const std::unique_ptr<UProgress> pProgress
            = prompts.progress(&window, "Sending to Mobile Device...", "Abort", 100);
        int cancelCalls = 0;
        pProgress->setCancelHandler([&cancelCalls] { ++cancelCalls; });
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QCOMPARE(cancelCalls, 1);
        QVERIFY(pProgress->wasCanceled());
    }
    QVERIFY(pKeyLog->keys.isEmpty());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(pKeyLog->keys, QList<int>{ Qt::Key_Escape });
}

// File > Open, then Send, to a mobile device that takes nothing: the box
// that appears has the keys, so the Escape the user presses reaches it,
// wherever the focus was, and ends the send.
void TestProgressBox::escapeOnTheBoxAbortsTheSend()
{
    sra::test::PromptsWithTheProgressBox prompts;
    sra::test::StalledSend send(prompts);
    {
        MainWindow window;
        QVERIFY(send.open(window));
        // The user worked on the panel last: the keys are the view's.
        window.view()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.view()));
        bool hadTheKeys = false;
        bool escaped = false;
        send.run(window, [&hadTheKeys, &escaped] {
            hadTheKeys = QTest::qWaitFor(
                [] { return QGuiApplication::focusWindow() == sra::test::progressDialog()->windowHandle(); });
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
            escaped = sra::test::progressDialog()->wasCanceled();
        });

        QVERIFY(hadTheKeys);
        QVERIFY(escaped);
        send.verifyAborted(window);
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestProgressBox)
#include "tst_progressbox.moc"
