#include "ActionByText.h"
#include "DeferredDeletes.h"
#include "FakeTcpPeer.h"
#include "FileMenuOpen.h"
#include "HallPackage.h"
#include "MModel.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UProgress.h"
#include "UQtProgress.h"
#include "UQtPrompts.h"
#include "VQmlFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

namespace {

QProgressDialog* progressDialog()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pDialog = qobject_cast<QProgressDialog*>(pWidget))
            return pDialog;
    }
    return nullptr;
}

// The user, scripted but for the progress box, which is the program's own.
class PromptsWithTheProgressBox : public sra::test::ScriptedPrompts
{
public:
    std::unique_ptr<UProgress> progress(QWidget* parent, const QString& label, const QString& cancelText,
                                        qint64 maximum) override
    {
        return std::make_unique<UQtProgress>(parent, label, cancelText, maximum);
    }
};

} // namespace

// The progress box of the shell's prompts.
class TestProgressBox : public QObject
{
    Q_OBJECT

private slots:
    void showsTheWorkAndLetsTheUserAbort_data();
    void showsTheWorkAndLetsTheUserAbort();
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

    QPointer<QProgressDialog> pDialog = progressDialog();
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

// File > Open, then Send, to a mobile device that takes nothing: the box
// that appears has the keys, so the Escape the user presses reaches it,
// wherever the focus was, and ends the send.
void TestProgressBox::escapeOnTheBoxAbortsTheSend()
{
    PromptsWithTheProgressBox prompts;
    const QString package = QDir(sra::test::TestEnvironment::current()->workFolder()).filePath("hall.cpz");
    QVERIFY(sra::test::HallPackage::write(package));
    prompts.fileNames.enqueue(package);
    {
        MainWindow window;
        QVERIFY(sra::test::openThroughTheFileMenu(window));
        QCOMPARE(prompts.count("warning"), 0);
        // The user worked on the panel last: the keys are the view's.
        window.view()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.view()));
        // The file on disk is what goes: one far larger than the sockets'
        // buffers, so that the send stays under way.
        const QByteArray bytes(32 * 1024 * 1024, '\r');
        QFile file(package);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
        file.close();
        sra::test::FakeTcpPeer phone;
        QVERIFY(phone.listen());
        phone.stopReading();
        MModel& model = *window.model();
        model.setTransferPort(phone.port());
        model.setTransferStallLimitMs(600000);
        prompts.addresses.enqueue(QHostAddress(QStringLiteral("127.0.0.1")));
        bool hadTheKeys = false;
        bool escaped = false;
        QTimer::singleShot(0, &window, [&hadTheKeys, &escaped, &model] {
            if (QTest::qWaitFor([] { return progressDialog() && progressDialog()->isVisible(); })) {
                hadTheKeys = QTest::qWaitFor(
                    [] { return QGuiApplication::focusWindow() == progressDialog()->windowHandle(); });
                QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
                escaped = progressDialog()->wasCanceled();
            }
            // Else the user leaves, so that the test ends.
            if (!escaped)
                model.abandonSend();
        });

        sra::test::actionByText(window, QStringLiteral("&Send to Mobile Device..."))->trigger();

        QVERIFY(hadTheKeys);
        QVERIFY(escaped);
        QVERIFY(!model.isSending());
        QCOMPARE(prompts.count("warning"), 1);
        QCOMPARE(prompts.shown.constLast().text,
                 QStringLiteral("The package was not sent to 127.0.0.1.\n\nSending was aborted."));
        QVERIFY(!progressDialog());
        phone.resumeReading();
        QVERIFY(phone.waitForDisconnected());
        QVERIFY(phone.received().size() < bytes.size());
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestProgressBox)
#include "tst_progressbox.moc"
