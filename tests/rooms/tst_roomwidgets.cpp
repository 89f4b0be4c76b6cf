/*
 * Tests the room-combine widgets (room selector, active combination and combo selector) that a
 * shared WidgetHarness makes by type name. Rooms builds a root, chassis and group 1 whose rooms
 * are registered in the chassis's room-combine index and then built into room nodes. Bound gives a
 * CControl a node and a model and then has the harness create its widget. The tests drive widgets
 * through parseWidgetProperty, outputPressed and node signals, and watch the results through
 * signal spies, a recording protocol and scripted prompts. The last test loads room and group
 * control templates from resource panel files.
 */
#include "CComposite.h"
#include "CControl.h"
#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "HRCRoom.h"
#include "HRoot.h"
#include "IndicatorModel.h"
#include "RecordingProtocol.h"
#include "ScriptedPrompts.h"
#include "TPassThrough.h"
#include "TestEnvironment.h"
#include "WActiveCombo.h"
#include "WComboSelection.h"
#include "WRoomSelection.h"
#include "WidgetHarness.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickView>
#include <QSignalSpy>

using sra::test::IndicatorModel;
using sra::test::RecordingProtocol;
using sra::test::ScriptedPrompts;
using sra::test::WidgetHarness;

namespace {

// Group 1 of a device, its rooms named as given (free rooms), built into
// room nodes.
struct Rooms
{
    HRoot root;
    // The chassis and group are joined to the root in the constructor through addChild, so they
    // live in the same tree as the root.
    HChassis* chassis = new HChassis;
    HRCGroup* group = new HRCGroup;

    // Room n takes names[n-1] and is added to group 1 as free, so {"A","B"} gives rooms 1 and 2.
    // buildRooms then turns those entries into room nodes under the group.
    explicit Rooms(const QStringList& names)
    {
        root.addChild(chassis);
        group->setId("1");
        chassis->addChild(group);
        for (int room = 1; room <= names.size(); ++room)
            chassis->roomCombineIndex()->addRoom(room, names.at(room - 1), 1, true, room, {});
        HNodeFactory factory;
        group->buildRooms(&factory, false);
    }
    // Room numbers start at 1 and child indices start at 0, so room 1 is the group's first child.
    // The result is null if that child is not an HRCRoom.
    HRCRoom* room(int number) const { return qobject_cast<HRCRoom*>(group->child(number - 1)); }
};

// A control bound to the node, with the model, and its widget of the type.
struct Bound
{
    CControl control;
    // A QPointer, so the widget reads as null once it has been destroyed.
    QPointer<WWidget> widget;

    // The chassis node and the model are set on the control before the harness creates the widget.
    // Both may be null, as several tests pass them.
    Bound(WidgetHarness& harness, const QString& type, HNode* node, MModelServices* model)
    {
        control.setChassis(node);
        control.setModel(model);
        widget = harness.create(type, &control);
    }
    template<typename Widget>
    Widget* as() const
    {
        // Null when there is no widget or when the widget is of another type.
        return qobject_cast<Widget*>(widget.data());
    }
};

} // namespace

class TestRoomWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void roomSelectorKeys();
    void selectionFollowsTheColour();
    void pressesReachTheRoomOnlyInsideAndOnline();
    void commandsAndRefusals();
    void clickReachesOnlyItsWidget();
    void overlappingRoomsTakeOnlyPressesInside_data();
    void overlappingRoomsTakeOnlyPressesInside();
    void activeComboNames();
    void activeComboKeys();
    void comboCells();
    void controlTemplates_data();
    void controlTemplates();

private:
    // Made once in initTestCase and deleted in cleanupTestCase, so every test shares one harness,
    // including its view and root item.
    WidgetHarness* m_pHarness = nullptr;
};

void TestRoomWidgets::initTestCase()
{
    m_pHarness = new WidgetHarness;
}

void TestRoomWidgets::cleanupTestCase()
{
    delete m_pHarness;
}

void TestRoomWidgets::roomSelectorKeys()
{
    Bound bound(*m_pHarness, "roomselector", nullptr, nullptr);
    auto* room = bound.as<WRoomSelection>();
    QVERIFY(room);
    QSignalSpy selected(room, &WRoomSelection::selectedOpacityChanged);
    QSignalSpy unselected(room, &WRoomSelection::unselectedOpacityChanged);
    // Both opacities start at 0.3.
    QCOMPARE(room->selectedOpacity(), 0.3f);
    QCOMPARE(room->unselectedOpacity(), 0.3f);

    QVERIFY(room->parseWidgetProperty("selectedOpacity", "0.7"));
    // "half" is not a number, yet the call succeeds and sets the opacity to 0.
    QVERIFY(room->parseWidgetProperty("unselectedOpacity", "half"));
    QCOMPARE(room->selectedOpacity(), 0.7f);
    QCOMPARE(room->unselectedOpacity(), 0.0f);
    // Each property change is signalled exactly once.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(unselected.count(), 1);
    QVERIFY(room->parseWidgetProperty("path", "Floor\\Annex"));
    QVERIFY(room->parseWidgetProperty("fieldcolor", "blue"));
    // For an unbound widget, fieldColor stays lightgray although "blue" was accepted.
    QCOMPARE(room->qmlItem()->property("fieldColor").value<QColor>(), QColor("lightgray"));
    QVERIFY(room->parseWidgetProperty("x", "12"));
    QCOMPARE(room->qmlItem()->property("x").toDouble(), 12.0);
    // Six "x,y" vertices separated by spaces; the same six appear in the item's model and in its
    // JSON polygon.
    QVERIFY(room->parseWidgetProperty("polygon", "0,0 90,0 90,60 90,90 60,90 0,90"));
    QCOMPARE(room->qmlItem()->property("model").toList().size(), 6);
    QCOMPARE(QJsonDocument::fromJson(room->qmlItem()->property("polygon").toString().toUtf8()).array().size(), 6);
    // The item reports the outline it draws back to the widget.
    QCOMPARE(room->vertices().size(), 6);
    // Index 2 is the third vertex in the given order.
    QCOMPARE(room->vertices().at(2), QPointF(90, 60));
    QVERIFY(room->parseWidgetProperty("bordercolor", "navy"));
    QCOMPARE(room->qmlItem()->property("borderColor").value<QColor>(), QColor("navy"));
    QVERIFY(room->hasToolTip());
}

void TestRoomWidgets::selectionFollowsTheColour()
{
    Rooms rooms({ "Proc-Hall A", "Proc-Hall B" });
    Bound bound(*m_pHarness, "roomselector", rooms.room(1), nullptr);
    auto* room = bound.as<WRoomSelection>();
    QSignalSpy changed(room, &WRoomSelection::isSelectedChanged);

    // Repeating lightgray leaves the widget unselected and raises no change signal.
    room->onUpdateRoomColor("lightgray", 1);
    room->onUpdateRoomColor("lightgray", 1);
    QCOMPARE(changed.count(), 0);
    room->onUpdateRoomColor("crimson", 1);
    QVERIFY(room->isSelected());
    // Orange keeps the widget selected, so the count stays at 1 while fieldColor follows the
    // latest colour.
    room->onUpdateRoomColor("orange", 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(room->qmlItem()->property("fieldColor").value<QColor>(), QColor("orange"));

    // A reply reaches the widget queued, and the colour is read from the
    // node.
    rooms.group->handleQueryResponse("GRC 1,\r");
    // Read straight after the reply, the colour is still orange; it changes only after queued
    // delivery.
    QCOMPARE(room->colourName(), QString("orange"));
    QTRY_COMPARE(room->colourName(), QString("lightgray"));
    // Going back to lightgray deselects the widget, which is the second change.
    QCOMPARE(changed.count(), 2);

    // A room without its group answers "purple": shown as selected.
    HRCRoom orphan;
    Bound alone(*m_pHarness, "roomselector", &orphan, nullptr);
    // setState reads the colour from the orphan room node.
    alone.widget->setState();
    QVERIFY(alone.as<WRoomSelection>()->isSelected());
}

void TestRoomWidgets::pressesReachTheRoomOnlyInsideAndOnline()
{
    Rooms rooms({ "Proc-Hall A", "Proc-Hall B" });
    IndicatorModel model;
    Bound bound(*m_pHarness, "roomselector", rooms.room(2), &model);
    auto* room = bound.as<WRoomSelection>();
    room->parseWidgetProperty("polygon", "0,0 90,0 90,60 90,90 60,90 0,90");
    QSignalSpy clicks(rooms.room(2), &HRCRoom::roomControlClicked);

    // The press is taken (true) even though x 95 lies outside the 90-wide outline, but it reaches
    // no room.
    QVERIFY(room->outputPressed(95, 45));
    QCOMPARE(clicks.count(), 0);
    QVERIFY(room->outputPressed(45, 45));
    QCOMPARE(clicks.count(), 1);
    // The click carries the room number, 2.
    QCOMPARE(clicks.at(0), QVariantList({ 2 }));

    // Neither a red indicator nor an empty one passes the press on. The count check at the end
    // covers these presses too.
    for (const QString& indicator : { QString("../images/indicator_red.png"), QString() }) {
        model.connectionIndicator = indicator;
        QVERIFY(room->outputPressed(45, 45));
    }
    // A widget without a model passes nothing on either, so the count stays at the single inside
    // press.
    Bound withoutModel(*m_pHarness, "roomselector", rooms.room(2), nullptr);
    withoutModel.widget->parseWidgetProperty("polygon", "0,0 90,0 90,90 0,90");
    QVERIFY(withoutModel.as<WRoomSelection>()->outputPressed(45, 45));
    QCOMPARE(clicks.count(), 1);
}

void TestRoomWidgets::commandsAndRefusals()
{
    // The prompts object records the warnings the widget shows, which are read back by kind.
    ScriptedPrompts prompts;
    Rooms rooms({ "Proc-Hall A", "Proc-Hall B" });
    IndicatorModel model;
    RecordingProtocol protocol;
    TPassThrough transform;
    transform.setNode(rooms.room(1));
    Bound bound(*m_pHarness, "roomselector", rooms.room(1), &model);
    // Outgoing messages go through the pass-through transform to the recording protocol.
    bound.widget->setTransform(&transform);
    bound.widget->setProtocol(&protocol);

    // An empty message leads to no protocol call.
    emit rooms.room(1)->sendMessage(QString(), 1);
    QCOMPARE(protocol.count("setParameterValue"), 0);
    emit rooms.room(1)->sendMessage("SRC 1,[1,2]\r", 1);
    QCOMPARE(protocol.count("setParameterValue"), 1);
    // The text reaches the protocol unchanged.
    QCOMPARE(protocol.calls().constFirst().dataText, QString("SRC 1,[1,2]\r"));

    // The node's error is shown as a warning titled "Room Combine Failure", with the node's text
    // as its body.
    emit rooms.room(1)->showErrorDialog("Cannot add 'Proc-Hall A' to the selected combination.", 1);
    QCOMPARE(prompts.count("warning"), 1);
    QCOMPARE(prompts.shown.constFirst().title, QString("Room Combine Failure"));
    QCOMPARE(prompts.shown.constFirst().text, QString("Cannot add 'Proc-Hall A' to the selected combination."));

    // Detached, the widget hears its node no more.
    bound.widget->detach();
    emit rooms.room(1)->showErrorDialog("again", 1);
    QCOMPARE(prompts.count("warning"), 1);
}

// Two rooms of one group on the floor plan: a press in one recolours that
// one alone, after the hops from room to group and back.
void TestRoomWidgets::clickReachesOnlyItsWidget()
{
    // Four rooms exist but only rooms 1 and 2 get widgets.
    Rooms rooms({ "Proc-Hall A", "Proc-Hall B", "Proc-Hall C", "Proc-Hall D" });
    IndicatorModel model;
    Bound first(*m_pHarness, "roomselector", rooms.room(1), &model);
    Bound second(*m_pHarness, "roomselector", rooms.room(2), &model);
    for (const Bound* bound : { &first, &second })
        bound->widget->parseWidgetProperty("polygon", "0,0 90,0 90,90 0,90");
    QSignalSpy firstSelected(first.as<WRoomSelection>(), &WRoomSelection::isSelectedChanged);
    QSignalSpy secondSelected(second.as<WRoomSelection>(), &WRoomSelection::isSelectedChanged);

    // With the group at state 0, the pressed room turns crimson. The colour arrives through queued
    // hops, hence QTRY.
    first.as<WRoomSelection>()->outputPressed(10, 10);
    QTRY_COMPARE(first.as<WRoomSelection>()->colourName(), QString("crimson"));
    // State 1 maps to the group's second colour, orange, matching getComboColor(1) in comboCells.
    rooms.group->setRCState(1);
    second.as<WRoomSelection>()->outputPressed(10, 10);
    QTRY_COMPARE(second.as<WRoomSelection>()->colourName(), QString("orange"));
    QCOMPARE(first.as<WRoomSelection>()->colourName(), QString("crimson"));
    // Each widget changed its selection once; the second press did not touch the first widget.
    QCOMPARE(firstSelected.count(), 1);
    QCOMPARE(secondSelected.count(), 1);
}

// Two rooms whose boxes cover the same square of the floor plan: the upper
// one is the square's upper-left half, the lower one all of it. A press
// reaches the room whose outline holds it.
void TestRoomWidgets::overlappingRoomsTakeOnlyPressesInside_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("upperClicks");
    QTest::addColumn<int>("lowerClicks");

    // (20,20) lies in the upper triangle, where x+y is at most 100, and the upper item sits on
    // top, so only it is clicked.
    QTest::newRow("inside both") << QPoint(20, 20) << 1 << 0;
    // At (80,80) x+y is 160, which is outside the triangle, so the press falls through to the
    // lower room.
    QTest::newRow("only inside the lower") << QPoint(80, 80) << 0 << 1;
    // x 150 is beyond both 100-wide boxes.
    QTest::newRow("inside neither") << QPoint(150, 50) << 0 << 0;
}

void TestRoomWidgets::overlappingRoomsTakeOnlyPressesInside()
{
    QFETCH(QPoint, point);
    QFETCH(int, upperClicks);
    QFETCH(int, lowerClicks);
    Rooms rooms({ "Proc-Hall A", "Proc-Hall B" });
    IndicatorModel model;
    Bound lower(*m_pHarness, "roomselector", rooms.room(1), &model);
    Bound upper(*m_pHarness, "roomselector", rooms.room(2), &model);
    lower.widget->parseWidgetProperty("polygon", "0,0 100,0 100,100 0,100");
    upper.widget->parseWidgetProperty("polygon", "0,0 100,0 0,100");
    for (const Bound* bound : { &lower, &upper }) {
        // Both items cover the same 100 by 100 square from the origin, so only their outlines tell
        // them apart.
        bound->widget->setItemRect(QRectF(0, 0, 100, 100));
        bound->widget->setItemVisible(true);
    }
    // z 2 puts the upper room above the lower one for hit testing.
    qobject_cast<QQuickItem*>(upper.widget->qmlItem())->setZ(2);
    QSignalSpy lowerPressed(rooms.room(1), &HRCRoom::roomControlClicked);
    QSignalSpy upperPressed(rooms.room(2), &HRCRoom::roomControlClicked);
    QQuickView* view = m_pHarness->view();
    view->resize(200, 200);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QSignalSpy frames(view, &QQuickWindow::frameSwapped);
    view->update();
    // Waiting for one swapped frame ensures the items are laid out and rendered before the click.
    QVERIFY(frames.wait());

    // The data point is in root-item coordinates, while mouseClick takes window coordinates.
    const QPoint scenePoint = m_pHarness->rootItem()->mapToScene(point).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, scenePoint);
    QCOMPARE(upperPressed.count(), upperClicks);
    QCOMPARE(lowerPressed.count(), lowerClicks);
}

void TestRoomWidgets::activeComboNames()
{
    Rooms rooms({ "Proc-Hall A", "Proc-Hall B", "Proc-Hall C" });
    Bound bound(*m_pHarness, "activeroomcombo", rooms.room(3), nullptr);
    auto* combo = bound.as<WActiveCombo>();
    QVERIFY(combo);
    QSignalSpy changed(combo, &WActiveCombo::otherRoomNamesChanged);

    // The first answer notifies although the room is in no combination.
    rooms.group->handleQueryResponse("GRC 1,\r");
    // An empty combination still gives the first notification, with no names.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(combo->count(), 0);
    rooms.group->handleQueryResponse("GRC 1,[1,2,3]\r");
    QTRY_COMPARE(changed.count(), 2);
    // Room 3's own name is left out, and the names show without their "Proc-" prefix.
    QCOMPARE(combo->roomNames(), QStringList({ "Hall A", "Hall B" }));
    QCOMPARE(combo->count(), 2);
    // The same names again notify nothing; a sentinel answer shows it.
    rooms.chassis->roomCombineIndex()->clearLastGrcResponse(1);
    rooms.group->handleQueryResponse("GRC 1,[1,2,3]\r");
    // This answer is queued behind the repeat. If the repeat had notified, it would have been the
    // third notification, while the names were still Hall A and Hall B.
    rooms.group->handleQueryResponse("GRC 1,[2,3]\r");
    QTRY_COMPARE(changed.count(), 3);
    QCOMPARE(combo->roomNames(), QStringList({ "Hall B" }));
}

void TestRoomWidgets::activeComboKeys()
{
    CControl control;
    auto* combo = qobject_cast<WActiveCombo*>(m_pHarness->create("activeroomcombo", &control));
    QVERIFY(combo);
    // Creating the widget gives the control default extents of 40 by 15.
    QCOMPARE(control.extent1(), 40);
    QCOMPARE(control.extent2(), 15);
    QVERIFY(combo->parseWidgetProperty("separator", ", "));
    // "ten" is accepted but gives margins of 0.
    QVERIFY(combo->parseWidgetProperty("sideMargins", "ten"));
    QVERIFY(combo->parseWidgetProperty("autosize", "true"));
    QVERIFY(combo->parseWidgetProperty("scale", "1.5"));
    QVERIFY(combo->parseWidgetProperty("color", "navy"));
    // The active combo refuses the polygon key.
    QVERIFY(!combo->parseWidgetProperty("polygon", "0,0"));
    QCOMPARE(combo->separator(), QString(", "));
    QCOMPARE(combo->sideMargins(), 0);
    QVERIFY(combo->qmlItem()->property("autoSize").toBool());
    QCOMPARE(combo->qmlItem()->property("textScale").toDouble(), 1.5);
    QCOMPARE(combo->qmlItem()->property("textColor").value<QColor>(), QColor("navy"));
}

void TestRoomWidgets::comboCells()
{
    Bound unbound(*m_pHarness, "comboselector", nullptr, nullptr);
    auto* lone = unbound.as<WComboSelection>();
    QVERIFY(lone);
    // Its own seven cells until a group is bound, not the eight of a group.
    QCOMPARE(lone->comboColors(),
             QStringList({ "crimson", "orange", "yellow", "lime", "skyblue", "orchid", "sienna" }));
    QCOMPARE(lone->count(), 7);
    QSignalSpy loneIndex(lone, &WComboSelection::selectedIndexChanged);
    // The click signals but the index stays 0, because there is no group to take it.
    lone->selectorClicked(3);
    QCOMPARE(loneIndex.count(), 1);
    QCOMPARE(lone->selectedIndex(), 0);

    Rooms rooms({ "Proc-A", "Proc-B", "Proc-C", "Proc-D", "Proc-E" });
    Bound bound(*m_pHarness, "comboselector", rooms.group, nullptr);
    auto* cells = bound.as<WComboSelection>();
    // A group with five rooms gives two cells, crimson and orange.
    QCOMPARE(cells->comboColors(), QStringList({ "crimson", "orange" }));
    QCOMPARE(cells->count(), 2);
    QCOMPARE(cells->getComboColor(1), QString("orange"));
    // Indices outside the cells, 2 and -1 alike, give an empty colour.
    QCOMPARE(cells->getComboColor(2), QString());
    QCOMPARE(cells->getComboColor(-1), QString());
    QSignalSpy index(cells, &WComboSelection::selectedIndexChanged);
    // A click sets the group's RC state to the clicked index.
    cells->selectorClicked(1);
    QCOMPARE(rooms.group->getRCState(), 1);
    QCOMPARE(cells->selectedIndex(), 1);
    // Index 2 has no cell, so the selection stays at 1, yet the signal still fires, which makes
    // the count 2.
    cells->selectorClicked(2);
    QCOMPARE(cells->selectedIndex(), 1);
    QCOMPARE(index.count(), 2);
    QVERIFY(cells->parseWidgetProperty("sideMargins", "20"));
    QCOMPARE(cells->sideMargins(), 20);
    // A non-numeric value is accepted and resets the margins to 0.
    QVERIFY(cells->parseWidgetProperty("sideMargins", "wide"));
    QCOMPARE(cells->sideMargins(), 0);
    QVERIFY(!cells->parseWidgetProperty("separator", ","));
}

// The controls a panel places for a room and for a group, read as a panel
// file's controls, make the room widgets with the template's settings.
void TestRoomWidgets::controlTemplates_data()
{
    // Each control entry reads "name:control type:widget type".
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("room") << ":/data/Sonmara/RCRoom0.xml"
                          << QStringList{ "Room Name:Label:label", "Active Combination:ActiveRoomCombo:activeroomcombo",
                                          "Room Layout:RoomSelector:roomselector" };
    QTest::newRow("group") << ":/data/Sonmara/RCGroup0.xml"
                           << QStringList{ "RCGroup Name:Label:label", "Combination Control:ComboSelector:comboselector" };
}

void TestRoomWidgets::controlTemplates()
{
    QFETCH(QString, resource);
    QFETCH(QStringList, controls);

    QFile file(resource);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    const qsizetype begin = text.indexOf("<Controls>");
    // end points just past the closing tag, so the slice keeps the whole Controls element. begin >
    // 0 requires text before it in the file.
    const qsizetype end = text.indexOf("</Controls>") + qsizetype(strlen("</Controls>"));
    QVERIFY(begin > 0 && end > begin);
    QBuffer panel;
    // The Controls element is wrapped in Panel, Scenes, Scene, Panels and Panel elements so the
    // loader reads it as a panel file.
    panel.setData("<Panel><Scenes><Scene name=\"S\"><Panels><Panel name=\"P\">" + text.mid(begin, end - begin)
                  + "</Panel></Panels></Scene></Scenes></Panel>");
    QVERIFY(panel.open(QIODevice::ReadOnly));
    IndicatorModel model;
    CComposite root;
    root.setType("Scenes");
    root.setModel(&model);
    // Loading takes no device; the controls are built from the buffer and take the model set on
    // the root.
    QVERIFY(root.loadDevice(nullptr, panel, resource));

    for (const QString& entry : controls) {
        // The parts are the control name, its type and the widget type.
        const QStringList parts = entry.split(':');
        CControl* control = root.findControlByName(parts.at(0));
        QVERIFY2(control, qPrintable(entry));
        QCOMPARE(control->type(), parts.at(1));
        QCOMPARE(control->widgets().size(), 1);
        QVERIFY(control->widgets().constFirst());
        QCOMPARE(control->widgets().constFirst()->type(), parts.at(2));
    }
    // Only the room template has "Room Layout"; the group row takes the else branch.
    if (auto* layout = root.findControlByName("Room Layout")) {
        QCOMPARE(layout->attributes().transform(), QString("passThrough"));
        QCOMPARE(int(layout->attributes().structType()), 9);
        auto* room = qobject_cast<WRoomSelection*>(layout->widgets().constFirst().data());
        QCOMPARE(room->vertices().size(), 6);
        // The width of 90 and the six vertices come from the room template.
        QCOMPARE(room->qmlItem()->property("width").toDouble(), 90.0);
        auto* active = qobject_cast<WActiveCombo*>(root.findControlByName("Active Combination")->widgets().constFirst().data());
        QCOMPARE(active->separator(), QString(", "));
        QCOMPARE(active->sideMargins(), 10);
    } else {
        auto* cells = qobject_cast<WComboSelection*>(root.findControlByName("Combination Control")->widgets().constFirst().data());
        QCOMPARE(cells->sideMargins(), 20);
        QCOMPARE(cells->qmlItem()->property("height").toDouble(), 50.0);
    }
}

SRA_TEST_MAIN(TestRoomWidgets)
#include "tst_roomwidgets.moc"
