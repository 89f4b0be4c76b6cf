#include "DesktopView.h"
#include "MQmlInterface.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QCryptographicHash>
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
// The engine writes each file it compiles itself into this folder, named by
// the SHA-1 of its path (":/qml/QmlDesktop.qml"), and reads it back at the
// next start. A file compiled into the program is never written there.
QString qmlCacheFile(const QString& path)
{
    const QByteArray name = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/qmlcache/")
        + QString::fromLatin1(name) + QStringLiteral(".qmlc");
}
} // namespace

// The program's QML types are registered with its first view, which loads
// the files start-up shows; the view goes at once, and with it its engine,
// which has then written what it compiled itself.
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
    QTest::addColumn<QString>("path");
    for (const QString& folder : { QStringLiteral(":/qml"), QStringLiteral(":/qmlcontrol") }) {
        QDirIterator files(folder, { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::newRow(qPrintable(path)) << path;
        }
    }
}

// A file the build did not compile is compiled on loading, and its cache
// written: the first start, and every start without a cache, pays for it.
// The process started without a cache, so whichever load came first (the
// start-up view's or this row's), a file compiled here left its cache file.
void TestStartup::qmlComesCompiled()
{
    QFETCH(QString, path);
    QQmlEngine engine;

    const QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));

    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QVERIFY2(!QFile::exists(qmlCacheFile(path)), "the engine compiled it itself");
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
