/*
 * Tests the skins: the shipped list files, loading each skin and accent with `SkinLoader`, laying
 * an accent over a skin, and applying both through `CCanvas` and `MModel` onto the real bridge.
 * Other tests cover falling back on unknown names, the `XSkinHandler` XML rules and
 * `SkinLoader::readList` edge cases. Small helpers collect an object's dynamic properties. Loading
 * onto a plain `QObject` shows exactly which keys a file sets. `SkinnedView` wires a frame, model
 * and canvas together as the program does, so tests can see values reach the bridge.
 */
#include "CCanvas.h"
#include "HostileXml.h"
#include "MModel.h"
#include "MQmlInterface.h"
#include "SkinLoader.h"
#include "TestEnvironment.h"
#include "VQmlFrame.h"
#include "WarningLog.h"
#include "XSkinHandler.h"
#include "XmlHandler.h"

#include <QBuffer>
#include <QColor>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Every key a full skin file sets. `everyShippedSkinLoads` requires a skin to produce exactly this
// set of dynamic properties, no more and no fewer.
const QStringList skinKeys = {
    "textColor", "canvasColor", "nullRegionColor", "statusBarColor", "statusBarShadow", "statusBarTextColor",
    "toolBarColor", "toolBarShadow", "toolBarTextColor", "grooveColor1", "borderColor", "pageInActive",
    "linkInActive", "rightArrow", "leftArrow", "setupButton", "connectInd", "muteOn", "tarvikLogo", "sraLogo",
};
// The only keys an accent sets. Loading an accent after a skin adds these and leaves the skin's
// own keys in place.
const QStringList accentKeys = { "accentColor", "downArrow", "muteOff" };

// Sorted so the comparison against `sorted(keys)` does not depend on the order properties were
// created.
QStringList propertyNames(const QObject& object)
{
    QStringList names;
    for (const QByteArray& name : object.dynamicPropertyNames())
        names << QString::fromLatin1(name);
    names.sort();
    return names;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Ignores the return value: a list that cannot be read gives an empty list, so a data function
// adds no rows.
QStringList readList(const QString& path)
{
    QStringList list;
    SkinLoader::readList(path, &list);
    return list;
}

// Holds dynamic properties only, not declared ones, so it shows exactly what a handler set on a
// plain `QObject`.
QVariantMap properties(const QObject& object)
{
    QVariantMap map;
    for (const QByteArray& name : object.dynamicPropertyNames())
        map.insert(QString::fromLatin1(name), object.property(name));
    return map;
}

// The screens name skin images relative to their own folder.
QString resourceOfImage(const QString& relativePath)
{
    // Example: `"../../images/skins/Dark/arrow_right.png"` resolved against `qrc:/qml/objects/`
    // gives the path `/images/skins/Dark/arrow_right.png`, and the leading colon turns it into the
    // resource path `:/images/skins/Dark/arrow_right.png`.
    return QLatin1Char(':') + QUrl("qrc:/qml/objects/").resolved(QUrl(relativePath)).path();
}

// The program's view with its bridge, and the model and canvas that skin it.
struct SkinnedView
{
    VQmlFrame view;
    MModel model;
    CCanvas canvas;
    MQmlInterface* pBridge = nullptr;

    // Members are built in declaration order (view, model, canvas), so all three exist before they
    // are wired here.
    SkinnedView()
    {
        view.registerQmlTypes(false);
        // Taken from the view so that tests check the same bridge the screens read.
        pBridge = view.bridge();
        view.setModel(&model);
        model.setCanvas(&canvas);
    }
};
} // namespace

class TestSkins : public QObject
{
    Q_OBJECT

private slots:
    void listsNameTheShippedSkins();
    void everyShippedSkinLoads_data();
    void everyShippedSkinLoads();
    void accentIsLaidOverSkin();
    void canvasAppliesSkinToBridge();
    void everyShippedSkinFitsTheBridge();
    void unknownNameLoadsLight();
    void unknownAccentTakesTheDefault();
    void handler_data();
    void handler();
    void readList();
};

void TestSkins::listsNameTheShippedSkins()
{
    // Order matters in both lists; they are compared entry by entry.
    QCOMPARE(::readList(":/skins/SkinList.txt"), QStringList({ "Light", "Dark" }));
    QCOMPARE(::readList(":/skins/AccentList.txt"),
             QStringList({ "Black", "Blue", "Green", "Pink", "Red", "White", "Yellow" }));
}

void TestSkins::everyShippedSkinLoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keys");
    // Skin names and accent names go through the same `load()`; only the expected key set differs
    // per row.
    for (const QString& skin : ::readList(":/skins/SkinList.txt"))
        QTest::newRow(qPrintable(skin)) << skin << skinKeys;
    for (const QString& accent : ::readList(":/skins/AccentList.txt"))
        QTest::newRow(qPrintable(accent)) << accent << accentKeys;
}

// Each file parses cleanly, sets exactly its keys, and every image it names
// is compiled in.
void TestSkins::everyShippedSkinLoads()
{
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    // Captures warnings for this scope; an empty log means the file parsed without complaint.
    const sra::test::WarningLog log;
    QObject target;
    SkinLoader loader;
    loader.setTarget(&target);

    QString loaded = name;
    // `load()` takes the name by reference and may rewrite it (an unknown name becomes "Light"),
    // so the check after it proves a shipped name was loaded as itself.
    QVERIFY(loader.load(loaded));
    QCOMPARE(loaded, name);
    QCOMPARE(log.messages(), QStringList());
    QCOMPARE(propertyNames(target), sorted(keys));
    for (const QString& key : keys) {
        const QString value = target.property(key.toLatin1()).toString();
        // Keys ending in Color, Shadow or Active, plus `grooveColor1`, hold colours; every other
        // key holds an image path that must exist among the resources.
        if (key.endsWith(QLatin1String("Color")) || key.endsWith(QLatin1String("Shadow"))
            || key.endsWith(QLatin1String("Active")) || key == QLatin1String("grooveColor1"))
            QVERIFY2(QColor::isValidColorName(value), qPrintable(key + " " + value));
        else
            QVERIFY2(QFile::exists(resourceOfImage(value)), qPrintable(key + " " + value));
    }
}

void TestSkins::accentIsLaidOverSkin()
{
    QObject target;
    SkinLoader loader;
    loader.setTarget(&target);
    QString dark = QStringLiteral("Dark");
    QString green = QStringLiteral("Green");
    // Dark first, then Green: the values checked below show that the skin's keys survive the
    // accent, while the accent keys point into the Green folder.
    QVERIFY(loader.load(dark));
    QVERIFY(loader.load(green));

    QCOMPARE(target.property("textColor").toString(), QStringLiteral("#FFFFFF"));
    QCOMPARE(target.property("canvasColor").toString(), QStringLiteral("#464949"));
    QCOMPARE(target.property("nullRegionColor").toString(), QStringLiteral("#C0231F20"));
    QCOMPARE(target.property("rightArrow").toString(), QStringLiteral("../../images/skins/Dark/arrow_right.png"));
    QCOMPARE(target.property("muteOn").toString(), QStringLiteral("../../images/skins/Dark/mute_off.png"));
    QCOMPARE(target.property("accentColor").toString(), QStringLiteral("#8BC34A"));
    QCOMPARE(target.property("downArrow").toString(), QStringLiteral("../../images/skins/Accent/Green/arrow_down.png"));
    QCOMPARE(target.property("muteOff").toString(), QStringLiteral("../../images/skins/Accent/Green/mute_on.png"));
}

// Through the canvas and the model onto the real bridge: every key is one of
// the bridge's declared properties.
void TestSkins::canvasAppliesSkinToBridge()
{
    SkinnedView skinned;
    MQmlInterface* pBridge = skinned.pBridge;
    QVERIFY(pBridge);
    MModel& model = skinned.model;
    CCanvas& canvas = skinned.canvas;

    // Both attributes are set before `applySkin()`, which reads them and pushes the values through
    // the model onto the bridge.
    canvas.setAttribute("skin", "Dark");
    canvas.setAttribute("accent", "Green");
    canvas.applySkin();

    QCOMPARE(pBridge->property("textColor").value<QColor>(), QColor("#FFFFFF"));
    QCOMPARE(pBridge->property("toolBarShadow").value<QColor>(), QColor("#1A231F20"));
    QCOMPARE(pBridge->property("accentColor").value<QColor>(), QColor("#8BC34A"));
    QCOMPARE(pBridge->property("connectInd").toString(), QStringLiteral("../../images/skins/Dark/indicator_red.png"));
    QCOMPARE(pBridge->property("downArrow").toString(), QStringLiteral("../../images/skins/Accent/Green/arrow_down.png"));
    // Setting a name the bridge does not declare would add a dynamic property. An empty list shows
    // every key landed on a declared property.
    QCOMPARE(pBridge->dynamicPropertyNames(), QList<QByteArray>());
    // A later `loadSkin` through the model replaces the values: `textColor` goes back to the Light
    // value.
    QCOMPARE(model.loadSkin("Light"), 1);
    QCOMPARE(pBridge->property("textColor").value<QColor>(), QColor("#231F20"));
}

// The bridge warns about a key it does not have (a write the screens would
// never see): no shipped skin or accent names one.
void TestSkins::everyShippedSkinFitsTheBridge()
{
    SkinnedView skinned;
    SkinLoader loader;
    loader.setTarget(skinned.pBridge);
    // Any warning matching this pattern fails the test, so every shipped key must exist on the
    // bridge.
    QTest::failOnWarning(QRegularExpression("bridge has no property"));
    for (const QString& list : { QStringLiteral(":/skins/SkinList.txt"), QStringLiteral(":/skins/AccentList.txt") }) {
        // Taken by value, because `load()` may rewrite the name it is given.
        for (QString name : ::readList(list)) {
            const QString shipped = name;
            QVERIFY(loader.load(name));
            QCOMPARE(name, shipped);
        }
    }
}

void TestSkins::unknownNameLoadsLight()
{
    QObject target;
    SkinLoader loader;
    loader.setTarget(&target);
    QString dark = QStringLiteral("Dark");
    QVERIFY(loader.load(dark));

    QString unknown = QStringLiteral("Purple");
    // An unknown name still returns true, loads Light over the earlier Dark values, and writes
    // "Light" back into the argument.
    QVERIFY(loader.load(unknown));
    QCOMPARE(unknown, QStringLiteral("Light"));
    QCOMPARE(target.property("textColor").toString(), QStringLiteral("#231F20"));

    SkinLoader withoutTarget;
    QString light = QStringLiteral("Light");
    // A loader with no target still reports success.
    QVERIFY(withoutTarget.load(light));
}

// A panel file naming an accent that was never shipped keeps its skin and
// gets the default accent, whose images exist; the author is told once.
void TestSkins::unknownAccentTakesTheDefault()
{
    SkinnedView skinned;
    MQmlInterface* pBridge = skinned.pBridge;
    QVERIFY(pBridge);
    CCanvas& canvas = skinned.canvas;
    const sra::test::WarningLog log;

    canvas.setAttribute("skin", "Dark");
    canvas.setAttribute("accent", "Purple");
    canvas.applySkin();

    // Exactly one warning, naming the unknown accent. The accent falls back to Blue while the Dark
    // skin is kept.
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().constFirst().contains("Purple"), qPrintable(log.messages().constFirst()));
    QCOMPARE(skinned.model.canvasAccentName(), QStringLiteral("Blue"));
    QCOMPARE(pBridge->property("textColor").value<QColor>(), QColor("#FFFFFF"));
    QCOMPARE(pBridge->property("accentColor").value<QColor>(), QColor("#1D98D5"));
    const QString checkedImage = pBridge->property("muteOff").toString();
    // Checks that the fallback accent's image actually exists in the resources.
    QVERIFY2(QFile::exists(resourceOfImage(checkedImage)), qPrintable(checkedImage));

    // A shipped accent is taken as named, silently.
    canvas.setAttribute("accent", "Yellow");
    // Setting a shipped accent changes `accent()` at once, and the warning count stays at one.
    QCOMPARE(canvas.accent(), QStringLiteral("Yellow"));
    QCOMPARE(log.messages().size(), 1);
}

void TestSkins::handler_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<bool>("malformed");

    // Only text inside a `<string>` element under `<Skin>` becomes a property; each child of that
    // type element is a key.
    QTest::newRow("string values") << QByteArray("<Skin><string><a>1</a><b>two</b></string></Skin>")
                                   << QVariantMap { { "a", "1" }, { "b", "two" } } << false;
    // An element directly under `<Skin>` is read as a type, so `textColor` here is a type name and
    // its text is not applied.
    QTest::newRow("value directly under Skin is a type")
        << QByteArray("<Skin><textColor>#123456</textColor><string><canvasColor>#654321</canvasColor></string></Skin>")
        << QVariantMap { { "canvasColor", "#654321" } } << false;
    QTest::newRow("value element of a misplaced type holds keys")
        << QByteArray("<Skin><string><a>1</a></string><b><string>2</string></b></Skin>")
        << QVariantMap { { "a", "1" } } << false;
    QTest::newRow("int values are not applied") << QByteArray("<Skin><int><textSize>42</textSize></int></Skin>")
                                                << QVariantMap() << false;
    QTest::newRow("other types are skipped") << QByteArray("<Skin><color><a>#1</a></color><string><b>x</b></string></Skin>")
                                             << QVariantMap { { "b", "x" } } << false;
    QTest::newRow("text with an entity") << QByteArray("<Skin><string><title>A &amp; B</title></string></Skin>")
                                         << QVariantMap { { "title", "A & B" } } << false;
    // Content outside a `<Skin>` root sets nothing, and neither does an empty value in the row
    // after it.
    QTest::newRow("outside Skin") << QByteArray("<Other><string><a>1</a></string></Other>") << QVariantMap() << false;
    QTest::newRow("empty value") << QByteArray("<Skin><string><a></a></string></Skin>") << QVariantMap() << false;
    // The bad closing tag stops the parse. Keys `a` and `b` were set before it, while `d`, which
    // comes after, is not.
    QTest::newRow("malformed keeps what came before")
        << QByteArray("<Skin><string><a>1</a><b>2</c><d>4</d></string></Skin>")
        << QVariantMap { { "a", "1" }, { "b", "2" } } << true;
    // The reader keeps no element stack of its own; the base's limit holds.
    QTest::newRow("nested past the limit")
        << "<Skin><string><a>1</a>" + sra::test::nestedElements(20000, { "<string>", "<b>" }) + "</string></Skin>"
        << QVariantMap { { "a", "1" } } << true;
}

void TestSkins::handler()
{
    QFETCH(QByteArray, xml);
    QFETCH(QVariantMap, expected);
    QFETCH(bool, malformed);
    const sra::test::WarningLog log;
    QObject target;
    XSkinHandler skinHandler(&target);
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);

    // `parse` returns true only for well-formed input; a malformed row must return false.
    QCOMPARE(XmlHandler::parse(buffer, skinHandler), !malformed);
    QCOMPARE(properties(target), expected);
    // A malformed document logs exactly one message, which starts with the fatal-error prefix and
    // its position.
    QCOMPARE(log.messages().size(), malformed ? 1 : 0);
    if (malformed)
        QVERIFY(log.messages().constFirst().startsWith(QStringLiteral("Fatal error on line 1 , column")));
}

void TestSkins::readList()
{
    // A null output list gives false even for a file that exists.
    QVERIFY(!SkinLoader::readList(":/skins/SkinList.txt", nullptr));
    QStringList list { "kept" };
    // A missing file gives false and leaves the list's existing entries untouched.
    QVERIFY(!SkinLoader::readList("missing.txt", &list));
    QCOMPARE(list, QStringList { "kept" });

    // Written in the current directory with Windows line ends, to show the trailing carriage
    // returns are stripped.
    QFile file("windows.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Light\r\nDark\r\n");
    file.close();
    QVERIFY(SkinLoader::readList("windows.txt", &list));
    // Read entries are appended after what the list already held.
    QCOMPARE(list, QStringList({ "kept", "Light", "Dark" }));
}

SRA_TEST_MAIN(TestSkins)
#include "tst_skins.moc"
