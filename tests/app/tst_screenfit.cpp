#include "CCanvas.h"
#include "CComposite.h"
#include "DDownloadDialog.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "FileMenuOpen.h"
#include "HallPackage.h"
#include "LayoutCheck.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "MainWindow.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QAction>
#include <QFileInfo>
#include <QPixmap>
#include <QQmlComponent>
#include <QScreen>
#include <QSignalSpy>
#include <QQuickItem>

#include <algorithm>
#include <cmath>
#include <memory>

using sra::test::DesktopView;
using sra::test::HallPackage;
using sra::test::LayoutCheck;

namespace {
const QString demoPackage = QStringLiteral(":/data/Sonmara/Demo.cpz");

QQuickItem* createOnCanvas(DesktopView& desktop, const QString& url, const QVariantMap& properties)
{
    QQmlComponent component(desktop.view()->engine(), QUrl(url));
    QObject* pObject = component.createWithInitialProperties(properties, desktop.view()->rootContext());
    auto* pItem = qobject_cast<QQuickItem*>(pObject);
    if (!pItem) {
        qWarning().noquote() << component.errorString();
        delete pObject;
        return nullptr;
    }
    pItem->setParent(desktop.canvas());
    pItem->setParentItem(desktop.canvas());
    return pItem;
}
// A panel fixture packed with the hall's design, so that its controls are
// bound to the design's nodes (and show values) as in a package a user
// opens.
QString withHallDesign(const QString& panelName)
{
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/%1.cpf").arg(panelName),
                     HallPackage::fixture(QStringLiteral("%1.cpf").arg(panelName)));
    writer.addMember(QStringLiteral("/hall.mvt"), HallPackage::fixture(QStringLiteral("hall.mvt")));
    const QString path =
        sra::test::TestEnvironment::current()->workFolder() + QStringLiteral("/%1.cpz").arg(panelName);
    return writer.write(path) ? path : QString();
}
// With SRA_GRAB_DIR set, the desktop as drawn is kept there as a picture.
void keepPicture(DesktopView& desktop, const QString& name)
{
    const QString folder = qEnvironmentVariable("SRA_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(desktop.view()->grabWindow().save(folder + QLatin1Char('/') + name));
}
} // namespace

// Every screen of the program, at every canvas size a 6 in screen gives,
// as the user sees it: no text cut or too small to read, nothing outside
// the window.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void panelPagesFit_data();
    void panelPagesFit();
    void desktopScreensFit_data();
    void desktopScreensFit();
    void toolRowButtonsKeepTheirSize_data();
    void toolRowButtonsKeepTheirSize();
    void sendDialogFits_data();
    void sendDialogFits();
    void programWindowWithTheDemo();
};

void TestScreenFit::cleanup()
{
    delete VModeManager::instance();
    sra::test::runDeferredDeletes();
}

// Each file at the canvas sizes of its own orientation: the window takes
// the canvas of the file, so a portrait panel is never shown in a
// landscape window.
void TestScreenFit::panelPagesFit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    const struct
    {
        const char* name;
        QString path;
        bool portrait;
    } files[] = {
        { "demo", demoPackage, true },
        { "hall", QStringLiteral(SRA_TEST_DATA_DIR "/hall.cpf"), true },
        { "two processors", QStringLiteral(SRA_TEST_DATA_DIR "/two-processors.cpf"), true },
        { "lobby across", withHallDesign(QStringLiteral("lobby-across")), false },
        // Captions too long for one line on a small screen.
        { "stage", withHallDesign(QStringLiteral("stage")), true },
        // Two-word captions in narrow meters and in fader captions whose row
        // holds one line.
        { "captions", withHallDesign(QStringLiteral("captions")), true },
        { "captions across", withHallDesign(QStringLiteral("captions-across")), false },
    };
    for (const auto& file : files)
        for (const auto& size : LayoutCheck::canvasSizes())
            if ((size.second.width() < size.second.height()) == file.portrait)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(file.name, size.first)))
                    << file.path << size.second;
}

// Each page of each scene, with the rows the file asks for.
void TestScreenFit::panelPagesFit()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    sra::test::ScriptedPrompts prompts;
    CCanvas canvas;
    // The canvas has no screen here: it is told the density that gives the
    // size under test from a 6 in screen of 16:9.
    const double shortSideInches = 6.0 * 9.0 / std::hypot(16.0, 9.0);
    canvas.overrideLogicalDpi(std::round(std::min(size.width(), size.height()) / shortSideInches));
    canvas.updateSize();
    DesktopView desktop(size);
    MModel& model = *desktop.model();
    model.setCanvas(&canvas);
    QVERIFY(model.openFile(file));
    QCOMPARE(prompts.count("warning"), 0);
    QCOMPARE(QSize(canvas.width(), canvas.height()), size);

    QStringList textFaults;
    QStringList otherFaults;
    const CComposite* pScenes = model.panelRoot();
    QVERIFY(pScenes->childCount() > 0);
    for (int scene = 0; scene < pScenes->childCount(); ++scene) {
        QVERIFY(model.showSceneAt(scene));
        const int pages = desktop.bridge()->property("pageCount").toInt();
        for (int page = 0; page < pages; ++page) {
            QVERIFY(model.showPage(page));
            QVERIFY(desktop.settle());
            LayoutCheck check(QRectF(QPointF(0, 0), size));
            check.checkItems(desktop.canvas());
            const QString where = QStringLiteral("scene %1 page %2: ").arg(scene).arg(page);
            keepPicture(desktop, QStringLiteral("screens-%1-%2x%3-%4-%5.png")
                                     .arg(QFileInfo(file).baseName())
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(scene)
                                     .arg(page));
            for (const QString& fault : check.textFaults())
                textFaults << where + fault;
            for (const QString& fault : check.otherFaults())
                otherFaults << where + fault;
        }
    }
    QVERIFY2(otherFaults.isEmpty(), qPrintable(LayoutCheck::report(otherFaults)));
    QVERIFY2(textFaults.isEmpty(), qPrintable(LayoutCheck::report(textFaults)));
}

void TestScreenFit::desktopScreensFit_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    for (const char* screen : { "rows", "rows with long titles", "setup menu", "scene menu", "drop-list popup",
                                "about", "GWX proxy dialog", "message dialog" })
        for (const auto& size : LayoutCheck::canvasSizes())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(screen, size.first))) << QString(screen)
                                                                                         << size.second;
}

void TestScreenFit::desktopScreensFit()
{
    QFETCH(QString, screen);
    QFETCH(QSize, size);
    sra::test::ScriptedPrompts prompts;
    DesktopView desktop(size);
    MQmlInterface* pBridge = desktop.bridge();
    const bool longTitles = screen == "rows with long titles";
    // Long titles fit once shrunk to a legible size.
    pBridge->setProperty("headerTitle", longTitles ? QStringLiteral("Harbour Hall East Wing Lobby")
                                                   : QStringLiteral("Sonmara Demo Hall"));
    pBridge->setProperty("sceneTitle", longTitles ? QStringLiteral("Restaurant and Bar Terrace Two")
                                                  : QStringLiteral("Main Hall"));
    pBridge->setProperty("pageCount", 3);
    // More scenes than a short window has room for: the menu scrolls.
    desktop.setScenes({ "Main Hall", "Lobby", "Foyer", "Balcony", "Restaurant", "Bar", "Terrace", "Meeting Room 1",
                        "Meeting Room 2", "Meeting Room 3", "Kitchen", "Back Office" });
    QVERIFY(desktop.settle());

    QQuickItem* pSetupMenu = desktop.topRow()->findChild<QQuickItem*>("setupMenu");
    QVERIFY(pSetupMenu);
    if (screen == "setup menu" || screen == "about" || screen == "GWX proxy dialog") {
        desktop.click(DesktopView::itemBelow(desktop.topRow(), "setupButton"));
        QVERIFY(pSetupMenu->isVisible());
        QVERIFY(desktop.settle());
    }
    if (screen == "about") {
        desktop.click(DesktopView::itemBelow(pSetupMenu, "menuEntry"));
        QVERIFY(pSetupMenu->findChild<QQuickItem*>("aboutDialog")->isVisible());
    } else if (screen == "GWX proxy dialog") {
        desktop.click(DesktopView::itemBelow(pSetupMenu, "gwxProxyEntry"));
        QVERIFY(pSetupMenu->findChild<QQuickItem*>("gwxProxyDialog")->isVisible());
    } else if (screen == "scene menu") {
        QQuickItem* pSceneMenu = desktop.bottomRow()->findChild<QQuickItem*>("sceneMenu");
        QVERIFY(pSceneMenu);
        QMetaObject::invokeMethod(pSceneMenu, "popup");
        QVERIFY(pSceneMenu->isVisible());
    } else if (screen == "drop-list popup") {
        QQuickItem* pList = createOnCanvas(desktop, "qrc:/qml/objects/QmlPopupList.qml",
                                           { { "model", QStringList { "Off", "Background Music", "Paging",
                                                                      "Microphone 1", "Microphone 2", "Line Input",
                                                                      "Streaming", "Television" } },
                                             { "currentIndex", 1 } });
        QVERIFY(pList);
        QMetaObject::invokeMethod(pList, "popup");
        QVERIFY(pList->isVisible());
    } else if (screen == "message dialog") {
        QVERIFY(createOnCanvas(desktop, "qrc:/qml/objects/QmlMessageDialog.qml",
                               { { "title", QStringLiteral("Network Status...") },
                                 { "text", pBridge->getNetworkStatusString()
                                               + QStringLiteral("\nMain DSP - Online - Running") },
                                 { "button", QStringLiteral("OK") },
                                 { "visible", true } }));
    }
    QVERIFY(desktop.settle());

    LayoutCheck check(QRectF(QPointF(0, 0), size));
    check.checkItems(desktop.canvas());
    check.checkNoOverlap({ desktop.item("headerTitle"), desktop.item("toolBarIcons") }, QStringLiteral("the tool bar"));
    check.checkNoOverlap({ desktop.item("leftArrow"), desktop.item("sceneTitle"), desktop.item("rightArrow"),
                           desktop.item("pageIndicator") },
                         QStringLiteral("the status bar"));
    QVERIFY2(check.faults().isEmpty(), qPrintable(LayoutCheck::report(check.faults())));
}

void TestScreenFit::toolRowButtonsKeepTheirSize_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QSize>("size");
    for (const char* row : { "QmlToolBarObject", "QmlMinToolBarObject" })
        for (const auto& size : LayoutCheck::canvasSizes())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(row, size.first))) << QString(row) << size.second;
}

namespace {
// The dark bands down the middle of a picture: the lines of the menu
// button's image.
int darkBands(const QImage& picture)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < picture.height(); ++y) {
        const bool dark = qGray(picture.pixel(picture.width() / 2, y)) < 128;
        bands += dark && !inBand ? 1 : 0;
        inBand = dark;
    }
    return bands;
}
} // namespace

// However low the canvas makes the tool row, its buttons stay large enough
// to hit, and the menu button's three lines stay apart.
void TestScreenFit::toolRowButtonsKeepTheirSize()
{
    QFETCH(QString, row);
    QFETCH(QSize, size);
    DesktopView desktop(size);
    desktop.canvas()->setProperty("topRow", QStringLiteral("qrc:/qml/objects/%1.qml").arg(row));
    QMetaObject::invokeMethod(desktop.canvas(), "reloadCanvas");
    QVERIFY(desktop.settle());

    for (const char* name : { "setupButton", "dashboardIcon" }) {
        const QQuickItem* pButton = DesktopView::itemBelow(desktop.topRow(), name);
        QVERIFY(pButton);
        QVERIFY2(pButton->width() >= 16 && pButton->height() >= 16,
                 qPrintable(QStringLiteral("%1 is %2x%3").arg(name).arg(pButton->width()).arg(pButton->height())));
    }
    const QQuickItem* pMenu = DesktopView::itemBelow(desktop.topRow(), "setupButton");
    const QRectF drawn = pMenu->mapRectToScene(QRectF(0, 0, pMenu->width(), pMenu->height()));
    QCOMPARE(darkBands(desktop.view()->grabWindow().copy(drawn.toRect())), 3);
}

void TestScreenFit::sendDialogFits_data()
{
    QTest::addColumn<QSize>("size");
    for (const auto& size : LayoutCheck::canvasSizes())
        QTest::newRow(size.first) << size.second;
    QTest::newRow("a wide window") << QSize(1024, 768);
}

// The address dialog is no larger than the program's window and shows all
// of its lines.
void TestScreenFit::sendDialogFits()
{
    QFETCH(QSize, size);
    DDownloadDialog dialog;
    dialog.fitWithin(size);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    LayoutCheck check(QRectF(QPointF(0, 0), size));
    check.checkWidgets(&dialog);
    QVERIFY2(check.faults().isEmpty(), qPrintable(LayoutCheck::report(check.faults())));
    if (size.width() >= 400 && size.height() >= 170)
        QCOMPARE(dialog.width(), 400);
    const QString folder = qEnvironmentVariable("SRA_GRAB_DIR");
    if (!folder.isEmpty())
        QVERIFY(dialog.grab().save(
            QStringLiteral("%1/screens-send-dialog-%2x%3.png").arg(folder).arg(size.width()).arg(size.height())));
}

// The program itself, at the window size it gives itself on this screen,
// with the demo opened through the File menu. With SRA_GRAB_DIR set (a run
// on a real display), the window is also kept as a picture there.
void TestScreenFit::programWindowWithTheDemo()
{
    sra::test::ScriptedPrompts prompts;
    prompts.fileNames.enqueue(demoPackage);
    {
        MainWindow window;
        QVERIFY(sra::test::openThroughTheFileMenu(window));
        QCOMPARE(prompts.count("warning"), 0);
        QCOMPARE(window.view()->size(), QSize(window.canvas().width(), window.canvas().height()));
        QSignalSpy frames(window.view(), &QQuickWindow::frameSwapped);
        window.view()->update();
        QVERIFY(frames.wait());

        LayoutCheck check(QRectF(QPointF(0, 0), window.view()->size()));
        check.checkItems(window.view()->rootObject());
        QVERIFY2(check.otherFaults().isEmpty(), qPrintable(LayoutCheck::report(check.otherFaults())));

        const QString folder = qEnvironmentVariable("SRA_GRAB_DIR");
        if (!folder.isEmpty()) {
            QCoreApplication::processEvents();
            const QPixmap shot = window.screen()->grabWindow(window.winId());
            const QString name = QStringLiteral("%1/screens-demo-%2x%3.png")
                                     .arg(folder)
                                     .arg(window.canvas().width())
                                     .arg(window.canvas().height());
            QVERIFY(shot.save(name));
            qInfo().noquote() << "The program's window with the demo:" << name << shot.size();
        }
    }
    sra::test::runDeferredDeletes();
}

SRA_TEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
