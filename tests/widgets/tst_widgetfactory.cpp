/*
 * Qt Test cases that build widgets through the widget factory from the program's own QML resources
 * and check what ends up in the harness's scene. init and cleanup give each test function, and
 * each of its data rows, a fresh WidgetHarness, so itemsInScene starts from an empty root item.
 * The tests check the type-to-file table, names it refuses, creation before the root item and
 * context are set, broken documents, and the properties the widget base writes. They also cover
 * the factory as the delegate hands it out, and a whole project loaded with it and compared with a
 * stored tree dump.
 */
#include "../document/FakeModel.h"
#include "CComposite.h"
#include "CControl.h"
#include "ControlTreeDump.h"
#include "HRoot.h"
#include "TestEnvironment.h"
#include "TreeText.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"
#include "WidgetHarness.h"

#include <QQmlEngine>
#include <QRegularExpression>

using sra::test::WidgetHarness;

// The widget factory with the program's own QML files: which type gives
// which widget from which file, where the new item goes, and what is left
// behind when a file does not give an item with its widget.
class TestWidgetFactory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachTypeMakesItsWidget_data();
    void eachTypeMakesItsWidget();
    void namesOutsideTheTableMakeNothing_data();
    void namesOutsideTheTableMakeNothing();
    void createBeforeSetUpMakesNothing_data();
    void createBeforeSetUpMakesNothing();
    void rootItemMustBeAnItem();
    void delegateHandsOutTheFactory();
    void documentWithoutItsWidgetLeavesNothing_data();
    void documentWithoutItsWidgetLeavesNothing();
    void everyWrittenPropertyIsDeclared_data();
    void everyWrittenPropertyIsDeclared();
    void panelReadsRealWidgetsFromTheirQmlFiles();

private:
    // Counts only the direct child items of the harness's root item. A result of 0 after a failed
    // creation shows that nothing was attached there.
    int itemsInScene() const { return m_pHarness->rootItem()->childItems().size(); }

    // Replaced in init and destroyed in cleanup, so no widget or item from one row outlives it.
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestWidgetFactory::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
}

void TestWidgetFactory::cleanup()
{
    m_pHarness.reset();
}

void TestWidgetFactory::eachTypeMakesItsWidget_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("qmlFile");
    QTest::addColumn<QString>("widgetClass");
    // One table keeps each type beside its file and class. The type name need not match the file:
    // "slider" is made from QmlFader.qml.
    const struct
    {
        const char* type;
        const char* file;
        const char* widgetClass;
    } table[] = {
        { "bounds", "QmlBounds.qml", "WFrame" },
        { "button", "QmlButton.qml", "WButton" },
        { "cmdbutton", "QmlCmdButton.qml", "WCmdButton" },
        { "dialer", "QmlDialer.qml", "WDialer" },
        { "droplist", "QmlDroplist.qml", "WDropList" },
        { "image", "QmlImage.qml", "WImage" },
        { "frame", "QmlFrame.qml", "WFrame" },
        { "label", "QmlLabel.qml", "WLabel" },
        { "region", "QmlRegion.qml", "WRegion" },
        { "panellink", "QmlPanelLink.qml", "WPanelLink" },
        { "slider", "QmlFader.qml", "WSlider" },
        { "textedit", "QmlTextEdit.qml", "WTextEdit" },
        { "textlink", "QmlTextLink.qml", "WTextLink" },
        { "activeroomcombo", "QmlActiveRoomCombo.qml", "WActiveCombo" },
        { "roomselector", "QmlRoomSelector.qml", "WRoomSelection" },
        { "comboselector", "QmlComboSelector.qml", "WComboSelection" },
        { "levelbutton", "QmlLevelButtons.qml", "WLevelButtons" },
        { "meter", "QmlMeter.qml", "WMeter" },
        { "meterimage", "QmlMeterImage.qml", "WMeterImage" },
    };
    // Each row is named after its type, so a failure names the type.
    for (const auto& row : table)
        QTest::newRow(row.type) << row.type << row.file << row.widgetClass;
}

void TestWidgetFactory::eachTypeMakesItsWidget()
{
    QFETCH(QString, type);
    QFETCH(QString, qmlFile);
    QFETCH(QString, widgetClass);

    // The URL is looked up statically, before any creation: "qrc:/qmlcontrol/" plus the file, e.g.
    // "button" gives qrc:/qmlcontrol/QmlButton.qml.
    QCOMPARE(WWidgetFactory::qmlUrl(type), QUrl("qrc:/qmlcontrol/" + qmlFile));
    WWidget* pWidget = m_pHarness->factory().create(type);
    QVERIFY(pWidget);
    // Compared by the meta-object's class name. "bounds" and "frame" both pass with WFrame,
    // although they come from different files.
    QCOMPARE(QString::fromLatin1(pWidget->metaObject()->className()), widgetClass);
    // The factory hands back the object named "widget" found inside the new item, not the item
    // itself.
    QCOMPARE(pWidget->objectName(), QStringLiteral("widget"));

    auto* pItem = qobject_cast<QQuickItem*>(pWidget->qmlItem());
    QVERIFY(pItem);
    // The widget lies somewhere below the item it came with, not beside it.
    QVERIFY(pItem->isAncestorOf(pWidget));
    // The item is attached to the root item both for drawing (parentItem) and for QObject
    // ownership (parent), so it goes away with the root.
    QCOMPARE(pItem->parentItem(), m_pHarness->rootItem());
    QCOMPARE(pItem->parent(), m_pHarness->rootItem());
    // The context's base URL proves the item was built from the table's file and not from some
    // other one.
    QCOMPARE(QQmlEngine::contextForObject(pItem)->baseUrl(), WWidgetFactory::qmlUrl(type));
}

void TestWidgetFactory::namesOutsideTheTableMakeNothing_data()
{
    QTest::addColumn<QString>("type");
    // The lookup is case-sensitive.
    QTest::newRow("capital letter") << "Slider";
    QTest::newRow("empty") << "";
    // A type can be registered elsewhere and still be absent from this table.
    QTest::newRow("drop site, registered but not made here") << "dropsite";
    // Names are not trimmed, so a trailing blank makes the name unknown.
    QTest::newRow("trailing blank") << "frame ";
    QTest::newRow("file name") << "QmlFader.qml";
}

// Each refused name must fail the URL lookup and the creation alike, leaving the scene empty.
void TestWidgetFactory::namesOutsideTheTableMakeNothing()
{
    QFETCH(QString, type);
    QVERIFY(WWidgetFactory::qmlUrl(type).isEmpty());
    QVERIFY(!m_pHarness->factory().create(type));
    QCOMPARE(itemsInScene(), 0);
}

// The row with both set is left out, because that is the harness's normal setup.
void TestWidgetFactory::createBeforeSetUpMakesNothing_data()
{
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<bool>("withContext");
    QTest::newRow("neither") << false << false;
    QTest::newRow("root item only") << true << false;
    QTest::newRow("context only") << false << true;
}

void TestWidgetFactory::createBeforeSetUpMakesNothing()
{
    QFETCH(bool, withRoot);
    QFETCH(bool, withContext);
    // A factory of its own, not the harness's, so only what the row sets is in place.
    WWidgetFactory factory;
    if (withRoot)
        factory.setRootItem(m_pHarness->rootItem());
    if (withContext)
        factory.setContext(m_pHarness->engine()->rootContext());

    // The debug message is expected; if it is not emitted, the test fails.
    QTest::ignoreMessage(QtDebugMsg, "Context and parent not ready for creation of quick item at path: "
                                     "qrc:/qmlcontrol/QmlLabel.qml");
    QVERIFY(!factory.create("label"));
    // Even with the root item set, the refused creation attached nothing to it.
    QCOMPARE(itemsInScene(), 0);
}

void TestWidgetFactory::rootItemMustBeAnItem()
{
    WWidgetFactory factory;
    QObject notAnItem;
    factory.setRootItem(m_pHarness->rootItem());
    // The second call with a non-item clears the root rather than keeping the item set just
    // before.
    factory.setRootItem(&notAnItem);
    QVERIFY(!factory.rootItem());
}

// The controls reach the factory through the delegate, as the document's
// own interface.
void TestWidgetFactory::delegateHandsOutTheFactory()
{
    // The comparison shows that the harness installs its own factory in the delegate singleton.
    CControlWidgetFactory* pFactory = WDelegate::instance()->widgetFactory();
    QCOMPARE(pFactory, &m_pHarness->factory());
    QCOMPARE(pFactory->rootItem(), m_pHarness->rootItem());
    // The call goes through the CControlWidgetFactory interface; the object it returns is still a
    // WWidget.
    CControlWidget* pWidget = pFactory->create("button");
    QVERIFY(qobject_cast<WWidget*>(pWidget));
    // The same case rule holds through the delegate: "Button" makes nothing.
    QVERIFY(!pFactory->create("Button"));
}

void TestWidgetFactory::documentWithoutItsWidgetLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("madeAndDeleted");

    // In rows with madeAndDeleted true, the component does build an object; its onDestruction log
    // "deleted" proves the factory destroyed it.
    QTest::newRow("item without widget")
            << QByteArray("import QtQuick\n"
                          "Item { Component.onDestruction: console.log('deleted') }\n")
            << "No widget named \"widget\" in the QML at path: " << true;
    QTest::newRow("widget under another name")
            << QByteArray("import QtQuick\nimport wlabel 1.0\n"
                          "Item { Component.onDestruction: console.log('deleted'); WLabel { objectName: 'label' } }\n")
            << "No widget named \"widget\" in the QML at path: " << true;
    // The warning speaks of null, yet the QtObject was made and then deleted, as its log shows.
    QTest::newRow("object that is no item")
            << QByteArray("import QtQml\n"
                          "QtObject { Component.onDestruction: console.log('deleted') }\n")
            << "Creation of QML component yielded null at path: " << true;
    // Rows that fail to load never build an object, so no "deleted" log is expected.
    QTest::newRow("syntax error")
            << QByteArray("import QtQuick\nItem {\n")
            << "Error loading QML at path: " << false;
    QTest::newRow("unknown element")
            << QByteArray("import QtQuick\nItem { Nothing {} }\n")
            << "Error loading QML at path: " << false;
}

void TestWidgetFactory::documentWithoutItsWidgetLeavesNothing()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, warning);
    QFETCH(bool, madeAndDeleted);

    const QUrl url = m_pHarness->writeQml("Broken.qml", document);
    // Anchored only at the start, so any text the factory adds after the URL still matches.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^" + QRegularExpression::escape(warning + url.toString())));
    if (madeAndDeleted)
        QTest::ignoreMessage(QtDebugMsg, "deleted");
    // createFromUrl skips the type table and loads the written file directly.
    QVERIFY(!m_pHarness->factory().createFromUrl(url));
    QCOMPARE(itemsInScene(), 0);
}

// Every property the widget base writes must be declared by the item of
// each type: a write the item does not declare would be lost. One row per
// type; a widget's own issue adds the properties it writes.
void TestWidgetFactory::everyWrittenPropertyIsDeclared_data()
{
    // The properties are names the item must declare; the keys are widget keys each parsed with
    // the value "3".
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("controlType");
    QTest::addColumn<QStringList>("properties");
    QTest::addColumn<QStringList>("keys");
    const QStringList base { "x", "y", "width", "height", "z", "visible", "text" };
    const QStringList geometry { "x", "y", "width", "height", "z" };
    const QStringList links { "id", "link" };
    const QStringList fractions { "xfract", "yfract", "widthfract", "heightfract" };
    // Everything the base parses for any type; only "dialer" and "droplist" take all of it.
    const QStringList allKeys = geometry + links + fractions + QStringList { "title" };
    // The fader, the button and the label, and the widgets built on them,
    // take keys of their own; their tests check what they write.
    QTest::newRow("textlink") << "textlink" << "Slider" << base << QStringList();
    // Every row uses the control type "Slider", so only the widget type varies between rows.
    QTest::newRow("dialer") << "dialer" << "Slider" << base << allKeys;
    QTest::newRow("droplist") << "droplist" << "Slider" << base << allKeys;
    QTest::newRow("textedit") << "textedit" << "Slider" << base << (geometry + links + fractions);
    QTest::newRow("levelbutton") << "levelbutton" << "Slider" << base << (geometry + links + fractions);
    QTest::newRow("meter") << "meter" << "Slider" << base << (geometry + fractions);
    QTest::newRow("meterimage") << "meterimage" << "Slider" << base << (geometry + links);
    // Pictures and outlines take only the keys their parts give them.
    const QStringList noText { "x", "y", "width", "height", "z", "visible" };
    QTest::newRow("cmdbutton") << "cmdbutton" << "Slider" << base << (geometry + links + QStringList { "title" });
    // Outlines declare no "text", hence noText.
    QTest::newRow("bounds") << "bounds" << "Slider" << noText << geometry;
    QTest::newRow("frame") << "frame" << "Slider" << noText << geometry;
    QTest::newRow("image") << "image" << "Slider" << noText << (geometry + links);
    // Polygons also take their outline and colours.
    const QStringList polygon { "model", "polygon", "fieldColor", "borderColor", "borderWidth" };
    const QStringList polygonKeys { "polygon", "path", "fieldcolor", "bordercolor", "borderwidth" };
    // Property names and key names differ: the key "fieldcolor" writes the property "fieldColor",
    // and "path" has no property of its own in the list.
    QTest::newRow("region") << "region" << "Slider" << (noText + polygon) << (geometry + polygonKeys);
    QTest::newRow("roomselector") << "roomselector" << "Slider" << (base + polygon) << (geometry + polygonKeys);
    // The room-combining line and cells take the geometry and fractions only.
    QTest::newRow("activeroomcombo") << "activeroomcombo" << "Slider" << base << (geometry + fractions);
    QTest::newRow("comboselector") << "comboselector" << "Slider" << base << (geometry + fractions);
}

void TestWidgetFactory::everyWrittenPropertyIsDeclared()
{
    QFETCH(QString, type);
    QFETCH(QString, controlType);
    QFETCH(QStringList, properties);
    QFETCH(QStringList, keys);

    CControl control;
    control.setType(controlType);
    // The widget is made for a control of the row's control type.
    WWidget* pWidget = m_pHarness->create(type, &control);
    QVERIFY(pWidget);
    for (const QString& name : properties) {
        // The failing property name is the failure message.
        QVERIFY2(pWidget->qmlItem()->metaObject()->indexOfProperty(name.toLatin1().constData()) >= 0,
                 qPrintable(name));
    }

    // Every write of the base, in the order a panel would make them; each
    // widget type takes the shared keys it uses.
    QTest::failOnWarning(QRegularExpression("declares no property"));
    for (const QString& key : keys)
        QVERIFY2(pWidget->parseWidgetProperty(key, "3"), qPrintable(key));
    pWidget->setItemVisible(false);
    pWidget->scale(2.0f, false);
    pWidget->moveBy(QPointF(1, 1));
    // Only types that take "title" are checked for text: the title write puts "3" into the item's
    // text.
    if (keys.contains("title"))
        QCOMPARE(pWidget->getItemText(), QStringLiteral("3"));
    // The hide from setItemVisible(false) is still in place after the scale and the move.
    QCOMPARE(pWidget->getQmlProperty("visible").toBool(), false);
}

// A panel read with the real factory: each control gets the widgets of its
// settings, made from their QML files.
void TestWidgetFactory::panelReadsRealWidgetsFromTheirQmlFiles()
{
    // SRA_SOURCE_DIR is joined at compile time with the fixture folder.
    const QString fixtures = QStringLiteral(SRA_SOURCE_DIR "/tests/document/data/");
    // Control ids count from here, so that the dump is the same every run.
    WDelegate::instance()->setLastControlId(1000);
    FakeModel model;
    HRoot design;
    CComposite root;
    root.setType("Scenes");
    // Reads widgets.cpf into the composite, using the design root and the fake model.
    QVERIFY(root.loadProject(fixtures + "widgets.cpf", &design, &model));
    // The control tree dump must equal the stored widgets-qml.tree text.
    sra::test::compareTree(sra::test::dumpControlTree(&root), sra::test::readText(fixtures + "widgets-qml.tree"));
    CControl* pLevel = root.findControlByName("Level");
    // value(1) is the control's second widget. QList::value gives a default, null entry if there
    // are fewer, which the QVERIFY then catches.
    auto* pLabel = qobject_cast<WWidget*>(pLevel->widgets().value(1).data());
    QVERIFY(pLabel);
    // A label takes neither links nor titles: its text comes with "text".
    QCOMPARE(pLabel->linkedWidget(), nullptr);
    QCOMPARE(pLabel->getItemText(), QString());
    // The control's bounding rectangle from the fixture's widgets: left 10, top 20, 60 wide, 230
    // high.
    QCOMPARE(pLevel->boundingRect(), QRectF(10, 20, 60, 230));
}

// The test class is declared in this .cpp, so its moc output is included just below.
SRA_TEST_MAIN(TestWidgetFactory)
#include "tst_widgetfactory.moc"
