#include "CCanvas.h"
#include "CComposite.h"
#include "DeferredDeletes.h"
#include "DesktopView.h"
#include "FakeProcessor.h"
#include "FrameWait.h"
#include "MModel.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveWriter.h"
#include "VQmlFrame.h"
#include "WSlider.h"
#include "WidgetHarness.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

using sra::test::DesktopView;
using sra::test::FakeProcessor;
using sra::test::WidgetHarness;

namespace {

const QByteArray kLevelGet = "GA\"Program Level\">1";
const QByteArray kLevelSet = "SA \"Program Level\">1=";

QByteArray demoFile(const QString& name)
{
    QFile file(QStringLiteral(SRA_SOURCE_DIR "/examples/demo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo's panel and design, the design's processor moved to the port
// given, packed as the package writer packs them.
bool writeDemoPackage(const QString& path, quint16 port)
{
    QByteArray design = demoFile(QStringLiteral("Demo.mvt"));
    const QByteArray demoPort = "name=\"serialPortNumber\" value=\"10055\"";
    if (!design.contains(demoPort))
        return false;
    design.replace(demoPort, "name=\"serialPortNumber\" value=\"" + QByteArray::number(port) + '"');
    UArchiveWriter writer;
    writer.addMember(QStringLiteral("/Demo.cpf"), demoFile(QStringLiteral("Demo.cpf")));
    writer.addMember(QStringLiteral("/Demo.mvt"), design);
    return writer.write(path);
}

// The values the processor was told to set at one address, in order.
QList<QByteArray> setsOf(FakeProcessor& processor, const QByteArray& prefix)
{
    QList<QByteArray> values;
    for (const QByteArray& message : processor.peer().messages()) {
        if (message.startsWith(prefix))
            values << message.mid(prefix.size());
    }
    return values;
}

} // namespace

// The demo package online against the fake processor on loopback, opened
// and taken online through the model on the desktop screen: the user's drag
// on the fader reaches the processor, and the processor's value moves the
// fader.
class TestDemoOnline : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void faderFollowsAndDrivesTheProcessor();

private:
    void drag(QWindow* pWindow, const QQuickItem* pItem, const QList<double>& positions) const;
};

void TestDemoOnline::cleanup()
{
    sra::test::runDeferredDeletes();
    UArchive::instance()->forget();
}

void TestDemoOnline::drag(QWindow* pWindow, const QQuickItem* pItem, const QList<double>& positions) const
{
    QVERIFY(sra::test::waitForFrame(qobject_cast<QQuickWindow*>(pWindow)));
    QTest::mousePress(pWindow, Qt::LeftButton, {}, WidgetHarness::faderPoint(pItem, positions.first()));
    for (double position : positions.mid(1))
        QTest::mouseMove(pWindow, WidgetHarness::faderPoint(pItem, position));
    QTest::mouseRelease(pWindow, Qt::LeftButton, {}, WidgetHarness::faderPoint(pItem, positions.last()));
}

void TestDemoOnline::faderFollowsAndDrivesTheProcessor()
{
    FakeProcessor processor;
    processor.setSubscriptionsSupported(true);
    processor.setValue(kLevelGet, "-10.0");
    QVERIFY(processor.listen());
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Demo.cpz"));
    QVERIFY(writeDemoPackage(package, processor.port()));

    sra::test::ScriptedPrompts prompts;
    // The canvas takes the package's skin, as the main window's does.
    CCanvas canvas;
    DesktopView desktop(QSize(1024, 600));
    MModel& model = *desktop.model();
    model.setCanvas(&canvas);
    QVERIFY(model.openFile(package));
    QCOMPARE(prompts.count("warning"), 0);
    QVERIFY(model.showSceneAt(0));
    CControl* pLevel = model.panelRoot()->findControlByName(QStringLiteral("Program Level"));
    QVERIFY(pLevel);
    auto* pFader = qobject_cast<WSlider*>(pLevel->findWidgetByType(QStringLiteral("slider")));
    QVERIFY(pFader);
    auto* pItem = qobject_cast<QQuickItem*>(pFader->qmlItem());
    QVERIFY(pItem && pItem->isVisible());
    QVERIFY(desktop.settle());

    model.setOnline(true);
    QVERIFY(processor.peer().waitForAccepted(1));
    // The processor's value shows, once the level is subscribed.
    QTRY_VERIFY_WITH_TIMEOUT(processor.subscriptions().contains(kLevelGet), 10000);
    processor.pushValue(kLevelGet, "-10.0");
    // Without a step the knob moves in whole decibels.
    QTRY_COMPARE(pFader->getQmlProperty("value").toDouble(), -10.0);

    // The user drags the fader up: the processor is told the last position.
    drag(desktop.view(), pItem, { -10, -8, -6, -4 });
    QTRY_COMPARE(setsOf(processor, kLevelSet).value(setsOf(processor, kLevelSet).size() - 1), QByteArray("-4.0"));
    const QList<QByteArray> sets = setsOf(processor, kLevelSet);
    QVERIFY2(!sets.contains("-10.0"), sets.join(' '));

    // Another controller moves the level: the fader follows, sending
    // nothing back.
    processor.pushValue(kLevelGet, "-31.0");
    QTRY_COMPARE(pFader->getQmlProperty("value").toDouble(), -31.0);
    processor.pushValue(kLevelGet, "-40.0");
    QTRY_COMPARE(pFader->getQmlProperty("value").toDouble(), -40.0);
    // Sentinel: a drag after the pushes arrives after anything the fader
    // might have sent back for them.
    drag(desktop.view(), pItem, { -40, -6 });
    QTRY_COMPARE(setsOf(processor, kLevelSet).size(), sets.size() + 1);
    QCOMPARE(setsOf(processor, kLevelSet).last(), QByteArray("-6.0"));
    model.setOnline(false);
}

SRA_TEST_MAIN(TestDemoOnline)
#include "tst_demoonline.moc"
