#include "CComposite.h"
#include "HChassis.h"
#include "HRCGroup.h"
#include "HRoot.h"
#include "IInterface.h"
#include "FakeProcessor.h"
#include "IndicatorModel.h"
#include "ScriptedPrompts.h"
#include "TestEnvironment.h"
#include "WActiveCombo.h"
#include "WComboSelection.h"
#include "WDelegate.h"
#include "WRoomSelection.h"
#include "WidgetHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>

using sra::test::FakeProcessor;
using sra::test::IndicatorModel;
using sra::test::ScriptedPrompts;
using sra::test::WidgetHarness;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(SRA_TEST_DATA_DIR "/") + name;
}

template<typename Widget>
Widget* widgetOf(CComposite& root, const QString& controlName)
{
    CControl* control = root.findControlByName(controlName);
    if (!control || control->widgets().isEmpty())
        return nullptr;
    return qobject_cast<Widget*>(control->widgets().constFirst().data());
}

// The processor messages other than the group queries.
QList<QByteArray> commands(const FakeProcessor& processor)
{
    QList<QByteArray> out;
    for (const QByteArray& message : const_cast<FakeProcessor&>(processor).peer().messages()) {
        if (!message.startsWith("GRC"))
            out << message;
    }
    return out;
}

} // namespace

// The room-combining design and a floor-plan panel, online to a processor
// on loopback: the group is polled, its answer colours and names the
// rooms, and presses on rooms send the group's commands.
class TestRoomCombining : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void replyColoursAndNamesTheRooms();
    void pressesSendTheGroupsCommands();
    void noPressWhileOffline();
    void groupQueriedAtMostOncePerHoldOff();

private:
    void pollAll();
    void pressInside(const QString& controlName);
    void saveScreenshot(const QString& name);

    WidgetHarness* m_pHarness = nullptr;
    FakeProcessor* m_pProcessor = nullptr;
    IndicatorModel* m_pModel = nullptr;
    ScriptedPrompts* m_pPrompts = nullptr;
    HRoot* m_pDesign = nullptr;
    CComposite* m_pPanel = nullptr;
    HChassis* m_pChassis = nullptr;
};

void TestRoomCombining::initTestCase()
{
    m_pPrompts = new ScriptedPrompts;
    m_pHarness = new WidgetHarness;
    m_pProcessor = new FakeProcessor;
    QVERIFY(m_pProcessor->listen());
    m_pProcessor->peer().addReply("GRC 1", "GRC 1,[1,2]\r");

    m_pDesign = new HRoot;
    QVERIFY(m_pDesign->loadDesignFile(fixture("rooms.mvt"), false, nullptr));
    m_pChassis = qobject_cast<HChassis*>(m_pDesign->findByCategoryAndAttribute("Chassis", "label", "Main DSP"));
    QVERIFY(m_pChassis);
    m_pChassis->setConnectionPort(QString::number(m_pProcessor->port()));

    m_pModel = new IndicatorModel;
    m_pPanel = new CComposite;
    m_pPanel->setType("Scenes");
    QVERIFY(m_pPanel->loadProject(fixture("rooms.cpf"), m_pDesign, m_pModel));
    for (const char* name : { "Room East", "Room West", "Room Stage", "Room Foyer" })
        QVERIFY2(widgetOf<WRoomSelection>(*m_pPanel, name), name);
    QVERIFY(widgetOf<WActiveCombo>(*m_pPanel, "Active East"));
    QVERIFY(widgetOf<WComboSelection>(*m_pPanel, "Combination Control"));

    m_pChassis->setOnline(true);
    QTRY_VERIFY(m_pChassis->getInterface()->isLinkUp());
}

void TestRoomCombining::cleanupTestCase()
{
    m_pChassis->setOnline(false);
    delete m_pPanel;
    delete m_pModel;
    delete m_pDesign;
    delete m_pProcessor;
    delete m_pHarness;
    delete m_pPrompts;
}

// One poll tick of every control, as the model's poll timer gives them.
void TestRoomCombining::pollAll()
{
    for (const char* name : { "Room East", "Room West", "Room Stage", "Room Foyer", "Active East", "Active Stage" })
        m_pPanel->findControlByName(name)->getState();
}

void TestRoomCombining::pressInside(const QString& controlName)
{
    auto* room = widgetOf<WRoomSelection>(*m_pPanel, controlName);
    QVERIFY(room->outputPressed(40, 30));
}

void TestRoomCombining::saveScreenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("SRA_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QQuickWindow* window = m_pHarness->rootItem()->window();
    window->resize(400, 290);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->grabWindow().save(QDir(folder).filePath(name)));
}

void TestRoomCombining::replyColoursAndNamesTheRooms()
{
    auto* east = widgetOf<WRoomSelection>(*m_pPanel, "Room East");
    auto* west = widgetOf<WRoomSelection>(*m_pPanel, "Room West");
    auto* stage = widgetOf<WRoomSelection>(*m_pPanel, "Room Stage");
    auto* activeEast = widgetOf<WActiveCombo>(*m_pPanel, "Active East");
    auto* activeStage = widgetOf<WActiveCombo>(*m_pPanel, "Active Stage");
    QSignalSpy stageNames(activeStage, &WActiveCombo::otherRoomNamesChanged);

    // A transform polls on every fourth tick; all are due together.
    for (int tick = 0; tick < 4; ++tick)
        pollAll();
    QTRY_COMPARE(east->colourName(), QString("crimson"));
    QTRY_COMPARE(activeEast->roomNames(), QStringList({ "West" }));
    QCOMPARE(west->colourName(), QString("crimson"));
    QVERIFY(west->isSelected());
    QCOMPARE(stage->colourName(), QString("lightgray"));
    QVERIFY(!stage->isSelected());
    QCOMPARE(m_pProcessor->count("GRC 1"), 1);
    // The stage is in no combination: its line empties once.
    QTRY_COMPARE(stageNames.count(), 1);
    QCOMPARE(activeStage->roomNames(), QStringList());

    auto* cells = widgetOf<WComboSelection>(*m_pPanel, "Combination Control");
    QCOMPARE(cells->comboColors(), QStringList({ "crimson", "orange" }));
    QCOMPARE(qobject_cast<QObject*>(east->qmlItem())->property("fieldColor").value<QColor>(), QColor("crimson"));
    saveScreenshot("rooms-combined.png");
}

void TestRoomCombining::pressesSendTheGroupsCommands()
{
    auto* stage = widgetOf<WRoomSelection>(*m_pPanel, "Room Stage");
    auto* foyer = widgetOf<WRoomSelection>(*m_pPanel, "Room Foyer");
    auto* east = widgetOf<WRoomSelection>(*m_pPanel, "Room East");
    auto* cells = widgetOf<WComboSelection>(*m_pPanel, "Combination Control");

    // Outside the stage's outline (its corner is cut off): nothing.
    QVERIFY(stage->outputPressed(115, 115));
    // The free stage joins the first combination: the whole group is set.
    pressInside("Room Stage");
    QTRY_COMPARE(commands(*m_pProcessor), QList<QByteArray>({ "SRC 1,[1,2,3]" }));
    QCOMPARE(stage->colourName(), QString("crimson"));

    // The foyer starts the second combination alone: nothing is sent.
    cells->selectorClicked(1);
    QCOMPARE(cells->selectedIndex(), 1);
    pressInside("Room Foyer");
    QTRY_COMPARE(foyer->colourName(), QString("orange"));

    // The east room router leaves for the foyer's combination, which holds
    // none of its partners: its split goes out, the join is refused.
    pressInside("Room East");
    QTRY_COMPARE(m_pPrompts->count("warning"), 1);
    QCOMPARE(m_pPrompts->shown.constLast().title, QString("Room Combine Failure"));
    QCOMPARE(m_pPrompts->shown.constLast().text, QString("Cannot add 'Ballroom-East' to the selected combination."));
    QTRY_COMPARE(commands(*m_pProcessor), QList<QByteArray>({ "SRC 1,[1,2,3]", "SRC 1,2,1,S" }));
    QCOMPARE(east->colourName(), QString("lightgray"));
    QCOMPARE(foyer->colourName(), QString("orange"));
    QCOMPARE(m_pPrompts->count("warning"), 1);
}

void TestRoomCombining::noPressWhileOffline()
{
    const QList<QByteArray> before = commands(*m_pProcessor);
    auto* cells = widgetOf<WComboSelection>(*m_pPanel, "Combination Control");
    cells->selectorClicked(0);
    for (const QString& indicator : { QString("../../images/skins/Light/indicator_red.png"), QString() }) {
        m_pModel->connectionIndicator = indicator;
        pressInside("Room Foyer");
    }
    // Online again: the next press is heard, and nothing came before it.
    m_pModel->connectionIndicator = "../../images/skins/Light/indicator_green.png";
    pressInside("Room Stage");
    QTRY_COMPARE(commands(*m_pProcessor).size(), before.size() + 1);
    QCOMPARE(commands(*m_pProcessor).constLast(), QByteArray("SRC 1,2,3,S"));
}

// Every control polls every 50 ms; the group is asked once per hold-off.
void TestRoomCombining::groupQueriedAtMostOncePerHoldOff()
{
    QList<qint64> arrivals;
    QElapsedTimer clock;
    clock.start();
    connect(&m_pProcessor->peer(), &sra::test::FakeTcpPeer::messageReceived, this,
            [&](const QByteArray& message) {
                if (message == "GRC 1")
                    arrivals << clock.elapsed();
            });
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, this, [this] { pollAll(); });
    ticks.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(arrivals.size() >= 3, 20000);
    ticks.stop();
    for (qsizetype i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= 900, qPrintable(QString::number(arrivals.at(i) - arrivals.at(i - 1))));

    // The device's answer, the same as before, is applied again after the
    // clicks and restores the device's combination of east and west.
    auto* east = widgetOf<WRoomSelection>(*m_pPanel, "Room East");
    auto* west = widgetOf<WRoomSelection>(*m_pPanel, "Room West");
    auto* stage = widgetOf<WRoomSelection>(*m_pPanel, "Room Stage");
    QTRY_VERIFY(east->isSelected());
    QCOMPARE(west->colourName(), east->colourName());
    QVERIFY(!stage->isSelected());
}

SRA_TEST_MAIN(TestRoomCombining)
#include "tst_roomcombining.moc"
