/*
 * Opens the bundled demo package from the Qt resource through the main window's File menu, with
 * the file dialog answered from the scripted prompts' queue, then checks what the window and the
 * QML bridge show: title, header, scene, page count and index, the scene menu, the controls of the
 * first page and a grabbed picture. It then steps to the second page and switches to the Lobby
 * scene. shownControls and colourCount only read the panel and the picture.
 */
#include "ActionByText.h"
#include "CComposite.h"
#include "CControlWidget.h"
#include "DeferredDeletes.h"
#include "FileMenuOpen.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "VQmlFrame.h"

#include <QAction>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QSet>

namespace {
const QString demoPackage = QStringLiteral(":/data/Sonmara/Demo.cpz");

// The controls of the page shown, by name, with their visible widgets'
// types.
QStringList shownControls(const CControl* pPanel)
{
    // Each entry reads "name:types", e.g. "Program Level:slider,label"; a control with no visible
    // widget gives just "name:". A panel that is not a CComposite stops the loop at once and gives
    // an empty list.
    QStringList shown;
    const auto* pComposite = qobject_cast<const CComposite*>(pPanel);
    for (int i = 0; pComposite && i < pComposite->childCount(); ++i) {
        const CControl* pControl = pComposite->childAt(i);
        QStringList types;
        for (const auto& pWidget : pControl->widgets()) {
            if (pWidget && pWidget->qmlItem() && pWidget->qmlItem()->property("visible").toBool())
                types << pWidget->type();
        }
        shown << pControl->name() + QLatin1Char(':') + types.join(QLatin1Char(','));
    }
    return shown;
}

// Distinct colours of the picture, up to a few: a blank view has one.
int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    // Samples every third pixel in both directions and stops at eight colours, so the count is
    // between one and eight for any non-empty image.
    for (int y = 0; y < image.height() && colours.size() < 8; y += 3) {
        for (int x = 0; x < image.width() && colours.size() < 8; x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}
} // namespace

// The demo package that comes with the program, opened as a user opens it:
// File > Open, the path answered in the file dialog.
class TestDemoPackage : public QObject
{
    Q_OBJECT

private slots:
    void openedThroughTheFileMenu();
};

void TestDemoPackage::openedThroughTheFileMenu()
{
    sra::test::ScriptedPrompts prompts;
    // The queued path is the answer the file dialog gets when the File menu asks for a file.
    prompts.fileNames.enqueue(demoPackage);
    {
        // The window lives in this block so it is destroyed before the deferred deletes run.
        MainWindow window;
        QAction* pGoOnline = sra::test::actionByText(window, "&Go Online...");
        QVERIFY(sra::test::openThroughTheFileMenu(window));

        QCOMPARE(prompts.count("warning"), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("Sonmara Remote admin - Demo.cpz"));
        MModel* pModel = window.model();
        MQmlInterface* pBridge = window.view()->bridge();
        QCOMPARE(pBridge->property("headerTitle").toString(), QStringLiteral("Sonmara Demo Hall"));
        QCOMPARE(pBridge->property("sceneTitle").toString(), QStringLiteral("Main Hall"));
        QCOMPARE(pBridge->property("pageCount").toInt(), 2);
        QCOMPARE(pBridge->property("pageIndex").toInt(), 0);
        QCOMPARE(pBridge->context()->contextProperty("sceneMenuData").toStringList(),
                 (QStringList { "Main Hall", "Lobby" }));
        QCOMPARE(shownControls(pModel->currentPanel()),
                 (QStringList { "Page:bounds", "Title:label", "Program Level:slider,label",
                                "Program Meter:meter", "Program Mute:button" }));
        QCOMPARE(pModel->panelRoot()->countBound(), 8);
        QVERIFY(pGoOnline->isEnabled());

        const QImage picture = window.view()->grabWindow();
        // The picture is written only when SRA_GRAB_DIR names a folder.
        if (qEnvironmentVariableIsSet("SRA_GRAB_DIR"))
            QVERIFY(picture.save(qEnvironmentVariable("SRA_GRAB_DIR") + QStringLiteral("/demo-window.png")));
        // More than two colours shows the view drew the panel rather than staying blank.
        QVERIFY(colourCount(picture) > 2);

        // The right arrow moves to the scene's second page, whose controls differ from the first.
        QVERIFY(pModel->onArrow("rightarrow"));
        QCOMPARE(shownControls(pModel->currentPanel()),
                 (QStringList { "Page:bounds", "Title:label", "Mic Level:slider,label", "Mic Mute:button" }));
        QVERIFY(pModel->showScene("Lobby"));
        QCOMPARE(pBridge->property("pageCount").toInt(), 1);
        QCOMPARE(pBridge->property("sceneTitle").toString(), QStringLiteral("Lobby"));
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestDemoPackage)
#include "tst_demopackage.moc"
