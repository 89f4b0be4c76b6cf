/*
 * Tests the composite level of the panel tree with Qt Test. It covers a panel's timed poll sweep
 * over its bound controls, the scaling and horizontal centring of panel layouts, how a panel's
 * kind is set or inferred, and navigation, path building and path selection through a root > scene
 * > panel > control tree. The helpers build controls from widget settings, so their widgets come
 * from the fake factory that init creates before each test. PolledPanel binds its controls to a
 * node whose recording protocol logs every transform call, and the sweep tests read that log back
 * in order. cleanup clears the primary screen size that the layout tests set.
 */
#include "CCanvas.h"
#include "CComposite.h"
#include "CControl.h"
#include "FakeControlWidget.h"
#include "FakeControlWidgetFactory.h"
#include "FakeModel.h"
#include "HNode.h"
#include "RecordingProtocol.h"
#include "TTransform.h"
#include "TestEnvironment.h"
#include "UScreenGeometry.h"

#include <QSignalSpy>

#include <memory>

using sra::test::FakeControlWidget;
using sra::test::FakeControlWidgetFactory;
using sra::test::RecordingProtocol;

namespace {

// A control of the type with one fake widget of the widget type placed at
// the rectangle.
CControl* placedControl(const QString& type, const QRectF& rect, const QString& widgetType = "slider")
{
    // The name is set to the type as well, so tool tips and searches over these controls show the
    // type string.
    auto* pControl = new CControl;
    pControl->setType(type);
    pControl->setName(type);
    // All four geometry values are passed as text. A zero rect still yields four "0" settings, so
    // a widget is made even for QRectF().
    const QList<QPair<QString, QString>> settings = { { "x", QString::number(rect.x()) },
                                                      { "y", QString::number(rect.y()) },
                                                      { "width", QString::number(rect.width()) },
                                                      { "height", QString::number(rect.height()) } };
    for (const auto& [name, value] : settings)
        pControl->parseWidgetSetting(widgetType, name, value);
    // Until finishWidget runs, the widget built from the settings is not in the control's widget
    // list.
    pControl->finishWidget(widgetType);
    return pControl;
}

// Hands every control to the panel with addChild, and the caller keeps no other reference to them.
// The panel's type name is "Panel", which gives it the type "Controls".
std::unique_ptr<CComposite> panelOf(const QList<CControl*>& controls, const QString& kind = QString())
{
    auto pPanel = std::make_unique<CComposite>();
    pPanel->setTypeName("Panel");
    for (CControl* pControl : controls)
        pPanel->addChild(pControl);
    // The check is isNull rather than isEmpty. An empty kind still reaches setPanelKind, and the
    // panelKind rows show that an empty kind makes the panel infer its kind from its controls.
    if (!kind.isNull())
        pPanel->setPanelKind(kind);
    return pPanel;
}

// The path tree: root ".." > scenes "A" and "B" > panels > controls.
struct PathTree
{
    // The root is held by value. The scenes, panels and controls below it are made with new and
    // added as children, and the pointer arrays only let the tests reach them.
    CComposite root;
    CComposite* scenes[2] = {};
    // Indexed as panels[scene][page], so panels[1][0] is the first page of scene "B".
    CComposite* panels[2][2] = {};

    PathTree()
    {
        root.setType("Scenes");
        const char* sceneNames[] = { "A", "B" };
        for (int s = 0; s < 2; ++s) {
            scenes[s] = new CComposite;
            scenes[s]->setTypeName("Scene");
            scenes[s]->setName(sceneNames[s]);
            root.addChild(scenes[s]);
            for (int p = 0; p < 2; ++p) {
                panels[s][p] = new CComposite;
                panels[s][p]->setTypeName("Panel");
                // Both scenes have pages named "Page 1" and "Page 2", so a page name alone does
                // not pick a scene. navigation relies on this.
                panels[s][p]->setName(QStringLiteral("Page %1").arg(p + 1));
                scenes[s]->addChild(panels[s][p]);
                auto* pControl = new CControl;
                // Joins the scene letter and the page number, e.g. scene "B" page 2 gives "Level
                // B2", so every control name in the tree is distinct.
                pControl->setName(QStringLiteral("Level %1%2").arg(sceneNames[s]).arg(p + 1));
                pControl->setType("Slider");
                panels[s][p]->addChild(pControl);
            }
        }
    }
};

} // namespace

// Each private slot is one Qt Test case, and init and cleanup run around every one of them. Each
// slot ending in _data supplies the rows for the slot of the same name without that suffix.
class TestComposite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sweepPollsEachControlOnceInOrder();
    void sweepOfOneControlArmsNoTimer();
    void emptyPanelPollsNothing();
    void clearingTheFlagStopsTheSweep();
    void tickDuringASweepContinuesIt();
    void sweepWaitsOnlyBetweenControlsThatAreDue();
    void panelScale_data();
    void panelScale();
    void levelsAbovePanelsPassTheFactorOn();
    void panelKind_data();
    void panelKind();
    void navigation();
    void pathsRoundTrip();
    void toolTipOfASingleChild();
    void boundingRectOfABoundsWidget();
    void customPanelCentring_data();
    void customPanelCentring();
    void otherPanelsCentreByType();
    void childDeletedElsewhereLeavesTheList();

private:
    // Made fresh for each test and dropped afterwards. The tests never read it, but widget
    // settings only produce fake widgets while it exists.
    std::unique_ptr<FakeControlWidgetFactory> m_pFactory;
};

void TestComposite::init()
{
    m_pFactory = std::make_unique<FakeControlWidgetFactory>();
}

void TestComposite::cleanup()
{
    m_pFactory.reset();
    // An empty size undoes the screen size chosen by a layout test, so it does not carry into the
    // next test.
    UScreenGeometry::setPrimaryScreenSize(QSize());
}

// --- Poll sweep ---

// Ten bound controls whose transforms are due on every tick.
struct PolledPanel
{
    // Declared before node and panel, so it is destroyed after them. The node keeps a pointer to
    // it through setProtocol.
    RecordingProtocol protocol;
    HNode node;
    CComposite panel;
    // Pointers to the panel's children in insertion order, so index i is the control named
    // "Control i".
    QList<CControl*> controls;

    explicit PolledPanel(int count)
    {
        node.setProtocol(&protocol);
        panel.setTypeName("Panel");
        for (int i = 0; i < count; ++i) {
            auto* pControl = new CControl;
            pControl->setName(QStringLiteral("Control %1").arg(i));
            // Each control has a different name, so each gets its own strV transform rather than
            // sharing one.
            pControl->setChassis(&node);
            pControl->setAttribute("range", "transform", "strV");
            panel.addChild(pControl);
            controls << pControl;
        }
        // bind polls each control once, so the protocol already holds count calls before any tick.
        // The tests take that count as their baseline.
        panel.bind();
        // A divider of 1 makes each transform due on every tick.
        // sweepWaitsOnlyBetweenControlsThatAreDue raises some of them to 4 afterwards.
        for (CControl* pControl : std::as_const(controls))
            pControl->transform()->setPollDivider(1);
    }

    QList<TTransform*> polled() const
    {
        QList<TTransform*> transforms;
        // Every recorded call in call order, including bind's calls. Callers drop those with
        // mid(baseline).
        const QList<RecordingProtocol::TransformCall> calls = protocol.calls();
        for (const auto& call : calls)
            transforms << call.transform.data();
        return transforms;
    }

    // Half-open range: (0, 3) gives the transforms of controls 0, 1 and 2, in the order a sweep
    // should poll them.
    QList<TTransform*> transformsOf(int from, int to) const
    {
        QList<TTransform*> transforms;
        for (int i = from; i < to; ++i)
            transforms << controls.at(i)->transform();
        return transforms;
    }
};

// One getState tick starts the sweep by polling control 0 at once. The single-shot timer then
// steps one control per timeout, so ten controls take nine timeouts.
void TestComposite::sweepPollsEachControlOnceInOrder()
{
    PolledPanel polled(10);
    const int afterBind = polled.protocol.calls().size();
    QCOMPARE(afterBind, 10);
    // The timer is single-shot with a 5 ms interval, so the panel must arm it again after each
    // control rather than let it repeat.
    const QTimer& timer = polled.panel.pollTimer();
    QCOMPARE(timer.interval(), 5);
    QVERIFY(timer.isSingleShot());
    // The spy is attached before the first tick, so wait() catches each timeout of the sweep.
    QSignalSpy timeouts(&timer, &QTimer::timeout);

    // Control 0 at once, then one per 5 ms timeout.
    QVERIFY(polled.panel.getState());
    // Only control 0 has been polled so far, and the timer is already armed for control 1.
    QCOMPARE(polled.polled().mid(afterBind), polled.transformsOf(0, 1));
    QVERIFY(timer.isActive());
    for (int next = 1; next < 10; ++next) {
        QVERIFY(timeouts.wait());
        QCOMPARE(polled.polled().mid(afterBind), polled.transformsOf(0, next + 1));
    }
    // Not restarted after the last control.
    QVERIFY(!timer.isActive());
    // After a full sweep, pollIndex equals the control count.
    QCOMPARE(polled.panel.pollIndex(), 10);

    // The next tick starts again at control 0.
    polled.panel.getState();
    // afterBind + 10 skips bind's ten calls and the first sweep's ten calls.
    QCOMPARE(polled.polled().mid(afterBind + 10), polled.transformsOf(0, 1));
    QCOMPARE(polled.panel.pollIndex(), 1);
}

// With one control, the tick itself polls it and no timer is needed. The call count is bind's one
// plus one per tick, e.g. tick 3 gives 4.
void TestComposite::sweepOfOneControlArmsNoTimer()
{
    PolledPanel polled(1);
    for (int tick = 1; tick <= 3; ++tick) {
        polled.panel.getState();
        QCOMPARE(polled.protocol.calls().size(), 1 + tick);
        QVERIFY(!polled.panel.pollTimer().isActive());
    }
}

// A panel without children still reports success from getState, leaves its index at 0 and starts
// no timer.
void TestComposite::emptyPanelPollsNothing()
{
    CComposite panel;
    QVERIFY(panel.getState());
    QCOMPARE(panel.pollIndex(), 0);
    QVERIFY(!panel.pollTimer().isActive());
}

void TestComposite::clearingTheFlagStopsTheSweep()
{
    PolledPanel polled(10);
    const int afterBind = polled.protocol.calls().size();
    // The lambda clears the flag when the third sweep call arrives, i.e. right after control 2 is
    // polled. The panel is the connection's context object, so the connection ends with the panel.
    connect(&polled.protocol, &RecordingProtocol::transformCalled, &polled.panel, [&] {
        if (polled.protocol.calls().size() == afterBind + 3)
            polled.panel.setPollingEnabled(false);
    });
    QSignalSpy timeouts(&polled.panel.pollTimer(), &QTimer::timeout);
    polled.panel.getState();
    // Control 0 is polled by the tick, and these two timeouts poll controls 1 and 2. The second
    // one clears the flag, yet the timer has already been armed once more.
    QVERIFY(timeouts.wait());
    QVERIFY(timeouts.wait());
    QCOMPARE(polled.protocol.calls().size(), afterBind + 3);
    // The timeout after the flag was cleared polls nothing and ends the sweep.
    QVERIFY(timeouts.wait());
    QCOMPARE(polled.protocol.calls().size(), afterBind + 3);
    QVERIFY(!polled.panel.pollTimer().isActive());
    // While the flag is clear, ticks do nothing either.
    polled.panel.getState();
    QCOMPARE(polled.protocol.calls().size(), afterBind + 3);
}

// A second tick that comes while the timer waits polls control 1 rather than restarting at 0. Two
// timeouts then finish controls 2 and 3.
void TestComposite::tickDuringASweepContinuesIt()
{
    PolledPanel polled(4);
    const int afterBind = polled.protocol.calls().size();
    polled.panel.getState();
    polled.panel.getState();
    // The two ticks polled controls 0 and 1 without any timeout in between.
    QCOMPARE(polled.polled().mid(afterBind), polled.transformsOf(0, 2));
    QSignalSpy timeouts(&polled.panel.pollTimer(), &QTimer::timeout);
    QVERIFY(timeouts.wait());
    QVERIFY(timeouts.wait());
    QCOMPARE(polled.polled().mid(afterBind), polled.transformsOf(0, 4));
    QVERIFY(!polled.panel.pollTimer().isActive());
}

// Controls 0 and 5 poll on every tick, the others every fourth: the second
// sweep asks for two values, one timeout apart, and counts the others down
// without waiting for them.
void TestComposite::sweepWaitsOnlyBetweenControlsThatAreDue()
{
    // Controls 0 and 5 keep divider 1, and the other eight are set to 4 below.
    PolledPanel polled(10);
    for (int i = 1; i < 10; ++i) {
        if (i != 5)
            polled.controls.at(i)->transform()->setPollDivider(4);
    }
    QSignalSpy timeouts(&polled.panel.pollTimer(), &QTimer::timeout);
    polled.panel.getState();
    // QTRY_COMPARE spins the event loop until the first sweep reaches index 10. Nine timeouts mean
    // every control was due on that sweep.
    QTRY_COMPARE(polled.panel.pollIndex(), 10);
    QCOMPARE(timeouts.size(), 9);
    const int afterFirstSweep = polled.protocol.calls().size();

    timeouts.clear();
    polled.panel.getState();
    // The second tick polls control 0 at once and arms the timer for the next control that is due.
    QCOMPARE(polled.polled().mid(afterFirstSweep), polled.transformsOf(0, 1));
    QVERIFY(polled.panel.pollTimer().isActive());
    QVERIFY(timeouts.wait());
    // A single timeout reaches control 5. Controls 1 to 4 and 6 to 9 are only counted down, so the
    // sweep ends at index 10 without a second wait.
    QCOMPARE(polled.polled().mid(afterFirstSweep),
             (QList<TTransform*> { polled.controls.at(0)->transform(), polled.controls.at(5)->transform() }));
    QCOMPARE(polled.panel.pollIndex(), 10);
    QVERIFY(!polled.panel.pollTimer().isActive());
    QCOMPARE(timeouts.size(), 1);
}

// --- Layout ---

void TestComposite::panelScale_data()
{
    // The screen ratio is height over width. The panel fits its control's bounds to the 500 passed
    // to applyScaleFactor, using the width on a tall screen and the height on a wide one.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRectF>("bounds"); // of the panel's one control
    QTest::addColumn<bool>("scaleX");
    QTest::addColumn<QRectF>("scaled");

    // 1080 x 2400: ratio 2.22, fitted by the width: 500 / 100 = 5.
    QTest::newRow("tall screen") << QSize(1080, 2400) << QRectF(10, 20, 100, 200) << true
                                 << QRectF(50, 100, 500, 1000);
    // 1920 x 1080: ratio 0.5625, fitted by the height: 500 / 200 = 2.5.
    QTest::newRow("wide screen") << QSize(1920, 1080) << QRectF(10, 20, 100, 200) << true
                                 << QRectF(25, 50, 250, 500);
    // With scaleX false, y and height still scale by 2.5, but x and width are divided by it: 10 /
    // 2.5 = 4 and 100 / 2.5 = 40.
    QTest::newRow("wide screen, x divided") << QSize(1920, 1080) << QRectF(10, 20, 100, 200) << false
                                            << QRectF(4, 50, 40, 500);
    // A ratio of exactly 2 is fitted by the width: 500 / 250 = 2. Fitting by the height would have
    // given 500 / 100 = 5.
    QTest::newRow("exactly twice as high") << QSize(1000, 2000) << QRectF(0, 0, 250, 100) << true
                                           << QRectF(0, 0, 500, 200);
    // When the side that should be fitted is zero, the bounds are left unchanged and the widget is
    // never scaled.
    QTest::newRow("no height to fit") << QSize(1920, 1080) << QRectF(10, 20, 100, 0) << true
                                      << QRectF(10, 20, 100, 0);
    QTest::newRow("no width to fit") << QSize(1080, 2400) << QRectF(10, 20, 0, 200) << true
                                     << QRectF(10, 20, 0, 200);
}

void TestComposite::panelScale()
{
    QFETCH(QSize, screen);
    QFETCH(QRectF, bounds);
    QFETCH(bool, scaleX);
    QFETCH(QRectF, scaled);

    // The screen size is set before the panel is built, and cleanup resets it.
    UScreenGeometry::setPrimaryScreenSize(screen);
    CControl* pControl = placedControl("Slider", bounds);
    auto pPanel = panelOf({ pControl });
    // The model's factor is the panel's own business.
    pPanel->applyScaleFactor(1.0f, 500.0f, scaleX);
    QCOMPARE(pControl->boundingRect(), scaled);
    const auto* pWidget = qobject_cast<FakeControlWidget*>(pControl->widgets().first().data());
    // The fake widget logs one "scale" call when the rows expect a change and none when the bounds
    // stay as they were.
    QCOMPARE(pWidget->calls.count("scale"), scaled == bounds ? 0 : 1);
}

void TestComposite::levelsAbovePanelsPassTheFactorOn()
{
    UScreenGeometry::setPrimaryScreenSize(QSize(1920, 1080));
    CComposite root;
    auto* pScene = new CComposite;
    pScene->setTypeName("Scene");
    root.addChild(pScene);
    CControl* pInPanel = placedControl("Slider", QRectF(0, 0, 100, 200));
    // release hands the panel to the scene, so the test no longer owns it.
    pScene->addChild(panelOf({ pInPanel }).release());
    // A control straight under a scene takes the model's factor.
    CControl* pInScene = placedControl("Slider", QRectF(0, 0, 100, 200));
    pScene->addChild(pInScene);

    // On the 1920 x 1080 screen, the panel fits its control's height 200 into 400, a factor of 2.
    // The control directly under the scene takes the factor 3 that is passed down, giving 300 x
    // 600.
    root.applyScaleFactor(3.0f, 400.0f, true);
    QCOMPARE(pInPanel->boundingRect(), QRectF(0, 0, 200, 400));
    QCOMPARE(pInScene->boundingRect(), QRectF(0, 0, 300, 600));
}

void TestComposite::panelKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("widgets"); // one control per widget type
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");

    // Only the exact lower-case words are accepted as a kind.
    QTest::newRow("complete") << "Controls" << "" << "complete" << int(CComposite::CompletePanel);
    QTest::newRow("template") << "Controls" << "" << "template" << int(CComposite::TemplatePanel);
    QTest::newRow("custom") << "Controls" << "" << "custom" << int(CComposite::CustomPanel);
    // "Custom" in the wrong case, or any kind on a panel whose type is not "Controls", leaves the
    // kind unset.
    QTest::newRow("unknown text") << "Controls" << "" << "Custom" << int(CComposite::UnsetPanel);
    QTest::newRow("template on a scene") << "Panels" << "" << "template" << int(CComposite::UnsetPanel);
    // An empty kind is inferred from the controls. A dropsite widget gives a template even next to
    // a slider, one control gives a custom panel, and two controls or none give a complete panel.
    QTest::newRow("empty, with a drop site") << "Controls" << "slider dropsite" << "" << int(CComposite::TemplatePanel);
    QTest::newRow("empty, one control") << "Controls" << "slider" << "" << int(CComposite::CustomPanel);
    QTest::newRow("empty, two controls") << "Controls" << "slider label" << "" << int(CComposite::CompletePanel);
    QTest::newRow("empty, no control") << "Controls" << "" << "" << int(CComposite::CompletePanel);
}

void TestComposite::panelKind()
{
    QFETCH(QString, type);
    QFETCH(QString, widgets);
    QFETCH(QString, kind);
    QFETCH(int, expected);

    CComposite panel;
    panel.setType(type);
    // Adds one 1 x 1 control per listed widget type. SkipEmptyParts makes an empty list add no
    // control at all.
    for (const QString& widgetType : widgets.split(' ', Qt::SkipEmptyParts))
        panel.addChild(placedControl("Slider", QRectF(0, 0, 1, 1), widgetType));
    panel.setPanelKind(kind);
    QCOMPARE(panel.panelKind(), expected);
}

void TestComposite::navigation()
{
    PathTree tree;
    // Before any selection, the first scene is current, and the current panel is looked up through
    // it: the first page of scene "A".
    QCOMPARE(tree.root.getCurrent("Scenes"), tree.scenes[0]);
    QCOMPARE(tree.root.getCurrent("Panels"), tree.panels[0][0]);

    QVERIFY(tree.root.setCurrent("Scenes", "B"));
    QCOMPARE(tree.root.getCurrent("Scenes"), tree.scenes[1]);
    // Asked of the root, the scene that has the page takes it.
    QVERIFY(tree.root.setCurrent("Panels", "Page 2"));
    // Scene "A" comes first and also has "Page 2", so its index moves to 1, while the current
    // scene "B" keeps its first page.
    QCOMPARE(tree.scenes[0]->currentIndex(), 1);
    QCOMPARE(tree.root.getCurrent("Panels"), tree.panels[1][0]);
    // Both an unknown name and an unknown level type return false.
    QVERIFY(!tree.root.setCurrent("Scenes", "C"));
    QVERIFY(!tree.root.setCurrent("Pages", "A"));

    QCOMPARE(tree.root.childCount(), 2);
    QCOMPARE(tree.root.indexOf(tree.scenes[1]), 1);
    // indexOf and contains look only at direct children, so a panel two levels down is not found.
    QCOMPARE(tree.root.indexOf(tree.panels[0][0]), -1);
    QCOMPARE(tree.root.childAt(2), nullptr);
    QCOMPARE(tree.root.childAt(-1), nullptr);
    QVERIFY(tree.root.contains(tree.scenes[0]));
    QVERIFY(!tree.root.contains(tree.panels[0][0]));
    // The name search reaches a control two levels down. "A", the name of a scene, finds nothing.
    QCOMPARE(tree.root.findControlByName("Level B2"), tree.panels[1][1]->childAt(0));
    QCOMPARE(tree.root.findControlByName("A"), nullptr);

    // Removing a child resets the current index; an outside control is left.
    CControl outside;
    // A control that is not a child leaves the list unchanged.
    tree.root.removeChild(&outside, true);
    QCOMPARE(tree.root.childCount(), 2);
    // With true, the child is scheduled for deletion, so scenes[1] and the pointers below it must
    // not be used after this.
    tree.root.removeChild(tree.scenes[1], true);
    QCOMPARE(tree.root.childCount(), 1);
    QCOMPARE(tree.root.currentIndex(), 0);
}

void TestComposite::pathsRoundTrip()
{
    PathTree tree;
    CControl* pTarget = tree.panels[1][1]->childAt(0);
    // The path joins names with backslashes and starts with ".." when it is built from the root.
    const QString path = tree.root.getPath(pTarget);
    QCOMPARE(path, QString("..\\B\\Page 2\\Level B2"));
    QCOMPARE(tree.root.getPath(&tree.root), QString());
    // A path built from a scene starts with that scene's own name.
    QCOMPARE(tree.scenes[1]->getPath(pTarget), QString("B\\Page 2\\Level B2"));
    CControl outside;
    QCOMPARE(tree.root.getPath(&outside), QString());

    QString selected = path;
    // selectPath consumes the path as it matches, leaving it empty, and makes the named page
    // current in its scene.
    QVERIFY(tree.root.selectPath(selected));
    QCOMPARE(selected, QString());
    QCOMPARE(tree.root.getCurrent("Panels"), tree.panels[1][1]);

    // A path that names a page of scene A in scene B selects nothing.
    QString wrong = "..\\B\\Page 3";
    // A page name that no scene has makes the selection fail.
    QVERIFY(!tree.root.selectPath(wrong));

    // A scene that matches the first name but not the rest leaves the path
    // whole for the next scene of that name.
    tree.scenes[0]->setName("B");
    QString twice = "..\\B\\Page 2\\Level B2";
    QVERIFY(tree.root.selectPath(twice));
    // Renamed scene "A" fails only at the last name, because its "Page 2" holds "Level A2". The
    // search then goes on to the original "B" at index 1.
    QCOMPARE(tree.root.currentIndex(), 1);
}

// A panel with one child shows that child's type, then " : " and the widget's tip when there is
// one. Two children give an empty tip.
void TestComposite::toolTipOfASingleChild()
{
    auto* pTipped = new CControl;
    pTipped->setType("Slider");
    // The tip reaches the control as a widget setting, just like geometry does.
    pTipped->parseWidgetSetting("slider", "tip", "Rack : Hall Level");
    pTipped->finishWidget("slider");
    auto pPanel = panelOf({ pTipped });
    QCOMPARE(pPanel->getToolTip(), QString("Slider : Rack : Hall Level"));

    auto pUntipped = panelOf({ placedControl("Button", QRectF()) });
    QCOMPARE(pUntipped->getToolTip(), QString("Button"));

    auto pTwo = panelOf({ placedControl("Button", QRectF()), placedControl("Slider", QRectF()) });
    QCOMPARE(pTwo->getToolTip(), QString());
}

void TestComposite::boundingRectOfABoundsWidget()
{
    auto pPanel = panelOf({ placedControl("Slider", QRectF(0, 0, 50, 50)),
                            placedControl("Frame", QRectF(10, 10, 300, 200), "bounds"),
                            placedControl("Slider", QRectF(500, 500, 50, 50)) });
    // The child with a "bounds" widget sets the panel rect on its own, so the sliders outside it
    // are ignored.
    QCOMPARE(pPanel->boundingRect(), QRectF(10, 10, 300, 200));

    auto pPlain = panelOf({ placedControl("Slider", QRectF(0, 0, 50, 50)),
                            placedControl("Slider", QRectF(100, 20, 50, 50)) });
    // Without a bounds widget, the children's rects are united: (0,0)-(50,50) and
    // (100,20)-(150,70) give 0, 0, 150, 70.
    QCOMPARE(pPlain->boundingRect(), QRectF(0, 0, 150, 70));
}

void TestComposite::customPanelCentring_data()
{
    QTest::addColumn<bool>("canvasCentres");
    QTest::addColumn<QString>("extra"); // type and widget of a further control
    QTest::addColumn<QRectF>("extraRect");
    QTest::addColumn<qreal>("dx");

    // The sliders span x 20 .. 120; in 400: (400 - 120 - 20) / 2 = 130.
    QTest::newRow("sliders") << true << "" << QRectF() << qreal(130);
    // With the canvas flag off, nothing moves, yet horizCenter still returns true.
    QTest::newRow("canvas does not centre") << false << "" << QRectF() << qreal(0);
    // The combo is 390 wide, yet the offset stays 130, so its width does not widen the span that
    // is centred.
    QTest::newRow("room combo widens only vertically")
        << true << "ComboSelector slider" << QRectF(0, 300, 390, 50) << qreal(130);
    QTest::newRow("active room combo in any case")
        << true << "activeroomcombo slider" << QRectF(0, 300, 390, 50) << qreal(130);
    // A bounds widget on a Slider control does not count, even though it covers 0 .. 400.
    QTest::newRow("bounds of a slider left out") << true << "Slider bounds" << QRectF(0, 0, 400, 400) << qreal(130);
    // Span 0 .. 120: (400 - 120 - 0) / 2 = 140.
    QTest::newRow("bounds of a dialer count") << true << "dialer bounds" << QRectF(0, 0, 30, 30) << qreal(140);
}

void TestComposite::customPanelCentring()
{
    QFETCH(bool, canvasCentres);
    QFETCH(QString, extra);
    QFETCH(QRectF, extraRect);
    QFETCH(qreal, dx);

    FakeModel model;
    // The panel reads this canvas flag through the model it is given below.
    model.canvasRecord.setAttribute("horizcenter", canvasCentres ? "1" : "0");
    CControl* pLeft = placedControl("Slider", QRectF(20, 10, 40, 100));
    CControl* pRight = placedControl("Slider", QRectF(80, 10, 40, 100));
    QList<CControl*> controls = { pLeft, pRight };
    if (!extra.isEmpty())
        controls << placedControl(extra.section(' ', 0, 0), extraRect, extra.section(' ', 1, 1));
    auto pPanel = panelOf(controls, "custom");
    pPanel->setModel(&model);

    // With width 0, the call returns false and nothing moves.
    QVERIFY(!pPanel->horizCenter("Controls", 0.0f));
    QCOMPARE(pLeft->boundingRect().x(), 20.0);
    // A custom panel centres for a type that is not its own and reports true in every row. Both
    // sliders move by the same dx.
    QVERIFY(pPanel->horizCenter("ToneEQ", 400.0f));
    QCOMPARE(pLeft->boundingRect().x(), 20.0 + dx);
    QCOMPARE(pRight->boundingRect().x(), 80.0 + dx);
}

void TestComposite::otherPanelsCentreByType()
{
    // A panel that is not custom centres itself when it is of the type;
    // canvas flag or not.
    FakeModel model;
    // With the canvas flag off, the move below depends only on the type.
    model.canvasRecord.setAttribute("horizcenter", "0");
    CControl* pControl = placedControl("Slider", QRectF(20, 0, 100, 10));
    auto pPanel = panelOf({ pControl }, "complete");
    pPanel->setModel(&model);
    QVERIFY(!pPanel->horizCenter("Controls", 400.0f));
    // Span 20 .. 120 in 400: (400 - 120 - 20) / 2 = 130, so x goes from 20 to 150, even though the
    // call returns false.
    QCOMPARE(pControl->boundingRect().x(), 150.0);

    // Of another type, it asks its controls.
    QVERIFY(!pPanel->horizCenter("Slider", 200.0f));
    // The Slider control now spans 150 .. 250 in 200: (200 - 250 - 150) / 2 = -100, so x goes from
    // 150 to 50.
    QCOMPARE(pControl->boundingRect().x(), 50.0);
    // "ToneEQ" matches neither the panel's type nor the control's, so x stays at 50.
    QVERIFY(!pPanel->horizCenter("ToneEQ", 600.0f));
    QCOMPARE(pControl->boundingRect().x(), 50.0);
}

// A child deleted directly drops out of the panel's list. The count, childAt and a later tick see
// only the survivor.
void TestComposite::childDeletedElsewhereLeavesTheList()
{
    auto* pGone = placedControl("Slider", QRectF(0, 0, 10, 10));
    auto* pStaying = placedControl("Slider", QRectF(0, 0, 10, 10));
    auto pPanel = panelOf({ pGone, pStaying });
    delete pGone;
    QCOMPARE(pPanel->childCount(), 1);
    QCOMPARE(pPanel->childAt(0), pStaying);
    QVERIFY(pPanel->getState());
}

SRA_TEST_MAIN(TestComposite)
#include "tst_composite.moc"
