/*
 * Tests the panel-file reader. Each test builds a model, a design tree and a root composite, reads
 * a panel from a fixture file or an in-memory buffer, and checks the control tree, design nodes,
 * bindings and prompts that result. Project wires the three together, and its load goes through
 * loadProject; the buffer tests set the root's model themselves and call loadDevice. init resets
 * the control-id counter and installs a fake widget factory whose created list records every
 * widget the read makes. cleanup drops the factory and runs deferred deletes so that objects
 * scheduled for deletion in one test are gone before the next. ScriptedPrompts records the message
 * boxes so tests can count and inspect them.
 */
#include "CCanvas.h"
#include "CComposite.h"
#include "ControlTreeDump.h"
#include "DeferredDeletes.h"
#include "DesignTreeDump.h"
#include "FakeControlWidget.h"
#include "FakeControlWidgetFactory.h"
#include "FakeModel.h"
#include "HChassis.h"
#include "HGroup.h"
#include "HRoot.h"
#include "MProject.h"
#include "PProtocol.h"
#include "ScriptedPrompts.h"
#include "TTransformFactory.h"
#include "TestEnvironment.h"
#include "TreeText.h"
#include "WDelegate.h"
#include "XControlHandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <memory>

using sra::test::compareTree;
using sra::test::dumpControlTree;
using sra::test::dumpDesignTree;
using sra::test::FakeControlWidget;
using sra::test::FakeControlWidgetFactory;
using sra::test::readText;
using sra::test::runDeferredDeletes;
using sra::test::ScriptedPrompts;

namespace {

// Builds a path under the data directory fixed at build time; the name is appended as given, so
// callers include the extension.
QString fixture(const QString& name)
{
    return QStringLiteral(SRA_TEST_DATA_DIR "/") + name;
}

// Design files come from the design tests' data folder in the source tree, so both suites read the
// same designs.
QString designFixture(const QString& name)
{
    return QStringLiteral(SRA_SOURCE_DIR "/tests/design/data/") + name;
}

// The panel as the model holds it: the root of the panel tree with the
// model, and the design read into its root (not pruned).
struct Project
{
    // Declared first, so it is destroyed last, after the design and the controls whose model()
    // returns it.
    FakeModel model;
    HRoot design;
    CComposite root;

    // An empty name leaves the design empty; a design that fails to load only warns, so a test
    // that needs it fails later at its own checks.
    explicit Project(const QString& designName = QString())
    {
        root.setType("Scenes");
        if (!designName.isEmpty() && !design.loadDesignFile(designFixture(designName), false, nullptr))
            qWarning() << "design fixture not read:" << designName;
    }

    // Returns false when the read fails; the fixture name must carry its extension.
    bool load(const QString& panelName) { return root.loadProject(fixture(panelName), &design, &model); }
};

} // namespace

// Each slot is a Qt Test case; init and cleanup run around every one, and a _data slot supplies
// rows to the slot of the same name.
class TestPanelReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixtures_data();
    void fixtures();
    void textNormalisation_data();
    void textNormalisation();
    void sections();
    void selectorGroupTakesTheBlockName();
    void bindingOnAGwxAmplifierMakesNoSecondProtocol();
    void controlsFindTheFirstDeviceOfTheirConnection();
    void malformedFileLeavesNothingAndIsReported();
    void unreadableFileIsReported();
    void withoutModelNothingIsRead();
    void withoutDesignNothingIsBound();
    void widgetSettingsWithoutControl();

private:
    std::unique_ptr<FakeControlWidgetFactory> m_pFactory;
};

void TestPanelReader::init()
{
    // Control ids count from here, so that the dumps are the same every run.
    WDelegate::instance()->setLastControlId(1000);
    // A fresh factory per test, so created lists only the widgets made during this test.
    m_pFactory = std::make_unique<FakeControlWidgetFactory>();
}

void TestPanelReader::cleanup()
{
    // The factory is dropped before deferred deletes run, so widgets deleted with their controls
    // are finished off before the next init.
    m_pFactory.reset();
    runDeferredDeletes();
}

// Each row gives a fixture base name: the test reads base.cpf and compares against base.tree and,
// when it exists, base.design; an empty design column gives Project an empty design.
void TestPanelReader::fixtures_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("design");

    QTest::newRow("scenes, pages and misplaced elements") << "tree" << "";
    QTest::newRow("bindings") << "binding" << "processor.mvt";
    QTest::newRow("connections") << "connections" << "processor.mvt";
    QTest::newRow("widget settings") << "widgets" << "";
    QTest::newRow("shared and linked transforms") << "sharing" << "logic.mvt";
    QTest::newRow("13 levels deep") << "deep" << "";
    QTest::newRow("document element with text") << "document-text" << "";
}

void TestPanelReader::fixtures()
{
    QFETCH(QString, panel);
    QFETCH(QString, design);

    ScriptedPrompts prompts;
    Project project(design);
    // The load must succeed without any prompt, and the delegate keeps the full path of the file
    // it read.
    QVERIFY(project.load(panel + ".cpf"));
    QCOMPARE(prompts.shown.size(), 0);
    QCOMPARE(WDelegate::instance()->panelPath(), fixture(panel + ".cpf"));

    compareTree(dumpControlTree(&project.root), readText(fixture(panel + ".tree")));
    if (QFile::exists(fixture(panel + ".design")))
        compareTree(dumpDesignTree(&project.design), readText(fixture(panel + ".design")));

    // Bound once: every widget was refreshed once.
    for (const QPointer<FakeControlWidget>& pWidget : std::as_const(m_pFactory->created)) {
        // Widgets deleted during the read show as null QPointers and are skipped, as are widgets
        // that never got a control.
        if (pWidget && pWidget->control)
            QCOMPARE(pWidget->calls.count("updateValue"), 1);
    }
    // The whole tree has the model.
    QList<CControl*> pending = { &project.root };
    // Breadth-first walk: a root with two scenes of one panel each visits the root, both scenes,
    // then both panels.
    while (!pending.isEmpty()) {
        CControl* pControl = pending.takeFirst();
        QCOMPARE(pControl->model(), &project.model);
        if (auto* pComposite = qobject_cast<CComposite*>(pControl)) {
            for (int i = 0; i < pComposite->childCount(); ++i)
                pending << pComposite->childAt(i);
        }
    }
}

void TestPanelReader::textNormalisation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");

    // Text made only of blanks and line breaks becomes empty, a tab becomes one blank, and the
    // marker turns into a blank only when a blank precedes it.
    QTest::newRow("two blanks") << "  " << "";
    QTest::newRow("line break and indent") << "\n      " << "";
    QTest::newRow("blank between words") << "Hall Level" << "Hall Level";
    QTest::newRow("leading and trailing blanks") << " Hall Level " << " Hall Level ";
    QTest::newRow("two blanks inside") << "Hall  Level" << "Hall  Level";
    QTest::newRow("tab inside") << "Hall\tLevel" << "Hall Level";
    QTest::newRow("blank and tab") << "Hall \tLevel" << "Hall  Level";
    QTest::newRow("line break around a text with blanks") << "\n  Hall Level\n  " << "  Hall Level   ";
    QTest::newRow("marker text with a blank") << "A &sp;B" << "A  B";
    QTest::newRow("marker text without a blank") << "A&sp;B" << "A&sp;B";
}

void TestPanelReader::textNormalisation()
{
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(XControlHandler::normaliseText(text), normalised);
}

void TestPanelReader::sections()
{
    Project project;
    // The canvas and project records are given values before the load, so the checks show which of
    // them the panel's sections replace.
    project.model.canvasRecord.setAttribute("device", "Tablet");
    project.model.projectRecord.setAttribute("ExitCode", "exitPIN", "1234");
    // Without a view the canvas keeps its size.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gives no usable canvas"));
    QVERIFY(project.load("sections.cpf"));

    // All these values come from the header and project section of the sections fixture.
    QCOMPARE(project.model.fileVersion, QString("3.1.7"));
    QCOMPARE(project.model.projectRecord.facilityName(), QString("Harbour Hall"));
    QCOMPARE(project.model.projectRecord.engineerName(), QString("R. Aster"));
    QCOMPARE(project.model.projectRecord.engineerTel(), QString("555-0101"));
    // A facility in the panel file clears the exit code.
    QCOMPARE(MProject::exitCode(), QString());
    // The canvas section starts from the canvas's start values.
    const CCanvas& canvas = project.model.canvasRecord;
    QCOMPARE(canvas.device(), QString());
    QCOMPARE(canvas.size(), 10.0f);
    QCOMPARE(canvas.aspect(), 1.5f);
    QCOMPARE(canvas.orientation(), 2);
    QCOMPARE(canvas.skin(), QString("Dark"));
    QVERIFY(!canvas.horizcenter());
    // The sections fixture holds no scenes, so the root gains no children.
    QCOMPARE(project.root.childCount(), 0);
}

void TestPanelReader::selectorGroupTakesTheBlockName()
{
    Project project("groups.mvt");
    HNode* pDevice = project.design.findByCategoryAndAttribute("Chassis", "label", "Hall DSP");
    QVERIFY(pDevice);
    auto* pSelector = qobject_cast<HGroup*>(pDevice->findByCategoryAndAttribute("Groups", "label", "Sources"));
    auto* pLevels = qobject_cast<HGroup*>(pDevice->findByCategoryAndAttribute("Groups", "label", "Levels"));
    QVERIFY(pSelector && pLevels);
    // Ids are set by hand so that the panel's nodeID elements resolve to these two groups.
    pSelector->setNodeID(31);
    pLevels->setNodeID(32);

    // Both controls name a block that differs from the design label; only the selector group takes
    // it over, and the level group keeps its own label.
    const QByteArray panel = R"(<Panel><Scenes><Scene name="S"><Panels><Panel name="P"><Controls>
        <Control name="Source" type="DropList">
          <block>Renamed source</block><nodeID>31</nodeID><nodeCategory>Groups</nodeCategory>
          <connection>Hall DSP</connection>
        </Control>
        <Control name="Level" type="Slider">
          <block>Renamed level</block><nodeID>32</nodeID><nodeCategory>Groups</nodeCategory>
          <connection>Hall DSP</connection>
        </Control>
      </Controls></Panel></Panels></Scene></Scenes></Panel>)";
    QBuffer buffer;
    buffer.setData(panel);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // loadDevice reads from the buffer rather than a file, so the model is set on the root first.
    project.root.setModel(&project.model);
    QVERIFY(project.root.loadDevice(&project.design, buffer, "groups panel"));

    QCOMPARE(project.root.findControlByName("Source")->boundNode(), pSelector);
    QCOMPARE(pSelector->label(), QString("Renamed source"));
    QCOMPARE(project.root.findControlByName("Level")->boundNode(), pLevels);
    QCOMPARE(pLevels->label(), QString("Levels"));
}

void TestPanelReader::bindingOnAGwxAmplifierMakesNoSecondProtocol()
{
    Project project("gwx.mvt");
    auto* pAmplifier = qobject_cast<HChassis*>(project.design.findByCategoryAndAttribute("Chassis", "label", "Zone Amp"));
    QVERIFY(pAmplifier);
    // Held in a QPointer so that a deletion caused by the load would show as null.
    QPointer<PProtocol> pGwx = pAmplifier->gwxProtocol();
    QVERIFY(pGwx);

    QVERIFY(project.load("gwx.cpf"));
    // Deferred deletes run before the checks, so a protocol scheduled for deletion would already
    // be gone.
    runDeferredDeletes();
    QVERIFY(pGwx);
    QCOMPARE(pAmplifier->gwxProtocol(), pGwx.data());
    QCOMPARE(project.root.findControlByName("Amplifier")->boundNode(), pAmplifier);
    QCOMPARE(project.root.findControlByName("Level")->boundNode()->label(), QString("Lobby Level"));
    // Binding a control to the amplifier also marks the amplifier node as selected.
    QVERIFY(pAmplifier->isSelected());
}

// Two devices of one label: every control of that connection binds to a
// block of the first, however many devices the design has; a device the
// panel adds is found by the controls after it.
void TestPanelReader::controlsFindTheFirstDeviceOfTheirConnection()
{
    ScriptedPrompts prompts;
    Project project;
    project.root.setModel(&project.model);
    QList<HChassis*> devices;
    // The devices sit at indexes 0 to 3 in this order, so the two devices labelled DSP are indexes
    // 1 and 2; One and Three must bind under index 1 and never under index 2.
    for (const char* label : { "Other", "DSP", "DSP", "Spare" }) {
        devices << new HChassis;
        devices.constLast()->setLabel(QString::fromLatin1(label));
        project.design.addChild(devices.constLast());
    }
    // The connection "Added" is declared in the panel but has no device in the design.
    QByteArray panel = "<Panel><Connections><Connection name=\"Added\"/></Connections><Scenes><Scene name=\"S\">"
                       "<Panels><Panel name=\"P\" type=\"complete\"><Controls>";
    const QList<std::pair<QByteArray, QByteArray>> controls { { "One", "DSP" }, { "Two", "Spare" },
                                                              { "Three", "DSP" }, { "Four", "Added" } };
    // Each control's block name equals its control name.
    for (const auto& [name, device] : controls) {
        panel += "<Control name=\"" + name + "\" type=\"Slider\"><block>" + name + "</block><connection>" + device
            + "</connection></Control>";
    }
    panel += "</Controls></Panel></Panels></Scene></Scenes></Panel>";
    QBuffer buffer(&panel);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(project.root.loadDevice(&project.design, buffer, QStringLiteral("devices")));
    QCOMPARE(prompts.shown.size(), 0);

    auto deviceOf = [&](const char* name) -> HNode* {
        CControl* pControl = project.root.findControlByName(QString::fromLatin1(name));
        // A control's device is the parent of its bound block; an unbound or missing control gives
        // null.
        return pControl && pControl->boundNode() ? pControl->boundNode()->parentNode() : nullptr;
    };
    QCOMPARE(deviceOf("One"), devices.at(1));
    QCOMPARE(deviceOf("Two"), devices.at(3));
    QCOMPARE(deviceOf("Three"), devices.at(1));
    HNode* pAdded = deviceOf("Four");
    // Four binds under a new node that is none of the four built devices and carries the
    // connection's label.
    QVERIFY(pAdded && !devices.contains(pAdded));
    QCOMPARE(pAdded->label(), QStringLiteral("Added"));
}

void TestPanelReader::malformedFileLeavesNothingAndIsReported()
{
    ScriptedPrompts prompts;
    Project project("processor.mvt");
    // The selection marks are the model's to clear with the design; every
    // node the file made is gone.
    const auto nodesOf = [](const HNode* pDesign) {
        // The flags attributes are stripped, so only the node structure is compared and the
        // selection marks are ignored.
        return dumpDesignTree(pDesign).remove(QRegularExpression(" flags=\\d+"));
    };
    const QString designBefore = nodesOf(&project.design);
    // What the root held before stays.
    auto* pEarlier = new CComposite;
    pEarlier->setTypeName("Scene");
    project.root.addChild(pEarlier);

    // Told once: the log holds the box's text, not a parser's line besides.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Sonmara Remote admin cannot read the panel file, it is damaged:\n.*"
                                            "\n\nLine 7, column ",
                                            QRegularExpression::DotMatchesEverythingOption));
    // The failed read schedules deletions, so deferred deletes run before anything is checked.
    QVERIFY(!project.load("malformed.cpf"));
    runDeferredDeletes();

    QCOMPARE(project.root.childCount(), 1);
    QCOMPARE(project.root.childAt(0), pEarlier);
    QCOMPARE(nodesOf(&project.design), designBefore);
    // No control made by the read is left registered with the transform factory.
    QCOMPARE(TTransformFactory::registeredControls(), QList<CControl*>());
    // Every widget created during the read has been deleted.
    for (const QPointer<FakeControlWidget>& pWidget : std::as_const(m_pFactory->created))
        QVERIFY(!pWidget);

    // Exactly one warning box: its text starts with the damage message, the path with native
    // separators, and the parser's line and column.
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].kind, QString("warning"));
    QCOMPARE(prompts.shown[0].title, QString("Open Control Panel File Error"));
    QVERIFY2(prompts.shown[0].text.startsWith("Sonmara Remote admin cannot read the panel file, it is damaged:\n"
                                              + QDir::toNativeSeparators(fixture("malformed.cpf"))
                                              + "\n\nLine 7, column "),
             qPrintable(prompts.shown[0].text));
}

void TestPanelReader::unreadableFileIsReported()
{
    ScriptedPrompts prompts;
    Project project;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Sonmara Remote admin cannot read the panel file:\n"));
    // A missing file fails without adding children and shows one prompt whose text includes the
    // native path.
    QVERIFY(!project.load("missing.cpf"));
    QCOMPARE(project.root.childCount(), 0);
    QCOMPARE(prompts.shown.size(), 1);
    QCOMPARE(prompts.shown[0].title, QString("Open Control Panel File Error"));
    QVERIFY(prompts.shown[0].text.startsWith("Sonmara Remote admin cannot read the panel file:\n"
                                             + QDir::toNativeSeparators(fixture("missing.cpf"))));
}

void TestPanelReader::withoutModelNothingIsRead()
{
    ScriptedPrompts prompts;
    CComposite root;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Panel file not read, the panel has no model"));
    // The root has no model, so the read fails at once with a warning and adds no children.
    QVERIFY(!root.loadFile(nullptr, fixture("tree.cpf")));
    QCOMPARE(root.childCount(), 0);
}

void TestPanelReader::withoutDesignNothingIsBound()
{
    FakeModel model;
    CComposite root;
    // With a null design the read still succeeds and builds the controls, but Level is left
    // without a bound node.
    QVERIFY(root.loadProject(fixture("binding.cpf"), nullptr, &model));
    CControl* pLevel = root.findControlByName("Level");
    QVERIFY(pLevel);
    QCOMPARE(pLevel->boundNode(), nullptr);
    // countBound reports 1 for this fixture even though Level itself has no node.
    QCOMPARE(root.countBound(), 1);
}

void TestPanelReader::widgetSettingsWithoutControl()
{
    // A widget property sits directly under the canvas, with no control around it.
    const QByteArray panel = R"(<Panel><Canvas><Property name="widget"><slider><x>4</x></slider></Property></Canvas></Panel>)";
    QBuffer buffer;
    buffer.setData(panel);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    FakeModel model;
    CComposite root;
    root.setModel(&model);
    // The handler only logs a debug message about its missing active control; the read still
    // succeeds and no widget is made.
    QTest::ignoreMessage(QtDebugMsg, "m_pActiveControl not defined while trying to processWidget(  4 )");
    QVERIFY(root.loadDevice(nullptr, buffer, "canvas panel"));
    QCOMPARE(m_pFactory->created.size(), 0);
}

SRA_TEST_MAIN(TestPanelReader)
#include "tst_panelreader.moc"
