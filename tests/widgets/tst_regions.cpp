/*
 * Tests parsing of polygon vertex text, the point-in-polygon test, the JSON form of the vertex
 * list, scaling, and the jumps that regions and panel links start. Most tests create regions
 * through a harness under m_control, whose model is a NavigatingModel; init clears the list of
 * paths it followed. The last two tests pack the linked-panels fixture folder, load its panel file
 * under a CComposite root and click in a shown window. NavigatingModel then hides the root and
 * shows the panel the path selects. A jump runs on a timer after the press returns, which the
 * tests check by finding the model's record still empty right after the press.
 */
#include "CComposite.h"
#include "FrameWait.h"
#include "HRoot.h"
#include "TestEnvironment.h"
#include "UArchive.h"
#include "UArchiveWriter.h"
#include "WPanelLink.h"
#include "WRegion.h"
#include "WidgetHarness.h"

#include "../document/FakeModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QTemporaryDir>

using sra::test::WidgetHarness;

namespace {

using Points = QList<QPointF>;

// The shell's way of following a link: hide every page, select the path
// from the panel root, show the page it selected. Every link followed is
// recorded.
class NavigatingModel : public FakeModel
{
public:
    // Records the path before anything else, so a jump counts even when nothing is navigated.
    // Without a root it only records and reports success.
    bool followRegionLink(const QString& path) override
    {
        followed << path;
        if (!pRoot)
            return true;
        // The whole root is hidden first; only the panel that the selection makes current is shown
        // again, so at most one panel stays visible.
        pRoot->setVisible(false);
        // selectPath is given a copy that it may modify, leaving the recorded path unchanged.
        QString rest = path;
        const bool found = pRoot->selectPath(rest);
        // The current panel is shown even when the path was not found; the return value alone
        // reports the miss.
        if (CControl* pPanel = pRoot->getCurrent(QStringLiteral("Panels")))
            pPanel->setVisible(true);
        return found;
    }

    // Stays null for the fixture's m_model, whose link following only records.
    CComposite* pRoot = nullptr;
    QStringList followed;
};

// Writes each point as an object with "x" and "y", e.g. {(1, 2)} becomes [{"x": 1, "y": 2}], in
// QJsonDocument's default indented format.
QByteArray jsonOf(const Points& points)
{
    QJsonArray array;
    for (const QPointF& point : points)
        array.append(QJsonObject { { "x", point.x() }, { "y", point.y() } });
    return QJsonDocument(array).toJson();
}

// Accepts null and returns the control's first widget of type "region", or null.
WRegion* regionOf(CControl* pControl)
{
    return pControl ? qobject_cast<WRegion*>(pControl->findWidgetByType(QStringLiteral("region"))) : nullptr;
}

bool isShown(CControl* pControl)
{
    WRegion* pRegion = regionOf(pControl);
    // Read from the region's QML visibility; false when the control has no region.
    return pRegion && pRegion->getQmlProperty("visible").toBool();
}

// The fixture folder packed with the real writer and opened, its panel
// file loaded under root, whose jumps the model follows.
struct LinkedPanels
{
    // Members are destroyed in reverse order, so root goes first, before the design and the model
    // it was loaded with, and folder, which holds the opened package, goes last.
    QTemporaryDir folder;
    NavigatingModel model;
    HRoot design;
    CComposite root;

    bool open()
    {
        UArchiveWriter writer;
        const QString package = folder.filePath(QStringLiteral("linked-panels.cpz"));
        // SRA_TEST_DATA_DIR is joined to the folder name by string literal concatenation at
        // compile time.
        if (!writer.addFolder(QStringLiteral(SRA_TEST_DATA_DIR "/linked-panels")) || !writer.write(package))
            return false;
        if (!UArchive::instance()->open(package)) {
            qWarning() << UArchive::instance()->errorString();
            return false;
        }
        root.setType(QStringLiteral("Scenes"));
        // The model is linked to this root before loading, so any link followed afterwards
        // navigates these panels.
        model.pRoot = &root;
        // The panel file is found as the packaged file whose name contains ".cpf".
        return root.loadProject(UArchive::instance()->findFileContaining(QStringLiteral(".cpf")), &design, &model);
    }
};

// Vertices at (0,5), (5,0), (10,5) and (5,10): a diamond 10 wide whose side tips lie on the line y
// = 5.
const QString kDiamond = QStringLiteral("0,5 5,0 10,5 5,10");
const QString kSquare = QStringLiteral("0,0 10,0 10,10 0,10");
// A 10 by 10 square with its lower right corner missing: the foot runs along the top to y = 4, the
// leg down the left to x = 4, and the notch covers (4,4) to (10,10).
const QString kLShape = QStringLiteral("0,0 10,0 10,4 4,4 4,10 0,10");

} // namespace

// Registers the point list so that it can be a QTest data column.
Q_DECLARE_METATYPE(Points)

// Polygons and regions: the vertex text, the point-in-polygon test, the
// vertex list's JSON round trip through the region's QML file, scaling,
// and the jump a press inside a region makes, alone and on a panel of the
// fixture package.
class TestRegions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void vertexText_data();
    void vertexText();
    void pointInPolygon_data();
    void pointInPolygon();
    void vertexJson_data();
    void vertexJson();
    void itemReportsTheVerticesDrawn();
    void scalingRedrawsTheOutline();
    void keys();
    void pressOutsideStartsNoJump();
    void pressesInsideJumpOnce();
    void detachStopsTheJump();
    void regionsJoinThePanelsOfAPackage();
    void panelLinkShowsTheOtherPanelOnce();

private:
    WRegion* createRegion(const QString& vertexText = QString());
    QQuickWindow* showHall(NavigatingModel& model);

    CControl m_control;
    NavigatingModel m_model;
    std::unique_ptr<WidgetHarness> m_pHarness;
};

void TestRegions::init()
{
    m_pHarness = std::make_unique<WidgetHarness>();
    // Every test starts with the fixture model attached and an empty record.
    m_control.setModel(&m_model);
    m_model.followed.clear();
}

void TestRegions::cleanup()
{
    m_pHarness.reset();
}

WRegion* TestRegions::createRegion(const QString& vertexText)
{
    auto* pRegion = qobject_cast<WRegion*>(m_pHarness->create(QStringLiteral("region"), &m_control));
    // The null default skips the polygon key entirely, while an empty string is still parsed and
    // gives no vertices.
    if (pRegion && !vertexText.isNull())
        pRegion->parseWidgetProperty(QStringLiteral("polygon"), vertexText);
    return pRegion;
}

void TestRegions::vertexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Points>("vertices");
    // Each blank-separated token is one x,y pair; empty tokens from repeated blanks are skipped.
    QTest::newRow("three") << "10,20 30,20 20,40" << Points { { 10, 20 }, { 30, 20 }, { 20, 40 } };
    QTest::newRow("two blanks") << "10,20  30,20" << Points { { 10, 20 }, { 30, 20 } };
    QTest::newRow("runs of blanks keep every pair") << "1,2  3,4   5,6" << Points { { 1, 2 }, { 3, 4 }, { 5, 6 } };
    QTest::newRow("leading and trailing blanks") << " 1,2 3,4 " << Points { { 1, 2 }, { 3, 4 } };
    // A token starting with a comma and a token without a comma are dropped, and parts that are
    // not numbers become 0.
    QTest::newRow("comma first") << ",5 7,8" << Points { { 7, 8 } };
    QTest::newRow("no comma") << "1,2 x" << Points { { 1, 2 } };
    QTest::newRow("not numbers") << "a,b" << Points { { 0, 0 } };
    QTest::newRow("decimals and signs") << "-1.5,2.25" << Points { { -1.5, 2.25 } };
    QTest::newRow("empty") << "" << Points {};
}

void TestRegions::vertexText()
{
    QFETCH(QString, text);
    QFETCH(Points, vertices);
    // The static parser and the widget's "polygon" key must agree on every row.
    QCOMPARE(WPolygon::parseVertexText(text), vertices);
    WRegion* pRegion = createRegion(text);
    QVERIFY(pRegion);
    QCOMPARE(pRegion->vertices(), vertices);
}

void TestRegions::pointInPolygon_data()
{
    QTest::addColumn<QString>("polygon");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("square, centre") << kSquare << QPointF(5, 5) << true;
    QTest::newRow("square, right") << kSquare << QPointF(15, 5) << false;
    QTest::newRow("square, left") << kSquare << QPointF(-5, 5) << false;
    QTest::newRow("square, above") << kSquare << QPointF(5, -1) << false;
    // The ray to the right runs through vertices: each counts once.
    QTest::newRow("diamond, left") << kDiamond << QPointF(2, 5) << true;
    QTest::newRow("diamond, centre") << kDiamond << QPointF(5, 5) << true;
    QTest::newRow("diamond, right") << kDiamond << QPointF(8, 5) << true;
    QTest::newRow("diamond, beyond its tip") << kDiamond << QPointF(11, 5) << false;
    QTest::newRow("diamond, before its tip") << kDiamond << QPointF(-1, 5) << false;
    QTest::newRow("diamond, outside a corner") << kDiamond << QPointF(1, 1) << false;
    QTest::newRow("L, foot") << kLShape << QPointF(8, 2) << true;
    QTest::newRow("L, leg") << kLShape << QPointF(2, 8) << true;
    QTest::newRow("L, notch") << kLShape << QPointF(8, 8) << false;
    // (7, 5) lies below the foot's bottom edge at y = 4 and right of the leg at x = 4, so it is in
    // the notch.
    QTest::newRow("L, notch just below the foot") << kLShape << QPointF(7, 5) << false;
    // No vertices means no point is inside.
    QTest::newRow("no vertices") << QString("") << QPointF(0, 0) << false;
}

void TestRegions::pointInPolygon()
{
    QFETCH(QString, polygon);
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    WRegion* pRegion = createRegion(polygon);
    QVERIFY(pRegion);
    // containsPoint takes floats, so the data points are narrowed to float first.
    QCOMPARE(pRegion->containsPoint(float(point.x()), float(point.y())), inside);
}

void TestRegions::vertexJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Points>("vertices");
    QTest::newRow("two") << jsonOf({ { 1, 2 }, { 3.5, -4 } }) << Points { { 1, 2 }, { 3.5, -4 } };
    QTest::newRow("empty array") << QByteArray("[]") << Points {};
    // A missing coordinate is read as 0.
    QTest::newRow("missing y") << QByteArray(R"([{"x": 3}])") << Points { { 3, 0 } };
    // Input that is not an array or not JSON gives an empty list.
    QTest::newRow("not an array") << QByteArray(R"({"x": 1, "y": 2})") << Points {};
    QTest::newRow("not JSON") << QByteArray("1,2 3,4") << Points {};
}

void TestRegions::vertexJson()
{
    QFETCH(QByteArray, json);
    QFETCH(Points, vertices);
    WPolygon polygon;
    // A list is saved first, so each row shows that saveVertices replaces the previous vertices,
    // and that bad input empties them rather than keeping the old ones.
    polygon.saveVertices(jsonOf({ { 9, 9 } }));
    polygon.saveVertices(json);
    QCOMPARE(polygon.vertices(), vertices);
    // What it writes reads back the same, and an empty list is an empty
    // array.
    const QJsonDocument written = QJsonDocument::fromJson(polygon.getVertexJson().toUtf8());
    QVERIFY(written.isArray());
    QCOMPARE(written.array().size(), vertices.size());
    WPolygon copy;
    copy.saveVertices(polygon.getVertexJson().toUtf8());
    QCOMPARE(copy.vertices(), vertices);
}

void TestRegions::itemReportsTheVerticesDrawn()
{
    WRegion* pRegion = createRegion(kLShape);
    QVERIFY(pRegion);
    // The QML model holds one entry per vertex: six for the L shape.
    QCOMPARE(pRegion->getQmlProperty("model").toList().size(), 6);
    // The item hands every polygon it is given back to the widget (as the
    // vertex editing of the item does).
    const Points edited { { 1, 1 }, { 9, 1 }, { 5, 9 } };
    // Setting the item's polygon property must flow back into the widget's vertex list.
    pRegion->setQmlProperty("polygon", QString::fromUtf8(jsonOf(edited)));
    QCOMPARE(pRegion->vertices(), edited);
}

void TestRegions::scalingRedrawsTheOutline()
{
    WRegion* pRegion = createRegion(kSquare);
    QVERIFY(pRegion);
    // With these arguments, horizontal values halve and vertical values double: vertex (10,10)
    // becomes (5,20), and the item rect (10,10,10,10) becomes (5,20,5,20).
    pRegion->setItemRect(QRectF(10, 10, 10, 10));
    pRegion->scale(2.0f, false);
    const Points scaled { { 0, 0 }, { 5, 0 }, { 5, 20 }, { 0, 20 } };
    QCOMPARE(pRegion->vertices(), scaled);
    QCOMPARE(pRegion->getItemRect(), QRectF(5, 20, 5, 20));
    // The outline drawn is the area that takes presses.
    WPolygon drawn;
    // The polygon property the item draws is read back as JSON and must match the scaled vertices.
    drawn.saveVertices(pRegion->getQmlProperty("polygon").toString().toUtf8());
    QCOMPARE(drawn.vertices(), scaled);
    // Index 2 is the third vertex, (10,10) before scaling.
    QCOMPARE(pRegion->getQmlProperty("model").toList().value(2).toPointF(), QPointF(5, 20));
    // (4, 15) lies inside the 5 by 20 outline, while (8, 5), which was inside the original square,
    // is now outside.
    QVERIFY(pRegion->containsPoint(4, 15));
    QVERIFY(!pRegion->containsPoint(8, 5));
}

void TestRegions::keys()
{
    WRegion* pRegion = createRegion();
    QVERIFY(pRegion);
    // The region item draws content of its own.
    QVERIFY(pRegion->flags() & QQuickItem::ItemHasContents);
    // A path with backslashes and ".." is stored exactly as written.
    QVERIFY(pRegion->parseWidgetProperty(QStringLiteral("path"), QStringLiteral("..\\Main\\Stage")));
    QCOMPARE(pRegion->path(), QStringLiteral("..\\Main\\Stage"));
    QVERIFY(pRegion->parseWidgetProperty(QStringLiteral("fieldcolor"), QStringLiteral("#401D98D5")));
    QCOMPARE(pRegion->getQmlProperty("fieldColor").value<QColor>(), QColor::fromString("#401D98D5"));
    QVERIFY(pRegion->parseWidgetProperty(QStringLiteral("bordercolor"), QStringLiteral("navy")));
    QCOMPARE(pRegion->getQmlProperty("borderColor").value<QColor>(), QColor("navy"));
    QVERIFY(pRegion->parseWidgetProperty(QStringLiteral("borderwidth"), QStringLiteral("3")));
    QCOMPARE(pRegion->getQmlProperty("borderWidth").toDouble(), 3.0);
    // id, link, xfract and title are refused by regions.
    for (const char* refused : { "id", "link", "xfract", "title" })
        QVERIFY2(!pRegion->parseWidgetProperty(QLatin1String(refused), QStringLiteral("1")), refused);
    // Vertex texts add up.
    pRegion->parseWidgetProperty(QStringLiteral("polygon"), QStringLiteral("1,1"));
    pRegion->parseWidgetProperty(QStringLiteral("polygon"), QStringLiteral("2,2"));
    QCOMPARE(pRegion->vertices(), (Points { { 1, 1 }, { 2, 2 } }));
}

void TestRegions::pressOutsideStartsNoJump()
{
    WRegion* pRegion = createRegion(kDiamond);
    QVERIFY(pRegion);
    // A press outside the polygon returns false and starts no timer.
    QVERIFY(!pRegion->outputPressed(1, 1));
    QVERIFY(!pRegion->jumpTimer().isActive());
}

void TestRegions::pressesInsideJumpOnce()
{
    WRegion* pRegion = createRegion(kDiamond);
    QVERIFY(pRegion);
    pRegion->parseWidgetProperty(QStringLiteral("path"), QStringLiteral("..\\Main\\Stage"));
    // Both presses are inside and both are taken, but only one timer runs, with a 5 ms interval.
    QVERIFY(pRegion->outputPressed(5, 5));
    QVERIFY(pRegion->outputPressed(2, 5));
    QVERIFY(pRegion->jumpTimer().isActive());
    QCOMPARE(pRegion->jumpTimer().interval(), 5);
    QVERIFY(m_model.followed.isEmpty()); // not from inside the press
    QTRY_VERIFY(!pRegion->jumpTimer().isActive());
    // The two presses produce a single jump.
    QCOMPARE(m_model.followed, QStringList { "..\\Main\\Stage" });
}

void TestRegions::detachStopsTheJump()
{
    WRegion* pRegion = createRegion(kSquare);
    QVERIFY(pRegion);
    QVERIFY(pRegion->outputPressed(5, 5));
    // detach stops the pending timer, so the model never records a path.
    pRegion->detach();
    QVERIFY(!pRegion->jumpTimer().isActive());
    // Without a model a jump goes nowhere.
    WRegion* pLoose = qobject_cast<WRegion*>(m_pHarness->create(QStringLiteral("region")));
    QVERIFY(pLoose);
    pLoose->parseWidgetProperty(QStringLiteral("polygon"), kSquare);
    QVERIFY(pLoose->outputPressed(5, 5));
    QTRY_VERIFY(!pLoose->jumpTimer().isActive());
    // Neither the detached region nor the one without a model reached m_model.
    QVERIFY(m_model.followed.isEmpty());
}

// Shows the harness window with the hall page on it; no jump recorded.
QQuickWindow* TestRegions::showHall(NavigatingModel& model)
{
    // The window is sized so the fixture's coordinates fall inside it. The hall is shown by
    // calling the model directly rather than by a press, and the record is then cleared.
    QQuickWindow* pWindow = m_pHarness->rootItem()->window();
    pWindow->resize(400, 280);
    pWindow->show();
    if (!QTest::qWaitForWindowExposed(pWindow) || !model.followRegionLink(QStringLiteral("..\\Main\\Hall")))
        return nullptr;
    model.followed.clear();
    // Waiting for a frame lets the items lay out and render before any synthetic clicks.
    return sra::test::waitForFrame(pWindow) ? pWindow : nullptr;
}

void TestRegions::regionsJoinThePanelsOfAPackage()
{
    LinkedPanels panels;
    QVERIFY(panels.open());
    CComposite& root = panels.root;
    NavigatingModel& model = panels.model;
    // "To stage" is the region on the hall, and "To hall" is the one on the stage.
    CControl* pHallRegion = root.findControlByName(QStringLiteral("To stage"));
    CControl* pStageRegion = root.findControlByName(QStringLiteral("To hall"));
    QVERIFY(regionOf(pHallRegion) && regionOf(pStageRegion));
    // The stage region's panel sits at the very path that the hall region jumps to.
    QCOMPARE(root.getPath(pStageRegion->parentControl()), QStringLiteral("..\\Main\\Stage"));

    QQuickWindow* pWindow = showHall(model);
    QVERIFY(pWindow);
    QVERIFY(isShown(pHallRegion) && !isShown(pStageRegion));

    // The hall's diamond spans (290, 160) to (380, 250); a press in its box
    // but outside the diamond does nothing.
    QTest::mousePress(pWindow, Qt::LeftButton, {}, QPoint(295, 165));
    QTest::mouseRelease(pWindow, Qt::LeftButton, {}, QPoint(295, 165));
    QVERIFY(!regionOf(pHallRegion)->jumpTimer().isActive());
    QVERIFY(model.followed.isEmpty());

    // Inside it the stage is shown, once.
    if (qEnvironmentVariableIsSet("SRA_GRAB_DIR"))
        pWindow->grabWindow().save(qEnvironmentVariable("SRA_GRAB_DIR") + QStringLiteral("/linked-panels-hall.png"));
    // The click lands at the diamond's centre.
    QTest::mouseClick(pWindow, Qt::LeftButton, {}, QPoint(335, 205));
    QTRY_COMPARE(model.followed, QStringList { "..\\Main\\Stage" });
    QVERIFY(!regionOf(pHallRegion)->jumpTimer().isActive());
    QVERIFY(isShown(pStageRegion) && !isShown(pHallRegion));
    // The single press produced exactly one jump.
    QCOMPARE(model.followed.size(), 1);
    QVERIFY(sra::test::waitForFrame(pWindow));

    // The stage's square leads back.
    if (qEnvironmentVariableIsSet("SRA_GRAB_DIR"))
        pWindow->grabWindow().save(qEnvironmentVariable("SRA_GRAB_DIR") + QStringLiteral("/linked-panels-stage.png"));
    // A click inside the stage's square; the record grows to two.
    QTest::mouseClick(pWindow, Qt::LeftButton, {}, QPoint(70, 110));
    QTRY_COMPARE(model.followed.size(), 2);
    QCOMPARE(model.followed.last(), QStringLiteral("..\\Main\\Hall"));
    QVERIFY(isShown(pHallRegion) && !isShown(pStageRegion));
    pWindow->hide();
}

void TestRegions::panelLinkShowsTheOtherPanelOnce()
{
    LinkedPanels panels;
    QVERIFY(panels.open());
    CComposite& root = panels.root;
    NavigatingModel& model = panels.model;
    // The control named "Stage" on the hall holds the panel link.
    CControl* pLinkControl = root.findControlByName(QStringLiteral("Stage"));
    QVERIFY(pLinkControl);
    auto* pLink = qobject_cast<WPanelLink*>(pLinkControl->findWidgetByType(QStringLiteral("panellink")));
    QVERIFY(pLink);
    QCOMPARE(pLink->targetPath(), QStringLiteral("..\\Main\\Stage"));
    CControl* pStageRegion = root.findControlByName(QStringLiteral("To hall"));
    CControl* pHallRegion = root.findControlByName(QStringLiteral("To stage"));

    QQuickWindow* pWindow = showHall(model);
    QVERIFY(pWindow);
    QVERIFY(isShown(pHallRegion) && !isShown(pStageRegion));

    // A click on the link, (170, 110) to (270, 142), shows the stage from
    // the event loop, not from inside the click.
    QTest::mouseClick(pWindow, Qt::LeftButton, {}, QPoint(220, 126));
    // Right after the click the timer is running and nothing has been followed yet.
    QVERIFY(pLink->jumpTimer().isActive());
    QVERIFY(model.followed.isEmpty());
    QTRY_COMPARE(model.followed, QStringList { "..\\Main\\Stage" });
    QVERIFY(isShown(pStageRegion) && !isShown(pHallRegion));

    // Once: the stage's square leads back, and nothing came between.
    QVERIFY(sra::test::waitForFrame(pWindow));
    QTest::mouseClick(pWindow, Qt::LeftButton, {}, QPoint(70, 110));
    QTRY_COMPARE(model.followed.size(), 2);
    // Only the link's jump and the square's jump appear, in that order.
    QCOMPARE(model.followed, (QStringList { "..\\Main\\Stage", "..\\Main\\Hall" }));
    QVERIFY(isShown(pHallRegion) && !isShown(pStageRegion));
    // The link's timer is idle after its jump, so no second jump is pending.
    QVERIFY(!pLink->jumpTimer().isActive());
    pWindow->hide();
}

SRA_TEST_MAIN(TestRegions)
#include "tst_regions.moc"
