/*
 * Tests for CCanvas, which turns a panel file's canvas attributes into skin, accent, layout flags
 * and a pixel size for the QML view. Attributes are fed in one at a time through setAttribute, and
 * the order matters, because a later device attribute resets skin and accent. Size is recomputed
 * by updateSize from the size, aspect, orientation and a screen density, which is either
 * overridden in the test or taken from a view. The end of an orientation attribute
 * (propertyChanged) and reset are the points where the canvas pushes its state to the view and
 * tells its MModel.
 */
#include "CCanvas.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QColor>
#include <QQuickView>
#include <QSignalSpy>

namespace {
using Attributes = QList<QPair<QString, QString>>;

// Applies the pairs in list order, so a row can test both a later attribute undoing an earlier one
// and, with duplicate names, the last one counting.
void setAttributes(CCanvas& canvas, const Attributes& attributes)
{
    for (const auto& [name, value] : attributes)
        canvas.setAttribute(name, value);
}
} // namespace

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void startValues();
    void updateSize_data();
    void updateSize();
    void unusableSizeKeepsPrevious_data();
    void unusableSizeKeepsPrevious();
    void sizeFollowsViewScreen();
    void attributes_data();
    void attributes();
    void resetFieldsKeepsSkinAccentAndText();
    void rows_data();
    void rows();
    void orientationEndAppliesSkinAndReloads();
    void otherAttributeEndsDoNothing();
    void resetTellsModel();
    void setViewWithoutView();
};

// Runs after every test. It drops the mode manager together with the canvas object that rows
// registered on it, which is a local that dies at the end of that test.
void TestCanvas::cleanup()
{
    delete VModeManager::instance();
}

void TestCanvas::startValues()
{
    // These are the values before any updateSize. The 200 by 300 pixels are not derived from the 6
    // inch diagonal and the 16:9 aspect.
    const CCanvas canvas;
    QCOMPARE(canvas.size(), 6.0f);
    QCOMPARE(canvas.aspect(), 16.0f / 9.0f);
    QCOMPARE(canvas.orientation(), 1);
    QCOMPARE(canvas.width(), 200);
    QCOMPARE(canvas.height(), 300);
    QVERIFY(canvas.horizcenter());
    QCOMPARE(canvas.skin(), QStringLiteral("Light"));
    QCOMPARE(canvas.accent(), QStringLiteral("Blue"));
    QVERIFY(!canvas.multiplyScaleFactor());
    QVERIFY(!canvas.model());
    QVERIFY(!canvas.view());
}

void TestCanvas::updateSize_data()
{
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // The expected sides match the diagonal split by the aspect. For 6 inches at 16:9 the short
    // side is 6 / sqrt(1 + (16/9)²) ≈ 2.942 in and the long side ≈ 5.229 in. At 96 dpi that gives
    // 282 × 502.
    QTest::newRow("portrait, 96 dpi") << Attributes() << 96.0 << 282 << 502;
    // At 72 dpi the sides are ≈ 211.8 and 376.5 pixels, which become 211 and 376, so the
    // truncation also shows here.
    QTest::newRow("portrait, 72 dpi") << Attributes() << 72.0 << 211 << 376;
    // Orientation 0 and 2 both swap the sides into landscape. The default, 1, is portrait.
    QTest::newRow("landscape, 96 dpi") << Attributes { { "orientation", "0" } } << 96.0 << 502 << 282;
    QTest::newRow("landscape, 72 dpi") << Attributes { { "orientation", "2" } } << 72.0 << 376 << 211;
    // 767.99 pixels: the sides are truncated, not rounded.
    QTest::newRow("10 inch 4:3, 96 dpi") << Attributes { { "size", "10" }, { "aspect", "1.3333333" } } << 96.0
                                         << 576 << 767;
    // A diagonal of √2 inches at aspect 1 gives a 1 inch side, so 100 pixels at 100 dpi.
    QTest::newRow("square") << Attributes { { "size", "1.4142136" }, { "aspect", "1" } } << 100.0 << 100 << 100;
}

void TestCanvas::updateSize()
{
    QFETCH(Attributes, attributes);
    QFETCH(double, dpi);
    QFETCH(int, width);
    QFETCH(int, height);
    CCanvas canvas;
    setAttributes(canvas, attributes);
    canvas.overrideLogicalDpi(dpi);

    canvas.updateSize();
    QCOMPARE(canvas.width(), width);
    QCOMPARE(canvas.height(), height);
}

void TestCanvas::unusableSizeKeepsPrevious_data()
{
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<double>("dpi");

    QTest::newRow("size no number") << Attributes { { "size", "abc" } } << 96.0;
    QTest::newRow("size zero") << Attributes { { "size", "0" } } << 96.0;
    QTest::newRow("size negative") << Attributes { { "size", "-6" } } << 96.0;
    QTest::newRow("size not a number") << Attributes { { "size", "nan" } } << 96.0;
    QTest::newRow("size infinite") << Attributes { { "size", "inf" } } << 96.0;
    QTest::newRow("size beyond any screen") << Attributes { { "size", "1e30" } } << 96.0;
    QTest::newRow("aspect negative") << Attributes { { "aspect", "-2" } } << 96.0;
    QTest::newRow("aspect no number") << Attributes { { "aspect", "wide" } } << 96.0;
    // A density of 0 stands for having no view to measure. It must be rejected the same way as bad
    // attributes.
    QTest::newRow("no screen density (no view)") << Attributes() << 0.0;
}

// A panel file whose numbers give no usable canvas must not collapse the
// main window to nothing.
void TestCanvas::unusableSizeKeepsPrevious()
{
    QFETCH(Attributes, attributes);
    QFETCH(double, dpi);
    CCanvas canvas;
    // The valid 282 × 502 size is set up first, so the checks below can see that a rejected
    // computation leaves it unchanged rather than falling back to the start values.
    canvas.overrideLogicalDpi(96.0);
    canvas.updateSize();
    QCOMPARE(canvas.width(), 282);

    setAttributes(canvas, attributes);
    canvas.overrideLogicalDpi(dpi);
    // Each row must produce this warning. QTest fails on an expected message that never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Canvas size .* gives no usable canvas"));
    canvas.updateSize();
    QCOMPARE(canvas.width(), 282);
    QCOMPARE(canvas.height(), 502);
}

void TestCanvas::sizeFollowsViewScreen()
{
    VQmlFrame view;
    view.registerQmlTypes(false);
    CCanvas canvas;

    // setView loads the desktop QML into the view and sizes the canvas from the view's screen
    // without an explicit updateSize.
    QVERIFY(canvas.setView(&view));
    QCOMPARE(canvas.view(), &view);
    QCOMPARE(view.source(), QUrl("qrc:/qml/QmlDesktop.qml"));
    CCanvas expected;
    // The reference canvas gets the same density as the view and runs its own updateSize, so the
    // test holds on any screen.
    expected.overrideLogicalDpi(view.logicalDpi());
    expected.updateSize();
    QCOMPARE(canvas.width(), expected.width());
    QCOMPARE(canvas.height(), expected.height());
}

void TestCanvas::attributes_data()
{
    QTest::addColumn<Attributes>("attributes");
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("accent");
    QTest::addColumn<bool>("horizcenter");
    QTest::addColumn<bool>("multiply");

    QTest::newRow("device then skin") << Attributes { { "device", "Tablet" }, { "skin", "Dark" } } << "Dark" << "Blue"
                                      << true << false;
    // A device attribute resets skin and accent to Light and Blue, so here it cancels the Dark and
    // Red that came before it.
    QTest::newRow("skin then device") << Attributes { { "skin", "Dark" }, { "accent", "Red" }, { "device", "Tablet" } }
                                      << "Light" << "Blue" << true << false;
    // An unlisted name does not keep the previous skin. It falls back to the first listed skin,
    // and the lowercase "dark" counts as unlisted.
    QTest::newRow("unlisted skin takes the first") << Attributes { { "skin", "Dark" }, { "skin", "dark" } } << "Light"
                                                   << "Blue" << true << false;
    QTest::newRow("accent as written") << Attributes { { "accent", "Green" } } << "Light" << "Green" << true << false;
    // The flag is set by the attribute being present at all, whatever its value.
    QTest::newRow("multiplyScaleFactor 0 still sets") << Attributes { { "multiplyScaleFactor", "0" } } << "Light"
                                                       << "Blue" << true << true;
    QTest::newRow("horizcenter 0") << Attributes { { "horizcenter", "0" } } << "Light" << "Blue" << false << false;
    // A value that is not a number reads as 0. A nonzero number such as 2 reads as true.
    QTest::newRow("horizcenter no number") << Attributes { { "horizcenter", "yes" } } << "Light" << "Blue" << false
                                           << false;
    QTest::newRow("horizcenter 2") << Attributes { { "horizcenter", "0" }, { "horizcenter", "2" } } << "Light"
                                   << "Blue" << true << false;
    QTest::newRow("names are case-sensitive") << Attributes { { "Skin", "Dark" }, { "MultiplyScaleFactor", "1" } }
                                              << "Light" << "Blue" << true << false;
}

void TestCanvas::attributes()
{
    QFETCH(Attributes, attributes);
    QFETCH(QString, skin);
    QFETCH(QString, accent);
    QFETCH(bool, horizcenter);
    QFETCH(bool, multiply);
    CCanvas canvas;

    setAttributes(canvas, attributes);
    QCOMPARE(canvas.skin(), skin);
    QCOMPARE(canvas.accent(), accent);
    QCOMPARE(canvas.horizcenter(), horizcenter);
    QCOMPARE(canvas.multiplyScaleFactor(), multiply);
}

void TestCanvas::resetFieldsKeepsSkinAccentAndText()
{
    CCanvas canvas;
    setAttributes(canvas, { { "skin", "Dark" }, { "accent", "Pink" }, { "text", "Lobby" }, { "device", "Phone" },
                    { "size", "10" }, { "aspect", "2" }, { "orientation", "0" }, { "horizcenter", "0" },
                    { "multiplyScaleFactor", "1" } });
    // The device attribute came after skin and accent, so it has already put them back to Light
    // and Blue. Skin is set to Dark again afterwards so that resetFields has a non-default skin to
    // keep.
    QCOMPARE(canvas.skin(), QStringLiteral("Light"));
    canvas.setAttribute("skin", "Dark");

    canvas.resetFields();
    QCOMPARE(canvas.skin(), QStringLiteral("Dark"));
    // Blue is what the device attribute left, not Pink.
    QCOMPARE(canvas.accent(), QStringLiteral("Blue"));
    QCOMPARE(canvas.text(), QStringLiteral("Lobby"));
    // resetFields clears the device and restores the size, aspect, orientation and both flags to
    // their start values.
    QCOMPARE(canvas.device(), QString());
    QCOMPARE(canvas.size(), 6.0f);
    QCOMPARE(canvas.aspect(), 16.0f / 9.0f);
    QCOMPARE(canvas.orientation(), 1);
    QVERIFY(canvas.horizcenter());
    QVERIFY(!canvas.multiplyScaleFactor());
}

void TestCanvas::rows_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");

    // "?" means no row and is accepted. Every other accepted value lies directly under
    // qrc:/qml/objects/.
    QTest::newRow("no row") << "?" << true;
    QTest::newRow("tool bar object") << "qrc:/qml/objects/QmlToolBarObject.qml" << true;
    QTest::newRow("status bar object") << "qrc:/qml/objects/QmlStatusBarObject.qml" << true;
    QTest::newRow("local file") << "file:///tmp/evil.qml" << false;
    QTest::newRow("network") << "http://example.invalid/evil.qml" << false;
    QTest::newRow("other resource folder") << "qrc:/qml/QmlDesktop.qml" << false;
    QTest::newRow("climbs out of objects") << "qrc:/qml/objects/../../evil.qml" << false;
    // The percent-encoded dots must be rejected like the plain ".." in the row above, not decoded
    // into a path that passes the check.
    QTest::newRow("climbs out, encoded") << "qrc:/qml/objects/%2E%2E/QmlDesktop.qml" << false;
    QTest::newRow("relative path") << "objects/QmlToolBarObject.qml" << false;
    QTest::newRow("empty") << "" << false;
}

// The rows are QML files the canvas loads: a panel file may only choose
// among the program's own.
void TestCanvas::rows()
{
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QObject canvasObject;
    canvasObject.setProperty("topRow", "before");
    canvasObject.setProperty("bottomRow", "before");
    // The rows are written to this registered object, and getItemProperty reads them back from it.
    // A rejected value must leave "before" in place.
    VModeManager::instance()->setCanvasObject(&canvasObject);
    CCanvas canvas;

    for (const char* row : { "topRow", "bottomRow" }) {
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Canvas %1 ignored").arg(row)));
        canvas.setAttribute(row, value);
        QCOMPARE(canvas.getItemProperty(row), accepted ? value : QStringLiteral("before"));
    }
}

void TestCanvas::orientationEndAppliesSkinAndReloads()
{
    VQmlFrame view;
    view.registerQmlTypes(false);
    MModel model;
    view.setModel(&model);
    CCanvas canvas;
    model.setCanvas(&canvas);
    canvas.overrideLogicalDpi(96.0);
    QSignalSpy reloads(&model, &MModel::reloadCanvas);

    setAttributes(canvas, { { "skin", "Dark" }, { "accent", "Yellow" }, { "orientation", "0" } });
    // Setting the attributes alone applies nothing. The text colour is still the one from before
    // the Dark skin, and the width is still the start value.
    QCOMPARE(view.bridge()->property("textColor").value<QColor>(), QColor("#231F20"));
    QCOMPARE(canvas.width(), 200);

    // The end of the orientation attribute applies skin and accent to the bridge, emits
    // reloadCanvas once and recomputes the size, here landscape at 96 dpi.
    canvas.propertyChanged("orientation");
    QCOMPARE(view.bridge()->property("textColor").value<QColor>(), QColor("#FFFFFF"));
    QCOMPARE(view.bridge()->property("accentColor").value<QColor>(), QColor("#FFC107"));
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(canvas.width(), 502);
    QCOMPARE(canvas.height(), 282);
}

void TestCanvas::otherAttributeEndsDoNothing()
{
    MModel model;
    CCanvas canvas;
    model.setCanvas(&canvas);
    canvas.overrideLogicalDpi(96.0);
    QSignalSpy reloads(&model, &MModel::reloadCanvas);

    // Only the exact name "orientation" triggers the work, so ends of other attributes, and of the
    // capitalised "Orientation", change neither the reload count nor the start width.
    for (const char* name : { "size", "skin", "aspect", "Orientation" })
        canvas.propertyChanged(name);
    QCOMPARE(reloads.count(), 0);
    QCOMPARE(canvas.width(), 200);
}

void TestCanvas::resetTellsModel()
{
    MModel model;
    CCanvas canvas;
    model.setCanvas(&canvas);
    QCOMPARE(canvas.model(), &model);
    canvas.overrideLogicalDpi(72.0);
    canvas.setAttribute("orientation", "0");
    QSignalSpy resets(&model, &MModel::resetCanvas);
    QSignalSpy reloads(&model, &MModel::reloadCanvas);

    // reset emits resetCanvas and reloadCanvas once each. It puts orientation back to portrait and
    // recomputes the size at the overridden 72 dpi, giving 211 × 376.
    canvas.reset();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(canvas.orientation(), 1);
    QCOMPARE(canvas.width(), 211);
    QCOMPARE(canvas.height(), 376);
}

void TestCanvas::setViewWithoutView()
{
    CCanvas canvas;
    // A null view is refused and leaves the start size of 200 untouched.
    QVERIFY(!canvas.setView(nullptr));
    QVERIFY(!canvas.view());
    QCOMPARE(canvas.width(), 200);
}

SRA_TEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
