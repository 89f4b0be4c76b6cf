/*
 * The constructor queues the package path for the File > Open prompt. open writes the hall package
 * and opens it through the menu. It then overwrites the file with 32 MiB of carriage returns and
 * points the model's transfers at a phone peer that listens but does not read. run queues a
 * callback that waits for the progress box and then triggers the send. verifyAborted checks how
 * the send ended and lets the phone drain to see that the transfer was cut short.
 */
#include "StalledSend.h"

#include "ActionByText.h"
#include "FileMenuOpen.h"
#include "HallPackage.h"
#include "MModel.h"
#include "MainWindow.h"
#include "TestEnvironment.h"
#include "UQtProgress.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>

namespace sra::test {

QProgressDialog* progressDialog()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (auto* pDialog = qobject_cast<QProgressDialog*>(pWidget))
            return pDialog;
    }
    return nullptr;
}

std::unique_ptr<UProgress> PromptsWithTheProgressBox::progress(QWidget* parent, const QString& label,
                                                               const QString& cancelText, qint64 maximum)
{
    return std::make_unique<UQtProgress>(parent, label, cancelText, maximum);
}

StalledSend::StalledSend(ScriptedPrompts& prompts)
    : m_prompts(prompts)
    , m_package(QDir(TestEnvironment::current()->workFolder()).filePath(QStringLiteral("hall.cpz")))
{
    m_prompts.fileNames.enqueue(m_package);
}

bool StalledSend::open(MainWindow& window)
{
    // Any warning at this point would break the single warning that verifyAborted expects.
    if (!HallPackage::write(m_package) || !openThroughTheFileMenu(window) || m_prompts.count("warning") != 0)
        return false;
    // What was opened stays; the file on disk is what goes.
    const QByteArray bytes(32 * 1024 * 1024, '\r');
    QFile file(m_package);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    m_size = bytes.size();
    if (!m_phone.listen())
        return false;
    m_phone.stopReading();
    window.model()->setTransferPort(m_phone.port());
    window.model()->setTransferStallLimitMs(600000);
    return true;
}

void StalledSend::run(MainWindow& window, const std::function<void()>& whileTheBoxIsUp)
{
    m_prompts.addresses.enqueue(QHostAddress(QStringLiteral("127.0.0.1")));
    MModel* pModel = window.model();
    // The callback is queued before the trigger, so it runs on the first event-loop turn after it,
    // whichever loop is spinning then.
    QTimer::singleShot(0, &window, [pModel, whileTheBoxIsUp] {
        if (QTest::qWaitFor([] { return progressDialog() && progressDialog()->isVisible(); }))
            whileTheBoxIsUp();
        // abandonSend stands in for the user leaving when the box never came up or was not
        // cancelled.
        if (!progressDialog() || !progressDialog()->wasCanceled())
            pModel->abandonSend();
    });
    actionByText(window, QStringLiteral("&Send to Mobile Device..."))->trigger();
}

void StalledSend::verifyAborted(const MainWindow& window)
{
    QVERIFY(!window.model()->isSending());
    QCOMPARE(m_prompts.count("warning"), 1);
    QCOMPARE(m_prompts.shown.constLast().text,
             QStringLiteral("The package was not sent to 127.0.0.1.\n\nSending was aborted."));
    QVERIFY(!progressDialog());
    m_phone.resumeReading();
    QVERIFY(m_phone.waitForDisconnected());
    // Reading resumes only now so the phone can see the disconnect; fewer bytes than the 32 MiB
    // written shows the send stopped early.
    QVERIFY(m_phone.received().size() < m_size);
}

} // namespace sra::test
