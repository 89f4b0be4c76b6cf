/*
 * A QtTest suite for the QML frame and its bridge object: it checks that each registered screen
 * element can be built from QML, that the bridge declares its screen defaults and every name the
 * compiled-in screens read from it, and that the bridge and model link in either order and survive
 * either being destroyed first. One frame, made with its types registered in initTestCase, is
 * shared by the tests that only read it or compile snippets in its engine through create. Tests
 * that set a model, resize or register again build a frame of their own, so the shared frame's
 * bridge never holds a model.
 */
#include "DQmlMessageDialog.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "MeterGaugeLocalization.h"
#include "TestEnvironment.h"
#include "VModeManager.h"
#include "VQmlFrame.h"

#include <QDirIterator>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>

class TestQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void registeredTypeIsCreatable_data();
    void registeredTypeIsCreatable();
    void meterGaugeConstantsReachQml();
    void bridgeFileDeclaresScreenDefaults_data();
    void bridgeFileDeclaresScreenDefaults();
    void everyBridgeNameOfTheScreensExists();
    void resizeSetsRootSize();
    void registeringWithoutModelInitialisesNothing();
    void bridgeAndModelAreWiredInEitherOrder_data();
    void bridgeAndModelAreWiredInEitherOrder();
    void secondBridgeCreationKeepsTheFirst();
    void modelGoingFirstLeavesBridgeSafe();
    void bridgeGoingFirstLeavesModelSafe();
    void misspeltBridgeNameWarns_data();
    void misspeltBridgeNameWarns();
    void openMessageDialogGoesWithItsOwner();
    void qmlErrorsAreWarnings();

private:
    // Compiles a QML snippet in the shared frame's engine and hands the object to the caller; on
    // failure it returns null and logs the component's errors, so a failed QVERIFY on the result
    // comes with the reason.
    std::unique_ptr<QObject> create(const QByteArray& qml);
    // Lives from initTestCase to cleanupTestCase; no test here gives it a model.
    VQmlFrame* m_pView = nullptr;
};

void TestQmlTypes::initTestCase()
{
    m_pView = new VQmlFrame;
    // The bridge must exist once types are registered, because the defaults, the name scan and the
    // dialog context all read it.
    m_pView->registerQmlTypes(true);
    QVERIFY(m_pView->bridge());
}

void TestQmlTypes::cleanupTestCase()
{
    delete m_pView;
}

std::unique_ptr<QObject> TestQmlTypes::create(const QByteArray& qml)
{
    QQmlComponent component(m_pView->engine());
    // The URL only names the snippet and gives it a base; errors are reported against it, and
    // nothing is loaded from it.
    component.setData(qml, QUrl("qrc:/snippet.qml"));
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning() << component.errorString();
    return object;
}

void TestQmlTypes::registeredTypeIsCreatable_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("element");
    const QStringList elements { "MQmlInterface", "WWidget", "WButton", "WCmdButton", "WDialer",
                                 "WDropList", "WDropSite", "WFrame", "WImage", "WLabel",
                                 "WPanelLink", "WRegion", "WSlider", "WTextEdit", "WTextLink",
                                 "WActiveCombo", "WComboSelection", "WRoomSelection",
                                 "WLevelButtons", "WMeter", "WMeterImage" };
    // The count guards the list: an element added or dropped without updating it fails here
    // instead of silently changing the rows.
    QCOMPARE(elements.size(), 21);
    // Each row imports the element from its lowercased name as URI; for example WButton is
    // imported as "import wbutton 1.0" and built as "WButton {}".
    for (const QString& element : elements)
        QTest::newRow(qPrintable(element)) << element.toLower() << element;
}

void TestQmlTypes::registeredTypeIsCreatable()
{
    QFETCH(QString, uri);
    QFETCH(QString, element);
    auto object = create(QStringLiteral("import %1 1.0\n%2 {}\n").arg(uri, element).toUtf8());
    QVERIFY(object);
    // The created object's C++ class name must equal the element name, so each element is backed
    // by a class of the same name.
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), element);
}

void TestQmlTypes::meterGaugeConstantsReachQml()
{
    auto object = create("import QtQuick\n"
                         "QtObject {\n"
                         "  property real a: MeterGaugeLocalValue.barWidth\n"
                         "  property real b: MeterGaugeLocalValue.barHeightDif\n"
                         "  property real c: MeterGaugeLocalValue.alignerWidth\n"
                         "  property real d: MeterGaugeLocalValue.digitOffset\n"
                         "}\n");
    QVERIFY(object);
    // The values are read through QML bindings, so they show the localization object is reachable
    // under the MeterGaugeLocalValue name, not only that it holds these numbers.
    QCOMPARE(object->property("a").toReal(), 15.0);
    QCOMPARE(object->property("b").toReal(), 10.0);
    QCOMPARE(object->property("c").toReal(), 66.0);
    QCOMPARE(object->property("d").toReal(), -8.0);
}

void TestQmlTypes::bridgeFileDeclaresScreenDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("contentWidth") << "contentWidth" << QVariant(1920);
    QTest::newRow("maxControlHeight") << "maxControlHeight" << QVariant(340);
    QTest::newRow("toolBarHeightRatio") << "toolBarHeightRatio" << QVariant(0.085);
    QTest::newRow("pageCount") << "pageCount" << QVariant(1);
    QTest::newRow("pageIndex") << "pageIndex" << QVariant(0);
    QTest::newRow("accentColor") << "accentColor" << QVariant(QColor("#1D98D5"));
    QTest::newRow("nullRegionColor") << "nullRegionColor" << QVariant(QColor("#50231F20"));
    QTest::newRow("connectInd") << "connectInd" << QVariant("../../images/skins/Light/indicator_red.png");
    QTest::newRow("muteOn") << "muteOn" << QVariant("../../images/skins/Accent/Blue/mute_on.png");
    QTest::newRow("topRow") << "topRow" << QVariant("qrc:/qml/objects/QmlToolBarObject.qml");
    QTest::newRow("bottomRow") << "bottomRow" << QVariant("qrc:/qml/objects/QmlStatusBarObject.qml");
    QTest::newRow("headerTitle") << "headerTitle" << QVariant(QString());
}

void TestQmlTypes::bridgeFileDeclaresScreenDefaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    const QVariant actual = m_pView->bridge()->property(name.toLatin1().constData());
    QVERIFY2(actual.isValid(), qPrintable(name));
    // Doubles go through QCOMPARE's fuzzy double comparison and colours through QColor equality,
    // so the bridge's stored variant need not hold exactly the expected type; other values are
    // compared as variants.
    if (value.typeId() == QMetaType::Double)
        QCOMPARE(actual.toDouble(), value.toDouble());
    else if (value.typeId() == QMetaType::QColor)
        QCOMPARE(actual.value<QColor>(), value.value<QColor>());
    else
        QCOMPARE(actual, value);
}

namespace {
// A name counts as present if it is a property or any method of the meta-object, inherited ones
// included; methods match by name alone, so one overload is enough. Dynamic properties are not
// seen.
bool hasMember(const QMetaObject& meta, const QString& name)
{
    if (meta.indexOfProperty(name.toLatin1().constData()) >= 0)
        return true;
    for (int index = 0; index < meta.methodCount(); ++index) {
        if (meta.method(index).name() == name.toLatin1())
            return true;
    }
    return false;
}
} // namespace

// A screen that reads a name the bridge does not have gets undefined, often
// without a warning (a size turns NaN, a test is false): every name that the
// compiled-in QML takes from the bridge is one the bridge has.
void TestQmlTypes::everyBridgeNameOfTheScreensExists()
{
    // Captures the identifier right after "intrf."; for "intrf.pageCount * 2" it yields pageCount.
    // Only the first member of a chain such as intrf.a.b is checked.
    static const QRegularExpression bridgeUse(QStringLiteral("\\bintrf\\.([A-Za-z_]\\w*)"));
    const QMetaObject& bridge = *m_pView->bridge()->metaObject();
    QStringList unknown;
    int uses = 0;
    // Both resource trees are scanned recursively, QML and JavaScript files alike.
    for (const QString& folder : { QStringLiteral(":/qml"), QStringLiteral(":/qmlcontrol") }) {
        QDirIterator files(folder, { QStringLiteral("*.qml"), QStringLiteral("*.js") }, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            for (const QRegularExpressionMatch& use : bridgeUse.globalMatch(QString::fromUtf8(file.readAll()))) {
                ++uses;
                if (!hasMember(bridge, use.captured(1)))
                    unknown << file.fileName() + QStringLiteral(": ") + use.captured(1);
            }
        }
    }
    // Without at least one use the test would pass with nothing checked, for example if the
    // resources were not built in.
    QVERIFY(uses > 0);
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral(", "))));
}

void TestQmlTypes::resizeSetsRootSize()
{
    // A relative path, so the file lands in the current working folder and is overwritten on each
    // run.
    QFile file("root.qml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { width: 10; height: 10 }\n");
    file.close();
    VQmlFrame view;
    view.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    QVERIFY(view.rootObject());
    view.resize(123, 45);
    view.show();
    // The root may take the view's size only once the show has been processed, so width is polled;
    // height is read directly after width has arrived.
    QTRY_COMPARE(view.rootObject()->property("width").toInt(), 123);
    QCOMPARE(view.rootObject()->property("height").toInt(), 45);
}

void TestQmlTypes::registeringWithoutModelInitialisesNothing()
{
    VQmlFrame view;
    view.registerQmlTypes(true);
    QVERIFY(view.bridge());
    QVERIFY(!view.model());
    // With no model set, registration leaves the bridge without a command target.
    QVERIFY(!view.bridge()->commands());
}

void TestQmlTypes::bridgeAndModelAreWiredInEitherOrder_data()
{
    QTest::addColumn<bool>("modelFirst");
    QTest::newRow("model first") << true;
    QTest::newRow("bridge first") << false;
}

void TestQmlTypes::bridgeAndModelAreWiredInEitherOrder()
{
    QFETCH(bool, modelFirst);
    VQmlFrame view;
    MModel model;
    // One row sets the model before registering and the other after; both must end with the same
    // three links checked below.
    if (modelFirst)
        view.setModel(&model);
    view.registerQmlTypes(false);
    if (!modelFirst)
        view.setModel(&model);
    MQmlInterface* bridge = view.bridge();
    QVERIFY(bridge);
    // The model is compared through its MScreenCommands base, the type the bridge stores.
    QCOMPARE(bridge->commands(), static_cast<MScreenCommands*>(&model));
    QCOMPARE(model.qmlInterface(), bridge);
    QCOMPARE(model.context(), view.rootContext());
}

// The screens and the model hold the bridge they were given: a second
// creation must neither replace nor add one.
void TestQmlTypes::secondBridgeCreationKeepsTheFirst()
{
    QPointer<MQmlInterface> first;
    {
        VQmlFrame view;
        view.registerQmlTypes(false);
        MModel model;
        view.setModel(&model);
        first = view.bridge();
        QVERIFY(first);
        QVERIFY(model.setViewProperty("pageCount", 4));

        // A second creation and registration on the same engine, after a view property was already
        // written through the model.
        view.createQmlInterface(view.engine());
        view.registerQmlTypes(false);

        QCOMPARE(view.bridge(), first.data());
        QQmlContext* context = view.rootContext();
        // The context names the screens use must still point at the first bridge and at the dialog
        // and localization objects it owns.
        QCOMPARE(context->contextProperty("intrf").value<QObject*>(), first.data());
        QCOMPARE(context->contextProperty("MsgBoxController").value<QObject*>(),
                 static_cast<QObject*>(first->messageDialog()));
        QCOMPARE(context->contextProperty("MeterGaugeLocalValue").value<QObject*>(),
                 static_cast<QObject*>(first->meterGaugeLocalization()));
        QCOMPARE(first->commands(), static_cast<MScreenCommands*>(&model));
        QCOMPARE(model.qmlInterface(), first.data());
        // The value written before the second creation survives, so the bridge holding it was not
        // replaced.
        QCOMPARE(model.viewProperty("pageCount").toInt(), 4);
    }
    // The first bridge is destroyed along with its frame.
    QVERIFY(!first);
}

void TestQmlTypes::modelGoingFirstLeavesBridgeSafe()
{
    VQmlFrame view;
    view.registerQmlTypes(false);
    MQmlInterface* bridge = view.bridge();
    auto* model = new MModel;
    view.setModel(model);
    QCOMPARE(bridge->commands(), static_cast<MScreenCommands*>(model));
    // Deleting the model first must clear the bridge's command target and the frame's model; each
    // call below must then do nothing and return an empty or false result.
    delete model;

    QVERIFY(!bridge->commands());
    QVERIFY(!view.model());
    QVERIFY(!bridge->postCommand("statusbar", "hello"));
    QVERIFY(!bridge->shouldDisplayDeviceStatusDashboardIcon());
    QCOMPARE(bridge->getProjectInfoString(), QString());
    bridge->canvasResize();
    // Registering again after the model is gone must not reach it.
    view.registerQmlTypes(true);
}

void TestQmlTypes::bridgeGoingFirstLeavesModelSafe()
{
    MModel model;
    {
        VQmlFrame view;
        view.registerQmlTypes(false);
        view.setModel(&model);
        QVERIFY(model.qmlInterface());
    }
    // Once the frame and its bridge are gone, the model drops its pointer to the bridge and its
    // view property accessors fail and read nothing.
    QVERIFY(!model.qmlInterface());
    QVERIFY(!model.setViewProperty("pageCount", 2));
    QVERIFY(!model.viewProperty("pageCount").isValid());
}

// The model and the skin loader reach the bridge's properties by name: a
// name it does not have is a warning naming it, and leaves nothing behind.
void TestQmlTypes::misspeltBridgeNameWarns_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("warning");
    // Both write paths must give this same warning.
    const QString written = QStringLiteral("The QML bridge has no property pageCont; the write is dropped.");
    QTest::newRow("model write") << "model write" << written;
    // "object write" is a plain QObject::setProperty on the bridge, the path the comment above
    // gives to the skin loader.
    QTest::newRow("write as the skin loader's") << "object write" << written;
    QTest::newRow("model read") << "model read"
                                << "The QML bridge has no property pageCont; the read gives nothing.";
}

void TestQmlTypes::misspeltBridgeNameWarns()
{
    QFETCH(QString, access);
    QFETCH(QString, warning);
    VQmlFrame view;
    view.registerQmlTypes(false);
    MModel model;
    view.setModel(&model);
    QObject* bridge = view.bridge();

    // QtTest fails the test if this exact warning is not emitted, and keeps it out of the log if
    // it is.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    if (access == QLatin1String("model write"))
        QVERIFY(!model.setViewProperty("pageCont", 4));
    else if (access == QLatin1String("object write"))
        QVERIFY(!bridge->setProperty("pageCont", 4));
    else
        QVERIFY(!model.viewProperty("pageCont").isValid());

    // setProperty with an unknown name would otherwise add a dynamic property; the empty list
    // shows none was left behind.
    QVERIFY(bridge->dynamicPropertyNames().isEmpty());
    // The real property still holds its default of 1 and still takes writes after the misspelt
    // access.
    QCOMPARE(model.viewProperty("pageCount").toInt(), 1);
    QVERIFY(model.setViewProperty("pageCount", 4));
    QCOMPARE(model.viewProperty("pageCount").toInt(), 4);
}

void TestQmlTypes::openMessageDialogGoesWithItsOwner()
{
    QFile file("dialog.qml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Declares button, title and text as string properties so the dialog can set them on the
    // object it creates.
    file.write("import QtQuick\nItem { property string button; property string title; property string text }\n");
    file.close();
    QPointer<QObject> open;
    {
        DQmlMessageDialog dialog;
        dialog.setContext(m_pView->rootContext());
        dialog.setUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString());
        dialog.setTitle("Title");
        dialog.createDialog();
        open = dialog.dialogObject();
        QVERIFY(open);
        QCOMPARE(open->property("title").toString(), QStringLiteral("Title"));
        // While open, the created dialog is the mode manager's modal object.
        QCOMPARE(VModeManager::instance()->modalObject(), open.data());
    }
    // When the dialog goes out of scope, the object it opened is destroyed and the modal object is
    // cleared.
    QVERIFY(!open);
    QVERIFY(!VModeManager::instance()->modalObject());
    delete VModeManager::instance();
}

// What main shows when the bridge cannot be made: each error of the
// component, numbered, then a rule.
void TestQmlTypes::qmlErrorsAreWarnings()
{
    QQmlComponent component(m_pView->engine());
    // "width:" with no value makes the component fail to compile as soon as its data is set.
    component.setData("import QtQuick\nItem { width: }\n", QUrl("qrc:/broken.qml"));
    QVERIFY(component.isError());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^0 qrc:/broken\\.qml:2:\\d+: "));
    QTest::ignoreMessage(QtWarningMsg, "------------------------");
    VQmlFrame::printQmlErrors(&component);
}

SRA_TEST_MAIN(TestQmlTypes)
#include "tst_qmltypes.moc"
