/*
 * Tests that DQmlMessageDialog puts its QML element on the desktop canvas as the modal object, and
 * that DoModal returns 1 however that element ends. Each test gets a fresh DesktopView from init,
 * and cleanup removes it and the VModeManager instance so no modal state carries into the next
 * test. runModal starts DoModal from inside the application's loop through queued timers, so the
 * test action runs inside DoModal's own loop. The exit code that runModal returns shows whether
 * DoModal also ended the application's loop or left it to the sentinel.
 */
#include "DQmlMessageDialog.h"
#include "DesktopView.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using sra::test::DesktopView;

namespace {
// The message component shows a caption button; the about component is given empty button text and
// is ended by clicking its box instead.
const QString messageUrl = QStringLiteral("qrc:/qml/objects/QmlMessageDialog.qml");
const QString aboutUrl = QStringLiteral("qrc:/qml/objects/QmlAboutDialog.qml");
// Ends the application's loop when nothing else did.
constexpr int sentinelExitCode = 7;
} // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void elementShowsWhatItWasGiven();
    void doModalEndsWithItsElement_data();
    void doModalEndsWithItsElement();
    void closingTheWindowDuringDoModalEndsTheProgram();
    void quittingDuringDoModalEndsIt();
    void withoutContextDoModalReturnsAtOnce();
    void receiveBoxCancelReportsTwice();

private:
    void prepare(DQmlMessageDialog& dialog, const QString& url, const QString& button);
    enum class After { Sentinel, Nothing };
    // Runs DoModal from the application's loop and then the action from
    // inside DoModal's loop; returns the application loop's exit code. A
    // sentinel queued after DoModal returns ends a loop that is still
    // running; without it, a loop that does not end is a hang.
    int runModal(DQmlMessageDialog& dialog, const std::function<void()>& action, int* pResult,
                 After after = After::Sentinel);

    std::unique_ptr<DesktopView> m_pDesktop;
};

void TestMessageDialog::init()
{
    // The 300-pixel width sets the canvas width, which is why the dialog box is expected to be 270
    // wide (300 * 0.9).
    m_pDesktop = std::make_unique<DesktopView>(QSize(300, 500));
}

void TestMessageDialog::cleanup()
{
    m_pDesktop.reset();
    // The mode manager is deleted after the desktop, so the desktop is already gone when the
    // singleton holding the modal object goes away.
    delete VModeManager::instance();
}

void TestMessageDialog::prepare(DQmlMessageDialog& dialog, const QString& url, const QString& button)
{
    // Without a context, DoModal creates no element and returns at once, as
    // withoutContextDoModalReturnsAtOnce checks.
    dialog.setContext(m_pDesktop->view()->rootContext());
    dialog.setUrl(url);
    dialog.setTitle("Network Status...");
    dialog.setText("Hall DSP - Online - Running\n\n");
    dialog.setButtonText(button);
}

int TestMessageDialog::runModal(DQmlMessageDialog& dialog, const std::function<void()>& action, int* pResult,
                                After after)
{
    // This outer timer is queued before exec, so DoModal is entered from within the running
    // application loop rather than before it.
    QTimer::singleShot(0, this, [&dialog, action, pResult, after] {
        // Queued before DoModal blocks, so this action fires from DoModal's nested loop while the
        // element is showing.
        QTimer::singleShot(0, action);
        *pResult = dialog.DoModal();
        if (after == After::Sentinel)
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(sentinelExitCode); });
    });
    return qApp->exec();
}

void TestMessageDialog::elementShowsWhatItWasGiven()
{
    DQmlMessageDialog dialog;
    prepare(dialog, messageUrl, "OK");
    dialog.createDialog();
    auto* element = qobject_cast<QQuickItem*>(dialog.dialogObject());
    QVERIFY(element);

    QCOMPARE(element->parentItem(), m_pDesktop->canvas());
    QCOMPARE(VModeManager::instance()->modalObject(), element);
    QCOMPARE(DesktopView::itemBelow(element, "dialogTitle")->property("text").toString(),
             QStringLiteral("Network Status..."));
    QCOMPARE(DesktopView::itemBelow(element, "dialogText")->property("text").toString(),
             QStringLiteral("Hall DSP - Online - Running\n\n"));
    QCOMPARE(DesktopView::itemBelow(element, "dialogButton")->property("text").toString(), QStringLiteral("OK"));
    QCOMPARE(DesktopView::itemBelow(element, "dialogBox")->width(), 300 * 0.9);
    // The dialog must sit above the top row's parent item so it covers the rest of the desktop.
    QVERIFY(element->z() > m_pDesktop->topRow()->parentItem()->z());
    // Closing releases the modal object before cleanup deletes the desktop.
    dialog.close();
}

void TestMessageDialog::doModalEndsWithItsElement_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("end");
    QTest::newRow("button") << messageUrl << "OK" << "button";
    QTest::newRow("back key") << messageUrl << "OK" << "back";
    QTest::newRow("cancel") << messageUrl << "OK" << "cancel";
    QTest::newRow("about clicked") << aboutUrl << "" << "click";
    QTest::newRow("about cancelled") << aboutUrl << "" << "cancel";
}

// Whatever ends the element ends DoModal, which returns 1 and leaves the
// application's loop running.
void TestMessageDialog::doModalEndsWithItsElement()
{
    QFETCH(QString, url);
    QFETCH(QString, button);
    QFETCH(QString, end);
    DQmlMessageDialog dialog;
    prepare(dialog, url, button);
    QSignalSpy closedSpy(&dialog, &DQmlMessageDialog::closed);
    QPointer<QObject> element;
    VQmlFrame* view = m_pDesktop->view();
    auto action = [&] {
        element = dialog.dialogObject();
        auto* item = qobject_cast<QQuickItem*>(element.data());
        // If there is no element or the desktop does not settle, the action does nothing, and
        // nothing inside it ends the dialog.
        if (!item || !m_pDesktop->settle())
            return;
        if (end == "button")
            m_pDesktop->click(DesktopView::itemBelow(item, "dialogButton"));
        else if (end == "back")
            QTest::keyClick(view, Qt::Key_Back);
        else if (end == "click")
            m_pDesktop->click(DesktopView::itemBelow(item, "dialogBox"));
        else
            VModeManager::instance()->cancelModal();
    };
    int result = 0;

    // Getting 7 means DoModal returned but left the application loop running, so only the sentinel
    // stopped exec.
    QCOMPARE(runModal(dialog, action, &result), sentinelExitCode);

    QCOMPARE(result, 1);
    QVERIFY(!dialog.dialogObject());
    QVERIFY(!VModeManager::instance()->modalObject());
    // The element may be destroyed later than DoModal returns, so this polls until the QPointer
    // clears.
    QTRY_VERIFY(!element);
    // None of these ways of ending the dialog emits closed.
    QCOMPARE(closedSpy.size(), 0);
}

void TestMessageDialog::closingTheWindowDuringDoModalEndsTheProgram()
{
    DQmlMessageDialog dialog;
    prepare(dialog, messageUrl, "OK");
    int result = 0;
    bool open = false;
    auto closeWindow = [&] {
        // Records whether the element existed at the moment the window closed, so the test knows
        // DoModal was really showing it.
        open = dialog.dialogObject() != nullptr;
        m_pDesktop->view()->close();
    };

    // The last window closed: the program quits (after DoModal returned).
    QCOMPARE(runModal(dialog, closeWindow, &result, After::Nothing), 0);

    QVERIFY(open);
    QCOMPARE(result, 1);
    QVERIFY(!dialog.dialogObject());
    QVERIFY(!VModeManager::instance()->modalObject());
}

void TestMessageDialog::quittingDuringDoModalEndsIt()
{
    DQmlMessageDialog dialog;
    prepare(dialog, messageUrl, "OK");
    int result = 0;
    auto quit = [&] { m_pDesktop->bridge()->exitApplication(); };

    // With no sentinel, exit code 0 shows that exitApplication ended the application loop itself
    // and that DoModal still returned 1.
    QCOMPARE(runModal(dialog, quit, &result, After::Nothing), 0);

    QCOMPARE(result, 1);
    QVERIFY(!dialog.dialogObject());
}

void TestMessageDialog::withoutContextDoModalReturnsAtOnce()
{
    DQmlMessageDialog dialog;
    dialog.setUrl(messageUrl);
    // The dialog has a URL but no context, so DoModal returns 1 without creating an element or a
    // modal object.
    QCOMPARE(dialog.DoModal(), 1);
    QVERIFY(!dialog.dialogObject());
    QVERIFY(!VModeManager::instance()->modalObject());

    prepare(dialog, "qrc:/qml/objects/NoSuchDialog.qml", "OK");
    // A missing QML file gives a component that is not ready; DoModal still returns 1 and leaves
    // no element.
    QTest::ignoreMessage(QtWarningMsg, "QQmlComponent: Component is not ready");
    QCOMPARE(dialog.DoModal(), 1);
    QVERIFY(!dialog.dialogObject());
}

void TestMessageDialog::receiveBoxCancelReportsTwice()
{
    DQmlMessageDialog dialog;
    QSignalSpy closedSpy(&dialog, &DQmlMessageDialog::receiveModeDialogClosed);
    QMessageBox* box = dialog.showReceiveBox("Receive Control Panel...", "Mobile IP Address:\n\n");
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Mobile IP Address:\n\n"));

    // Clicking Cancel hides the box and emits receiveModeDialogClosed twice, as the spy count
    // below shows.
    box->button(QMessageBox::Cancel)->click();

    QCOMPARE(closedSpy.size(), 2);
    QVERIFY(!box->isVisible());
}

SRA_TEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"
