/*
 * Exercises the room-combiner node tree. A group node under a chassis builds one room node per
 * registered room from the chassis's combine model, and the tests drive it through builds,
 * rebuilds, query hold-off, device replies and room clicks. GroupFixture assembles root, chassis
 * and group 3 and fills the model. The tests then call buildRooms, feed replies such as "GRC
 * 3,[1,2]\r" to the group or to a room, and watch the signals the rooms emit. Further tests cover
 * searches across the tree, finding the group's row in a Qt item model, matching a group against
 * an earlier tree, and keeping the same nodes when a design file is read twice.
 */
#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "HRCRoom.h"
#include "HRoot.h"
#include "RCCombo.h"
#include "RCGroup.h"
#include "TPassThrough.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

// Group id used throughout: it becomes the group node's id and appears as the 3 in the expected
// strings such as "GRC 3\r".
constexpr int Group = 3;

// A device carrying room-combiner group 3 with its group node; the rooms
// are registered as the test asks and built by the test.
struct GroupFixture
{
    HRoot root;
    // Raw pointers: both nodes are handed to the tree through addChild in the constructor, and the
    // fixture never deletes them itself.
    HChassis* chassis = new HChassis;
    HRCGroup* group = new HRCGroup;
    HNodeFactory factory;

    GroupFixture()
    {
        root.addChild(chassis);
        // Id and label are set before the group joins the chassis; groupNameReachesTheModel shows
        // the label reaching the chassis model at the moment the group is added.
        group->setId(QString::number(Group));
        group->setLabel("Ballroom Walls");
        chassis->addChild(group);
    }
    HRCGroupInfo& model() { return *chassis->roomCombineIndex(); }
    // Free rooms pass true and no partners; each room's node id is 40 plus its number, so room 2
    // gets 42, as roomsUpToTheFirstMissingNumber checks.
    void addFreeRoom(int room, const QString& name) { model().addRoom(room, name, Group, true, 40 + room, {}); }
    void addRouter(int room, const QString& name, const QList<int>& partners)
    {
        // Routers pass false and list their partner rooms; refusalReachesOnlyItsRoom and
        // splitThenRefusal show clicks on them being refused or sending a split.
        model().addRoom(room, name, Group, false, 40 + room, partners);
    }
    // Room routers East and West partner each other, and so do Stage and
    // Foyer; their nodes are built.
    void addPairedRouters()
    {
        addRouter(1, "Main-East", { 2 });
        addRouter(2, "Main-West", { 1 });
        addRouter(3, "Main-Stage", { 4 });
        addRouter(4, "Main-Foyer", { 3 });
        group->buildRooms(&factory, false);
    }
    HRCRoom* room(int number) const
    {
        // child(i) returns null past the last child, which ends the walk; qobject_cast skips
        // children that are not rooms, and null comes back if no room has that number.
        for (int i = 0; group->child(i); ++i) {
            auto* node = qobject_cast<HRCRoom*>(group->child(i));
            if (node && node->roomNumber() == number)
                return node;
        }
        return nullptr;
    }
    QList<int> roomNumbers() const
    {
        QList<int> numbers;
        // Numbers come in child order, so tests see both which rooms were built and in what order.
        for (int i = 0; group->child(i); ++i)
            numbers << group->child(i)->roomNumber();
        return numbers;
    }
};

// What one room node passed on to its widgets.
struct RoomSignals
{
    // Each spy records one kind of emission; the recorded arguments end with the room number, e.g.
    // colour gives ("crimson", 3).
    explicit RoomSignals(HRCRoom* room)
        : colour(room, &HNode::updateRoomColor)
        , send(room, &HNode::sendMessage)
        , refusal(room, &HNode::showErrorDialog)
    {
    }
    // Sum of all three spies; tests compare it after another room's click to show this room heard
    // nothing of it.
    int total() const { return int(colour.count() + send.count() + refusal.count()); }
    QSignalSpy colour;
    QSignalSpy send;
    QSignalSpy refusal;
};

} // namespace

class TestRoomNodes : public QObject
{
    Q_OBJECT

private slots:
    void roomsUpToTheFirstMissingNumber();
    void rebuildWithReuseKeepsTheNodes();
    void groupNameReachesTheModel();
    void queryHoldOff();
    void twoTransformsOneQuery();
    void replyReachesTheModelAndTheRooms();
    void clickReachesOnlyItsRoom();
    void refusalReachesOnlyItsRoom();
    void splitThenRefusal();
    void selectedComboMustBeTheGroups();
    void withoutParents();
    void searchesAndCollections();
    void roomIsShownAsItsGroupsRow_data();
    void roomIsShownAsItsGroupsRow();
    void counterpart_data();
    void counterpart();
    void designReadAgainKeepsGroupAndRooms();
};

void TestRoomNodes::roomsUpToTheFirstMissingNumber()
{
    // Room 3 is never registered, so building stops after room 2 and room 4 gets no node although
    // it is in the model.
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.addFreeRoom(2, "Main-West");
    fixture.addFreeRoom(4, "Main-Foyer");
    // Taken before the build; the built rooms must end up sharing the chassis's protocol object.
    PProtocol* protocol = fixture.chassis->protocol();
    fixture.group->buildRooms(&fixture.factory, false);

    QCOMPARE(fixture.roomNumbers(), QList<int>({ 1, 2 }));
    HRCRoom* west = fixture.room(2);
    // The label wraps the model's name in brackets, the id is the room number as text, and the
    // node id is 40 + 2.
    QCOMPARE(west->label(), QString("[Main-West]"));
    QCOMPARE(west->id(), QString("2"));
    QCOMPARE(west->nodeID(), 42);
    QCOMPARE(west->parentNode(), fixture.group);
    QCOMPARE(west->protocol(), protocol);
    // Neither a built room nor the group carries RemovableFlag.
    QVERIFY(!west->testFlags(HNode::RemovableFlag));
    QVERIFY(!fixture.group->testFlags(HNode::RemovableFlag));
    QCOMPARE(west->title(), QString("RCRoom"));
    QCOMPARE(west->getCategory(), QString("RCRooms"));
    QCOMPARE(west->getPlatform(), QString("Sonmara"));
}

// A second read keeps the room nodes, which widgets may be bound to, and
// renames only those whose room was renamed.
void TestRoomNodes::rebuildWithReuseKeepsTheNodes()
{
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.addFreeRoom(2, "Main-West");
    fixture.group->buildRooms(&fixture.factory, false);
    HRCRoom* east = fixture.room(1);
    HRCRoom* west = fixture.room(2);
    // Marking east removable lets the rebuild be checked for resetting flags on a reused node.
    east->setFlags(HNode::RemovableFlag);

    // The model is cleared and refilled as a new read would: room 2 renamed with node id 77, room
    // 3 added.
    fixture.model().clear();
    fixture.addFreeRoom(1, "Main-East");
    fixture.model().addRoom(2, "Main-Stage", Group, true, 77, {});
    fixture.addFreeRoom(3, "Main-Gallery");
    // With reuse on, nodes whose room numbers are still present are kept and updated in place, and
    // only room 3 gets a new node.
    fixture.group->buildRooms(&fixture.factory, true);

    QCOMPARE(fixture.roomNumbers(), QList<int>({ 1, 2, 3 }));
    QCOMPARE(fixture.room(1), east);
    QCOMPARE(fixture.room(2), west);
    QCOMPARE(east->label(), QString("[Main-East]"));
    QCOMPARE(west->label(), QString("[Main-Stage]"));
    QCOMPARE(west->nodeID(), 77);
    // The reuse reset the flag set above.
    QVERIFY(!east->testFlags(HNode::RemovableFlag));

    // The reused room still hears its group.
    QSignalSpy ready(west, &HNode::queryResponseReady);
    // Reply given to the group: combination [1,2] includes room 2, so west emits
    // queryResponseReady once and turns crimson.
    fixture.group->handleQueryResponse("GRC 3,[1,2]\r");
    QCOMPARE(ready.count(), 1);
    QCOMPARE(west->getColor(-1), QString("crimson"));
}

void TestRoomNodes::groupNameReachesTheModel()
{
    HChassis chassis;
    // The room is in group 0 and the group node gets no id; adding the group to the chassis still
    // names model group 0 after the node's label.
    chassis.roomCombineIndex()->addRoom(1, "Main-East", 0, true, 1, {});
    auto* group = new HRCGroup;
    group->setLabel("Ballroom Walls");
    chassis.addChild(group);
    QCOMPARE(chassis.roomCombineIndex()->findGroup(0)->name(), QString("Ballroom Walls"));
}

void TestRoomNodes::queryHoldOff()
{
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.addFreeRoom(2, "Main-West");
    fixture.group->buildRooms(&fixture.factory, false);
    HRCRoom* room = fixture.room(2);
    // 997 is the hold-off before any setter is called.
    QCOMPARE(fixture.group->queryHoldOff(), 997);

    // Nothing is pending until some member asks for the query command.
    QVERIFY(!room->isQueryPending());
    // Asking through room 2 marks the whole group pending: the group and room 1 report pending
    // too, though only room 2 asked.
    QCOMPARE(room->getQueryCommand(), QString("GRC 3\r"));
    QVERIFY(fixture.group->isQueryPending());
    QVERIFY(fixture.room(1)->isQueryPending());

    // A short hold-off lets the pending state lapse within QTRY_VERIFY's wait; the group still
    // hands out the command while already pending.
    fixture.group->setQueryHoldOff(5);
    QCOMPARE(fixture.group->getQueryCommand(), QString("GRC 3\r"));
    QVERIFY(room->isQueryPending());
    QTRY_VERIFY(!room->isQueryPending());
}

// Transforms bound to the group and to its rooms, polled in one tick: only
// the first asks the device.
void TestRoomNodes::twoTransformsOneQuery()
{
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.addFreeRoom(2, "Main-West");
    fixture.group->buildRooms(&fixture.factory, false);
    TPassThrough first;
    TPassThrough second;
    TPassThrough onGroup;
    first.setNode(fixture.room(1));
    second.setNode(fixture.room(2));
    onGroup.setNode(fixture.group);

    // A fresh transform polls on its first tick, so first asks and is handed the group's query
    // command.
    QVERIFY(first.pollTick());
    QCOMPARE(first.getNodeText(), QString("GRC 3\r"));
    // These are on their first tick too; they decline because the query asked through room 1 is
    // pending for the group and all its rooms.
    QVERIFY(!second.pollTick());
    QVERIFY(!onGroup.pollTick());

    // A reply handed to the transform on room 2, without the trailing \r, still reaches room 1
    // through the group.
    second.setReplyText("GRC 3,[1,2]");
    QCOMPARE(fixture.room(1)->getColor(-1), QString("crimson"));
}

void TestRoomNodes::replyReachesTheModelAndTheRooms()
{
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.addFreeRoom(2, "Main-West");
    fixture.addFreeRoom(3, "Main-Foyer");
    fixture.group->buildRooms(&fixture.factory, false);
    QSignalSpy groupReady(fixture.group, &HNode::queryResponseReady);
    QSignalSpy roomReady(fixture.room(3), &HNode::queryResponseReady);

    // The reply enters through room 3, yet the group emits queryResponseReady as well.
    fixture.room(3)->handleQueryResponse("GRC 3,[1,3]\r");
    QCOMPARE(groupReady.count(), 1);
    QCOMPARE(roomReady.count(), 1);
    // Rooms in combination [1,3] turn crimson; room 2, in none, is lightgray.
    QCOMPARE(fixture.room(3)->getColor(-1), QString("crimson"));
    QCOMPARE(fixture.room(2)->getColor(-1), QString("lightgray"));
    QStringList names;
    // Gives the other rooms combined with room 3: Main-East comes back as East, and room 3's own
    // name is left out.
    fixture.room(3)->getCombinedRoomNames(-1, names);
    QCOMPARE(names, QStringList({ "East" }));
    // One colour per combination in the reply, here only [1,3].
    QCOMPARE(fixture.group->getRCGroupInfo(), QStringList({ "crimson" }));
}

void TestRoomNodes::clickReachesOnlyItsRoom()
{
    GroupFixture fixture;
    for (int room = 1; room <= 4; ++room)
        fixture.addFreeRoom(room, QString("Main-Room %1").arg(room));
    fixture.group->buildRooms(&fixture.factory, false);
    // Rooms 1 and 2 start combined; rooms 3 and 4 are free.
    fixture.group->handleQueryResponse("GRC 3,[1,2]\r");
    RoomSignals one(fixture.room(1));
    RoomSignals three(fixture.room(3));

    // Selects combination 0, [1,2], as the one clicks add to or take from.
    fixture.group->setRCState(0);
    fixture.room(3)->clickRoomControl();
    // The click travels queued: nothing has happened yet.
    QCOMPARE(three.total(), 0);
    // The send carries the selected combination with room 3 added, and the colour turns crimson;
    // both are tagged with room 3.
    QTRY_COMPARE(three.send.count(), 1);
    QCOMPARE(three.colour.count(), 1);
    QCOMPARE(three.colour.at(0), QVariantList({ "crimson", 3 }));
    QCOMPARE(three.send.at(0), QVariantList({ "SRC 3,[1,2,3]\r", 3 }));
    QCOMPARE(three.refusal.count(), 0);

    // A later click of room 1, once heard, shows that room 1 heard nothing
    // of the first.
    fixture.room(1)->clickRoomControl();
    QTRY_COMPARE(one.send.count(), 1);
    QCOMPARE(one.colour.count(), 1);
    // The model now holds [1,2,3], so clicking room 1 takes it out and sends [2,3]; three.total()
    // stays at the two signals of its own click.
    QCOMPARE(one.send.at(0), QVariantList({ "SRC 3,[2,3]\r", 1 }));
    QCOMPARE(three.total(), 2);
}

void TestRoomNodes::refusalReachesOnlyItsRoom()
{
    GroupFixture fixture;
    fixture.addPairedRouters();
    // Combination [1,2] holds routers East and West; Stage is partnered only with Foyer, which is
    // outside it.
    fixture.group->handleQueryResponse("GRC 3,[1,2]\r");
    RoomSignals two(fixture.room(2));
    RoomSignals three(fixture.room(3));

    // Stage cannot join the combination of 1 and 2, so it gets only the refusal naming its model
    // name, with no colour and no send.
    fixture.room(3)->clickRoomControl();
    QTRY_COMPARE(three.refusal.count(), 1);
    QCOMPARE(three.refusal.at(0),
             QVariantList({ "Cannot add 'Main-Stage' to the selected combination.", 3 }));
    QCOMPARE(three.colour.count(), 0);
    QCOMPARE(three.send.count(), 0);

    // Clicking a router already in the combination sends the split of 1 and 2 instead of a
    // bracketed list, with no refusal.
    fixture.room(2)->clickRoomControl();
    QTRY_COMPARE(two.send.count(), 1);
    QCOMPARE(two.send.at(0), QVariantList({ "SRC 3,1,2,S\r", 2 }));
    QCOMPARE(two.refusal.count(), 0);
    QCOMPARE(three.total(), 1);
}

// A room router leaving one combination for another that refuses it: the
// split goes out, the room is in none, and the refusal is shown.
void TestRoomNodes::splitThenRefusal()
{
    GroupFixture fixture;
    fixture.addPairedRouters();
    // Two combinations, [1,2] and [3,4]; selecting 1 targets [3,4], which room 2's partner rules
    // keep it out of.
    fixture.group->handleQueryResponse("GRC 3,[1,2][3,4]\r");
    RoomSignals two(fixture.room(2));

    fixture.group->setRCState(1);
    fixture.room(2)->clickRoomControl();
    // Three signals result: the split of 1 and 2 is sent, room 2 greys out, then the refusal
    // comes, and the room stays in no combination.
    QTRY_COMPARE(two.refusal.count(), 1);
    QCOMPARE(two.send.count(), 1);
    QCOMPARE(two.send.at(0), QVariantList({ "SRC 3,1,2,S\r", 2 }));
    QCOMPARE(two.colour.at(0), QVariantList({ "lightgray", 2 }));
    QCOMPARE(two.refusal.at(0), QVariantList({ "Cannot add 'Main-West' to the selected combination.", 2 }));
    QCOMPARE(fixture.room(2)->getColor(-1), QString("lightgray"));
}

void TestRoomNodes::selectedComboMustBeTheGroups()
{
    GroupFixture fixture;
    for (int room = 1; room <= 4; ++room)
        fixture.addFreeRoom(room, QString("Main-Room %1").arg(room));
    fixture.group->buildRooms(&fixture.factory, false);
    // Only rooms are known, no reply has come; 1 is accepted here, while 2, 8 and -1 are rejected
    // and leave the state at 1.
    fixture.group->setRCState(1);
    QCOMPARE(fixture.group->getRCState(), 1);
    for (int state : { 2, 8, -1 }) {
        fixture.group->setRCState(state);
        QCOMPARE(fixture.group->getRCState(), 1);
    }
}

void TestRoomNodes::withoutParents()
{
    HRCRoom room;
    room.setRoomNumber(2);
    // A room without a group falls back to a fixed colour, has no query, gives empty command and
    // names, and leaves the caller's list untouched rather than clearing it.
    QCOMPARE(room.getColor(-1), QString("purple"));
    QVERIFY(!room.isQueryPending());
    QCOMPARE(room.getQueryCommand(), QString());
    QCOMPARE(room.getRoomNames(), QString());
    QStringList names{ "kept" };
    room.getCombinedRoomNames(-1, names);
    QCOMPARE(names, QStringList({ "kept" }));

    HRCGroup group;
    group.setId("3");
    // A lone group likewise: fallback colour for combination 1, no info, and a reply makes it emit
    // nothing.
    QCOMPARE(group.getColor(1), QString("lightblue"));
    QCOMPARE(group.getRCGroupInfo(), QStringList());
    group.getCombinedRoomNames(1, names);
    QCOMPARE(names, QStringList({ "kept" }));
    QSignalSpy ready(&group, &HNode::queryResponseReady);
    group.handleQueryResponse("GRC 3,[1,2]\r");
    QCOMPARE(ready.count(), 0);
    // With a null factory the build adds no children.
    group.buildRooms(nullptr, false);
    QCOMPARE(group.childCount(), 0);
    QVERIFY(!group.testFlags(HNode::RemovableFlag));
}

// The group is a leaf for its own category and a composite for its rooms.
void TestRoomNodes::searchesAndCollections()
{
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.addFreeRoom(2, "Main-West");
    fixture.group->buildRooms(&fixture.factory, false);
    HRCGroup* group = fixture.group;
    // Room 1 also has node id 41; findById(41) returning the group shows the group is checked
    // before its rooms.
    group->setNodeID(41);

    QCOMPARE(group->findByCategory("RCGroups"), group);
    QCOMPARE(group->findByCategory("RCRooms"), fixture.room(1));
    QCOMPARE(group->findById(41), group);
    QCOMPARE(group->findById(42), fixture.room(2));
    // Category and id must both match: id 42 belongs to a room, so asking in RCGroups finds
    // nothing.
    QCOMPARE(group->findByCategoryAndId("RCGroups", 42), nullptr);
    QCOMPARE(group->findByCategoryAndId("RCRooms", 42), fixture.room(2));
    // Both rooms have title RCRoom; the first in child order comes back.
    QCOMPARE(group->findByAttribute("title", "RCRoom"), fixture.room(1));
    QCOMPARE(group->findByAttribute("id", "3"), group);
    QCOMPARE(group->findByCategoryAndAttribute("RCGroups", "id", "3"), group);
    QCOMPARE(group->findByCategoryAndAttribute("RCRooms", "id", "2"), fixture.room(2));
    // From the root the search descends through the chassis to the group.
    QCOMPARE(fixture.root.findByCategoryAndAttribute("RCGroups", "id", "3"), group);

    QList<HNode*> found;
    // Collecting the group's own type yields only the group, not its rooms.
    QVERIFY(group->collectByType("RCGroups", &found));
    QCOMPARE(found, QList<HNode*>({ group }));
    // found held the group before this call and ends with just the two rooms, so the list is
    // replaced rather than appended to.
    QVERIFY(group->collectByCategory("RCRooms", &found));
    QCOMPARE(found, QList<HNode*>({ fixture.room(1), fixture.room(2) }));
    QVERIFY(!group->collectByType("Blocks", &found));
}

// A design tree: each entry a row path of names ("Processor/Ballroom Walls"
// is a child row of "Processor").
void TestRoomNodes::roomIsShownAsItsGroupsRow_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("found");

    // found is the full path of the expected row, or empty when the room must find none.
    QTest::newRow("group row under its device") << QStringList { "Processor", "Processor/Ballroom Walls" }
                                                << "Processor/Ballroom Walls";
    QTest::newRow("deeper down") << QStringList { "Site", "Site/Processor", "Site/Processor/Ballroom Walls" }
                                 << "Site/Processor/Ballroom Walls";
    // With the name on two rows, no row is returned.
    QTest::newRow("two rows of that name") << QStringList { "Ballroom Walls", "Processor", "Processor/Ballroom Walls" }
                                           << "";
    // Matching is exact: case must agree and the whole name must match.
    QTest::newRow("case differs") << QStringList { "Processor", "Processor/ballroom walls" } << "";
    QTest::newRow("name is only a part") << QStringList { "Ballroom Walls 2" } << "";
    QTest::newRow("empty tree") << QStringList {} << "";
}

void TestRoomNodes::roomIsShownAsItsGroupsRow()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, found);
    QStandardItemModel tree;
    QHash<QString, QStandardItem*> items;
    for (const QString& path : rows) {
        // Each item shows the last path part and keeps the full path in UserRole, which is
        // compared with found.
        auto* item = new QStandardItem(path.section('/', -1));
        item->setData(path, Qt::UserRole);
        // section('/', 0, -2) drops the last part: "Site/Processor" gives "Site", and a top-level
        // name gives an empty string, so that row goes to the model's root.
        const QString parentPath = path.section('/', 0, -2);
        if (parentPath.isEmpty())
            tree.appendRow(item);
        else
            items.value(parentPath)->appendRow(item);
        items.insert(path, item);
    }
    GroupFixture fixture;
    fixture.addFreeRoom(1, "Main-East");
    fixture.group->buildRooms(&fixture.factory, false);

    // The room looks for its group's label in the tree; on no match the index is invalid and its
    // data reads as an empty string.
    const QModelIndex row = fixture.room(1)->findModelItem(&tree);
    QCOMPARE(row.data(Qt::UserRole).toString(), found);
    QCOMPARE(row.isValid(), !found.isEmpty());
    // A room without its group finds none.
    HRCRoom orphan;
    QVERIFY(!orphan.findModelItem(&tree).isValid());
    QVERIFY(!fixture.room(1)->findModelItem(nullptr).isValid());
}

void TestRoomNodes::counterpart_data()
{
    QTest::addColumn<int>("nodeId");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("expected");
    // Candidates: 0 "Walls" id 0, 1 "Walls" id 5, 2 "Doors" id 5, 3 "Walls" id 7.
    QTest::newRow("no node id: the first of the same name") << 0 << "Walls" << 0;
    // With a node id the label is ignored and the last candidate carrying that id is taken:
    // candidates 1 and 2 both have id 5, so 2.
    QTest::newRow("node id: the last of the same id") << 5 << "Other" << 2;
    QTest::newRow("node id alone decides") << 7 << "Doors" << 3;
    // An unknown id finds nothing; there is no fallback to the label.
    QTest::newRow("no such id") << 9 << "Walls" << -1;
    QTest::newRow("no such name") << 0 << "Stage" << -1;
}

void TestRoomNodes::counterpart()
{
    QFETCH(int, nodeId);
    QFETCH(QString, label);
    QFETCH(int, expected);

    // The earlier tree: root, one chassis, and the four candidates in the order the data's comment
    // lists.
    HRoot earlier;
    auto* device = new HChassis;
    earlier.addChild(device);
    QList<HRCGroup*> candidates;
    const QList<std::pair<QString, int>> shapes = { { "Walls", 0 }, { "Walls", 5 }, { "Doors", 5 }, { "Walls", 7 } };
    for (const auto& [name, id] : shapes) {
        auto* group = new HRCGroup;
        group->setLabel(name);
        group->setNodeID(id);
        device->addChild(group);
        candidates << group;
    }
    // The group being matched stays outside that tree; only its label and node id are set.
    HRCGroup read;
    read.setLabel(label);
    read.setNodeID(nodeId);
    QCOMPARE(read.findCounterpart(&earlier), expected < 0 ? nullptr : candidates.at(expected));
}

// Widgets stay bound to the room nodes when the design is read again.
void TestRoomNodes::designReadAgainKeepsGroupAndRooms()
{
    // SRA_SOURCE_DIR points the test at the design file in the source tree.
    const QString design = QStringLiteral(SRA_SOURCE_DIR "/tests/design/data/roomcombine.mvt");
    HRoot root;
    // First read with false; the group with id 1 comes with three room nodes.
    QVERIFY(root.loadDesignFile(design, false, nullptr));
    auto* group = qobject_cast<HRCGroup*>(root.findByCategoryAndAttribute("RCGroups", "id", "1"));
    QVERIFY(group);
    QCOMPARE(group->childCount(), 3);
    QList<HNode*> rooms;
    // The room pointers are kept to compare after the second read.
    for (int i = 0; i < group->childCount(); ++i)
        rooms << group->child(i);
    QCOMPARE(rooms.at(2)->label(), QString("[Annex-Foyer]"));

    // Read again with true, then deleteUnselected: the group and each room must be the very same
    // objects, in the same order.
    QVERIFY(root.loadDesignFile(design, true, nullptr));
    root.deleteUnselected();
    QCOMPARE(root.findByCategoryAndAttribute("RCGroups", "id", "1"), group);
    QCOMPARE(group->childCount(), 3);
    for (int i = 0; i < group->childCount(); ++i)
        QCOMPARE(group->child(i), rooms.at(i));
    // Rooms kept across the read still take replies: combination [1,3] turns the third room
    // crimson.
    group->handleQueryResponse("GRC 1,[1,3]\r");
    QCOMPARE(rooms.at(2)->getColor(-1), QString("crimson"));
}

// Q_OBJECT in a .cpp file needs its moc output, which is included below.
SRA_TEST_MAIN(TestRoomNodes)
#include "tst_roomnodes.moc"
