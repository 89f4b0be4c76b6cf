#include "DesktopView.h"
#include "MQmlInterface.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>

#include <memory>

using sra::test::DesktopView;

// What start-up does: the program's QML comes compiled with it, and what the
// first frame does not show is made when it is first shown.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void qmlComesCompiled_data();
    void qmlComesCompiled();
    void hiddenPartsAreMadeWhenShown_data();
    void hiddenPartsAreMadeWhenShown();
};

namespace {
// The engine writes what it compiles itself here, and reads it back at the
// next start.
QString qmlCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/qmlcache");
}
} // namespace

// The program's QML types are registered with its first view. The view goes
// at once, and with it its engine and what that engine loaded or was still
// loading at start-up, so that each row starts from nothing.
void TestStartup::initTestCase()
{
    std::make_unique<VQmlFrame>()->registerQmlTypes(false);
}

void TestStartup::cleanup()
{
    delete VModeManager::instance();
}

void TestStartup::qmlComesCompiled_data()
{
    QTest::addColumn<QString>("url");
    for (const QString& folder : { QStringLiteral(":/qml"), QStringLiteral(":/qmlcontrol") }) {
        QDirIterator files(folder, { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::newRow(qPrintable(path)) << QStringLiteral("qrc") + path;
        }
    }
}

// A file the build did not compile is compiled on loading, and its cache
// written: the first start, and every start without a cache, pays for it.
// Each file is loaded by an engine of its own with no cache, as at a first
// start: an engine that loaded it before, or a cache of it, would hide that.
void TestStartup::qmlComesCompiled()
{
    QFETCH(QString, url);
    QVERIFY(QDir(qmlCacheFolder()).removeRecursively());
    QQmlEngine engine;

    const QQmlComponent component(&engine, QUrl(url));

    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    const QStringList compiled = QDir(qmlCacheFolder()).entryList(QDir::Files);
    QVERIFY2(compiled.isEmpty(), qPrintable(QStringLiteral("the engine compiled %1 file(s) itself: %2")
                                                .arg(compiled.size())
                                                .arg(compiled.join(QStringLiteral(", ")))));
}

void TestStartup::hiddenPartsAreMadeWhenShown_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("part");
    QTest::newRow("setup menu entries") << "top" << "setupMenu" << "menuEntry";
    QTest::newRow("scene menu entries") << "bottom" << "sceneMenu" << "menuEntry";
    QTest::newRow("tool bar title") << "top" << "" << "headerTitle";
    QTest::newRow("scene title") << "bottom" << "" << "sceneTitle";
}

// Before a menu opens, and while a title is empty, nothing of them is made;
// opening the menu or naming the title makes and shows it.
void TestStartup::hiddenPartsAreMadeWhenShown()
{
    QFETCH(QString, row);
    QFETCH(QString, menu);
    QFETCH(QString, part);
    DesktopView desktop(QSize(282, 502));
    desktop.setScenes({ "Main", "Lobby" });
    QVERIFY(desktop.settle());
    QQuickItem* pRow = row == "top" ? desktop.topRow() : desktop.bottomRow();
    QVERIFY(pRow);
    // A menu covers the whole canvas: it is the row's, but drawn over the canvas.
    QQuickItem* pHolder = menu.isEmpty() ? pRow : pRow->findChild<QQuickItem*>(menu);
    QVERIFY(pHolder);
    QVERIFY(!DesktopView::itemBelow(pHolder, part));

    if (part == "headerTitle") {
        desktop.bridge()->setProperty("headerTitle", QStringLiteral("Harbour Hall"));
    } else {
        desktop.bridge()->setProperty("sceneTitle", QStringLiteral("Main"));
        if (!menu.isEmpty()) {
            QVERIFY(desktop.settle());
            desktop.click(DesktopView::itemBelow(pRow, row == "top" ? "setupButton" : "sceneTitleArea"));
        }
    }
    QVERIFY(desktop.settle());

    QQuickItem* pPart = DesktopView::itemBelow(pHolder, part);
    QVERIFY(pPart);
    QVERIFY(pPart->isVisible());
    QVERIFY(pPart->width() > 0 && pPart->height() > 0);
}

SRA_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
