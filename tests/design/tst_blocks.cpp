/*
 * Exercises block and group nodes as the design reader fills them from properties and assignment
 * attributes. Blocks are checked on four points: reshaping their label list from input and music
 * counts, which titles completion accepts, parsing room-combine strings, and registering rooms in
 * their device's room-combining record. Groups are checked on expanding selector assignments into
 * choices under a group-wide cap, numbering their type on completion, collecting level targets on
 * GWX amplifiers, finding their counterpart in another tree and picking their parent. Helpers push
 * properties through parseProperty and attributes through parseAssign. addSelector adds the group
 * to a titled device first, because assignments look for a chassis among the parents and warn when
 * none is found.
 */
#include "HBlock.h"
#include "HChassis.h"
#include "HGroup.h"
#include "HRCGroupInfo.h"
#include "HRoot.h"
#include "PropertyAttributes.h"
#include "RCGroup.h"
#include "RoomInfo.h"
#include "TestEnvironment.h"

#include <memory>

namespace {

using Property = std::pair<QString, QString>;
using Properties = QList<Property>;

// Properties are parsed in list order, and the reshape rows depend on that order.
void parseAll(HNode& node, const Properties& properties)
{
    for (const auto& [name, value] : properties)
        parseProperty(node, name, value);
}

void assign(HNode& group, const QList<std::pair<QString, QString>>& attributes)
{
    group.parseAssign(xmlAttributes(attributes), false);
}

// A selector group on a device, as the reader has it before its assignments.
HGroup* addSelector(HChassis& device)
{
    device.setTitle("LUM-530");
    auto* group = new HGroup;
    device.addChild(group);
    parseProperty(*group, "groupType", "Selector");
    return group;
}

} // namespace

// Registers Properties so QTest can hold it in a data column.
Q_DECLARE_METATYPE(Properties)

class TestBlocks : public QObject
{
    Q_OBJECT

private slots:
    void labelReshape_data();
    void labelReshape();
    void blockPropertiesAlsoReachTheNodeParser();
    void acceptance_data();
    void acceptance();
    void linkedRooms_data();
    void linkedRooms();
    void roomRegistrationThroughTheDevice();
    void selectorAssignments_data();
    void selectorAssignments();
    void selectorRangeOfBadInputEndsAtOnce();
    void selectorChoicesCappedForTheGroup_data();
    void selectorChoicesCappedForTheGroup();
    void groupCompletionNumbersTheType_data();
    void groupCompletionNumbersTheType();
    void gwxTargetsOfGroupsOnAmplifiers();
    void groupWithoutDeviceWarns();
    void groupCounterpart();
    void groupsHangUnderTheMainDevice();
};

void TestBlocks::labelReshape_data()
{
    QTest::addColumn<Properties>("properties");
    QTest::addColumn<QStringList>("labels");

    const Property list = { "leftLabelList", "A,B,P,Q" };
    // The list is parsed first and the counts after it. The first inputCount labels are skipped,
    // the next bgmCount are taken, and "None" goes in front. With "A,B,P,Q", 2 and 1, A and B are
    // skipped and P is taken, giving None, P. A take larger than what is left takes the rest, so 3
    // and 5 give None, Q.
    QTest::newRow("skip inputs, take music") << Properties{ list, { "inputCount", "2" }, { "bgmCount", "1" } }
                                             << QStringList{ "None", "P" };
    QTest::newRow("take what there is") << Properties{ list, { "inputCount", "3" }, { "bgmCount", "5" } }
                                        << QStringList{ "None", "Q" };
    QTest::newRow("no music inputs") << Properties{ list, { "inputCount", "2" }, { "bgmCount", "0" } }
                                     << QStringList{ "None" };
    // When the skip covers every label (4 of 4 here) the list stays as parsed. A music count of 0
    // with labels left still yields "None" alone.
    QTest::newRow("nothing left to take: unchanged")
        << Properties{ list, { "inputCount", "4" }, { "bgmCount", "2" } } << QStringList{ "A", "B", "P", "Q" };
    QTest::newRow("empty parts kept") << Properties{ { "leftLabelList", "A,,C" } } << QStringList{ "A", "", "C" };
    // The reshape needs the list to be parsed before the counts; parsed after them, it is kept
    // whole.
    QTest::newRow("list after the counts: no reshape")
        << Properties{ { "inputCount", "1" }, { "bgmCount", "1" }, list } << QStringList{ "A", "B", "P", "Q" };
    // A count that is not a number, or is negative, is read as 0. "two" skips nothing and takes A,
    // and -3 with 2 takes A and B.
    QTest::newRow("count not a number is 0") << Properties{ list, { "inputCount", "two" }, { "bgmCount", "1" } }
                                             << QStringList{ "None", "A" };
    QTest::newRow("negative input count is 0") << Properties{ list, { "inputCount", "-3" }, { "bgmCount", "2" } }
                                               << QStringList{ "None", "A", "B" };
    QTest::newRow("negative music count is 0") << Properties{ list, { "inputCount", "1" }, { "bgmCount", "-2" } }
                                               << QStringList{ "None" };
    // bgmCount at the int maximum takes only what is left after skipping one label (B, P and Q),
    // with no overflow.
    QTest::newRow("huge counts") << Properties{ list, { "inputCount", "1" }, { "bgmCount", "2147483647" } }
                                 << QStringList{ "None", "B", "P", "Q" };
}

void TestBlocks::labelReshape()
{
    QFETCH(Properties, properties);
    QFETCH(QStringList, labels);

    HBlock block;
    parseAll(block, properties);
    QCOMPARE(block.labels(), labels);
    // The stored counts never go below 0, whatever the input.
    QVERIFY(block.inputCount() >= 0);
    QVERIFY(block.bgmCount() >= 0);

    // takeLabels overwrites the given list rather than appending to it, returns true, and leaves
    // the block's own labels in place.
    QStringList taken = { "stale" };
    QVERIFY(block.takeLabels(taken));
    QCOMPARE(taken, labels);
    QCOMPARE(block.labels(), labels);
}

void TestBlocks::blockPropertiesAlsoReachTheNodeParser()
{
    HBlock block;
    parseAll(block, { { "title", "Conference Room Router" },
                      { "name1", "Mic 1" },
                      { "inLchName2", "Mic 2" },
                      { "roomName", "Hall" },
                      { "roomNumber", "3" },
                      { "bgmCount", "0" },
                      { "inputLabel1", "Lectern" } });
    // name1 and inLchName2 both land in the one channel-name string, each entry followed by a
    // comma.
    QCOMPARE(block.inLchNames(), QString("Mic 1,Mic 2,"));
    QCOMPARE(block.roomName(), QString("Hall"));
    QCOMPARE(block.roomNumber(), 3);
    QVERIFY(block.blockFlag());
    QCOMPARE(block.inputLabels(), QStringList({ "Lectern" }));
    QCOMPARE(block.getCategory(), QString("Blocks"));
}

void TestBlocks::acceptance_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("scriptFile");
    QTest::addColumn<bool>("accepted");

    // Titles from this list are accepted as written. Matching is exact and case-sensitive, as the
    // "gain" and "Gain 2" rows show.
    for (const char* title : { "Gain", "Selector", "Conference Room Router", "General Purpose Room Combiner",
                               "Standard Room Combiner", "Tone EQ", "ToneEQ" })
        QTest::newRow(title) << title << "" << true;
    // These titles, some with a trailing number, are accepted too; "Gain 2" shows that a trailing
    // number is not allowed after every title.
    for (const char* title : { "AMM-Gated", "Virtual GPI 1", "Logic Input 4", "Virtual GPO", "Logic Output 2",
                               "LDQ57V Module" })
        QTest::newRow(title) << title << "" << true;
    // A bare "Logic" title is accepted only with the toggleff script, while "Logic Input" needs no
    // script.
    QTest::newRow("Logic with toggleff") << "Logic" << "lib/toggleff.js" << true;
    QTest::newRow("Logic without toggleff") << "Logic" << "lib/latch.js" << false;
    QTest::newRow("Logic Input needs no script") << "Logic Input" << "" << true;
    QTest::newRow("gain in lower case") << "gain" << "" << false;
    QTest::newRow("Gain with more") << "Gain 2" << "" << false;
    QTest::newRow("Parametric EQ") << "Parametric EQ" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TestBlocks::acceptance()
{
    QFETCH(QString, title);
    QFETCH(QString, scriptFile);
    QFETCH(bool, accepted);

    HChassis device;
    auto* block = new HBlock;
    // The block is pointed at the device so completion has a device to take the protocol from, and
    // the test frees it by hand at the end.
    block->setParentNode(&device);
    parseProperty(*block, "title", title);
    parseProperty(*block, "scriptFile", scriptFile);
    QCOMPARE(block->completeParse(), accepted);
    // Completion takes the device's protocol in every case.
    QCOMPARE(block->protocol(), device.protocol());
    delete block;
}

void TestBlocks::linkedRooms_data()
{
    QTest::addColumn<QString>("roomCombine");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("linked");

    // Braced pairs joined by | or + name two rooms, and each pair containing the given room adds
    // its partner in string order. With room 3, {3|5} adds 5, {2+3} adds 2 and {4|6} adds nothing.
    QTest::newRow("pairs naming the room") << "{3|5}{2+3}{4|6}" << 3 << QList<int>{ 5, 2 };
    // Bracketed lists add all their numbers whether or not the room is among them, and entries
    // that are not numbers or are empty are skipped.
    QTest::newRow("lists") << "[1,2][7]" << 3 << QList<int>{ 1, 2, 7 };
    QTest::newRow("list skips what is no number") << "[1,x,,4]" << 3 << QList<int>{ 1, 4 };
    // Malformed input yields no rooms: a pair missing a room, holding words or three rooms, a pair
    // without braces, an unclosed list, or an empty string.
    QTest::newRow("pair without second room") << "{3|}" << 3 << QList<int>{};
    QTest::newRow("pair of words") << "{a|b}" << 3 << QList<int>{};
    QTest::newRow("three in a pair") << "{3|5|7}" << 3 << QList<int>{};
    QTest::newRow("no brackets") << "3|5" << 3 << QList<int>{};
    QTest::newRow("unclosed list") << "[1,2" << 3 << QList<int>{};
    QTest::newRow("empty") << "" << 3 << QList<int>{};
}

void TestBlocks::linkedRooms()
{
    QFETCH(QString, roomCombine);
    QFETCH(int, room);
    QFETCH(QList<int>, linked);
    QCOMPARE(HBlock::linkedRooms(roomCombine, room), linked);
}

void TestBlocks::roomRegistrationThroughTheDevice()
{
    HChassis device;
    auto addBlock = [&](const Properties& properties) {
        auto* block = new HBlock;
        parseAll(*block, properties);
        device.addChild(block);
        device.childAdded(block);
    };
    addBlock({ { "title", "Conference Room Router" },
               { "label", "Main" },
               { "nodeID", "41" },
               { "roomName", "Hall A" },
               { "roomNumber", "3" },
               { "rcGroupNumber", "2" },
               { "roomCombine", "{3|5}{2+3}" } });
    addBlock({ { "title", "Standard Room Combiner" },
               { "label", "Side" },
               { "nodeID", "42" },
               { "roomName", "Foyer" },
               { "roomNumber", "5" },
               { "rcGroupNumber", "2" } });
    // This Gain block carries a room and a group number but is not registered, so the record holds
    // only the router and the combiner, 2 rooms.
    addBlock({ { "title", "Gain" }, { "roomNumber", "9" }, { "rcGroupNumber", "2" } });

    HRCGroupInfo* record = device.roomCombineIndex();
    QCOMPARE(record->roomCount(), 2);
    const RoomInfo* router = record->roomInfo(2, 3);
    QVERIFY(router);
    // A room's name joins the block label and the room name with a hyphen, so "Main" and "Hall A"
    // give "Main-Hall A".
    QCOMPARE(router->name(), QString("Main-Hall A"));
    QVERIFY(!router->freeCombine());
    QCOMPARE(router->nodeId(), 41);
    // Partner rooms come from the router's roomCombine string read for its own room 3, so
    // {3|5}{2+3} gives 5, then 2.
    QCOMPARE(router->partnerRooms(), QList<int>({ 5, 2 }));
    const RoomInfo* combiner = record->roomInfo(2, 5);
    QVERIFY(combiner);
    QCOMPARE(combiner->name(), QString("Side-Foyer"));
    // The Standard Room Combiner combines freely and, with no roomCombine, has no partners; the
    // router does not combine freely.
    QVERIFY(combiner->freeCombine());
    QVERIFY(combiner->partnerRooms().isEmpty());
    // The group lists its rooms in the order the blocks were added.
    QCOMPARE(record->findGroup(2)->rooms(), QList<int>({ 3, 5 }));

    // The group node names its group through the device.
    device.setRCGroupName(2, "Ballroom");
    QCOMPARE(record->findGroup(2)->name(), QString("Ballroom"));
    // Naming a group that the record does not have creates no group.
    device.setRCGroupName(8, "Nowhere");
    QVERIFY(!record->findGroup(8));

    // The device carrying the group gathers the group's rooms.
    HChassis carrier;
    // Updating another device copies group 2's rooms into that device's record along with their
    // fields; roomField(2, 5) matches the combiner's nodeID, 42.
    device.updateRCGroupInfo(&carrier, "2");
    QCOMPARE(carrier.roomCombineIndex()->roomName(2, 3), QString("Main-Hall A"));
    QCOMPARE(carrier.roomCombineIndex()->roomField(2, 5), 42);
    // Updating the device from itself adds no duplicates, so the count stays 2.
    device.updateRCGroupInfo(&device, "2");
    QCOMPARE(record->roomCount(), 2);
}

void TestBlocks::selectorAssignments_data()
{
    using Assign = QList<std::pair<QString, QString>>;
    QTest::addColumn<QList<Assign>>("assigns");
    QTest::addColumn<int>("targetId");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("refusedStep");

    // Each nameN assignment adds its value as a choice, in assignment order.
    QTest::newRow("names") << QList<Assign>{ { { "targetID", "12" }, { "targetProp", "name1" }, { "targetValue", "Mic" } },
                                             { { "targetID", "12" }, { "targetProp", "name2" }, { "targetValue", "CD" } } }
                           << 12 << QStringList{ "Mic", "CD" } << false;
    // The first target ID fixes the group's target, and a later assignment to another ID is
    // dropped.
    QTest::newRow("first target wins")
        << QList<Assign>{ { { "targetID", "12" }, { "targetProp", "name1" }, { "targetValue", "Mic" } },
                          { { "targetID", "13" }, { "targetProp", "name1" }, { "targetValue", "Other" } } }
        << 12 << QStringList{ "Mic" } << false;
    auto range = [](const char* min, const char* max, const char* step) {
        return Assign{ { "targetID", "12" },
                       { "targetProp", "selector" },
                       { "targetMin", min },
                       { "targetMax", max },
                       { "targetStep", step } };
    };
    // A selector range yields each value from min, stepping by step, while not above max, each
    // written in angle brackets; 0 to 5 by 2 gives <0>, <2>, <4>.
    QTest::newRow("range 1..3") << QList<Assign>{ range("1", "3", "1") } << 12 << QStringList{ "<1>", "<2>", "<3>" } << false;
    QTest::newRow("range not ending on a step") << QList<Assign>{ range("0", "5", "2") } << 12
                                                << QStringList{ "<0>", "<2>", "<4>" } << false;
    // Three steps of 0.1 come out slightly above 0.3 in double arithmetic, yet <0.3> is still
    // expected, so the end is reached despite rounding.
    QTest::newRow("fractional steps reach the end") << QList<Assign>{ range("0", "0.3", "0.1") } << 12
                                                    << QStringList{ "<0>", "<0.1>", "<0.2>", "<0.3>" } << false;
    QTest::newRow("one value") << QList<Assign>{ range("4", "4", "1") } << 12 << QStringList{ "<4>" } << false;
    // min above max, or a bound that is not a number, gives no choices and no warning.
    QTest::newRow("min above max") << QList<Assign>{ range("3", "1", "1") } << 12 << QStringList{} << false;
    QTest::newRow("not a number") << QList<Assign>{ range("1", "x", "1") } << 12 << QStringList{} << false;
    // A step of 0 or below gives no choices and logs the "not above 0" warning, which the test
    // expects.
    QTest::newRow("step of 0") << QList<Assign>{ range("1", "3", "0") } << 12 << QStringList{} << true;
    QTest::newRow("negative step") << QList<Assign>{ range("1", "3", "-1") } << 12 << QStringList{} << true;
    // A target ID that is not a number reads as 0, which does not fix the target, so the next
    // assignment sets 12 and both values are kept.
    QTest::newRow("target not a number counts as 0")
        << QList<Assign>{ { { "targetID", "x" }, { "targetProp", "name1" }, { "targetValue", "A" } },
                          { { "targetID", "12" }, { "targetProp", "name1" }, { "targetValue", "B" } } }
        << 12 << QStringList{ "A", "B" } << false;
}

void TestBlocks::selectorAssignments()
{
    using Assign = QList<std::pair<QString, QString>>;
    QFETCH(QList<Assign>, assigns);
    QFETCH(int, targetId);
    QFETCH(QStringList, values);
    QFETCH(bool, refusedStep);

    HChassis device;
    HGroup* group = addSelector(device);
    if (refusedStep)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("range step .* is not above 0"));
    for (const Assign& attributes : assigns)
        assign(*group, attributes);
    QCOMPARE(group->targetId(), targetId);
    QCOMPARE(group->targetValues(), values);
}

void TestBlocks::selectorRangeOfBadInputEndsAtOnce()
{
    HChassis device;
    HGroup* group = addSelector(device);

    // 0 to the int maximum by 1 would be over two billion choices. The group stops at
    // MaxSelectorChoices (1000), warning once, and keeps <0> to <999>.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has more than 1000 choices; cut to 1000"));
    assign(*group, { { "targetID", "12" },
                     { "targetProp", "selector" },
                     { "targetMin", "0" },
                     { "targetMax", "2147483647" },
                     { "targetStep", "1" } });
    QCOMPARE(group->targetValues().size(), HGroup::MaxSelectorChoices);
    QCOMPARE(group->targetValues().first(), QString("<0>"));
    QCOMPARE(group->targetValues().last(), QString("<999>"));

    // A range near the end of the integers does not overflow.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("range step 0 is not above 0"));
    // The step-0 range only warns and leaves the 1000 choices alone.
    assign(*group, { { "targetID", "12" },
                     { "targetProp", "selector" },
                     { "targetMin", "2147483646" },
                     { "targetMax", "2147483647" },
                     { "targetStep", "0" } });
    // The group is already full, so this range at the top of int adds nothing and ends at once
    // instead of wrapping past the maximum; the choices stay <0> to <999>.
    assign(*group, { { "targetID", "12" },
                     { "targetProp", "selector" },
                     { "targetMin", "2147483646" },
                     { "targetMax", "2147483647" },
                     { "targetStep", "1" } });
    QCOMPARE(group->targetValues().size(), HGroup::MaxSelectorChoices);
    QCOMPARE(group->targetValues().last(), QString("<999>"));
}

void TestBlocks::selectorChoicesCappedForTheGroup_data()
{
    using Assign = QList<std::pair<QString, QString>>;
    QTest::addColumn<QList<Assign>>("assigns");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("cut");

    auto range = [](int min, int max) {
        return Assign{ { "targetID", "12" },
                       { "targetProp", "selector" },
                       { "targetMin", QString::number(min) },
                       { "targetMax", QString::number(max) },
                       { "targetStep", "1" } };
    };
    auto name = [](int n) {
        return Assign{ { "targetID", "12" }, { "targetProp", QStringLiteral("name%1").arg(n) },
                       { "targetValue", QStringLiteral("N%1").arg(n) } };
    };
    QList<Assign> names;
    for (int n = 1; n <= HGroup::MaxSelectorChoices; ++n)
        names << name(n);

    // Worked counts: 600 plus 400 fills the cap exactly, with no warning. 600 plus 600 is 1200, so
    // the second range is cut after 400 of its values, 1000 to 1399.
    QTest::newRow("ranges that fill it exactly") << QList<Assign>{ range(1, 600), range(601, 1000) } << 1000
                                                 << "<1000>" << false;
    QTest::newRow("two ranges adding up past it") << QList<Assign>{ range(0, 599), range(1000, 1599) } << 1000
                                                  << "<1399>" << true;
    // 900 plus 100 reaches 1000 after the second range, so the third is cut entirely and the last
    // choice is the second range's <99>. The fourth and fifth add nothing and raise no further
    // warning.
    QTest::newRow("many ranges, each within it")
        << QList<Assign>{ range(0, 899), range(0, 99), range(0, 99), range(0, 99), range(0, 99) } << 1000 << "<99>"
        << true;
    // Once the group is full, neither a name nor a range adds a choice.
    QTest::newRow("a name once full") << QList<Assign>{ range(1, 1000), name(1) } << 1000 << "<1000>" << true;
    QTest::newRow("a range once full of names") << names + QList<Assign>{ range(1, 3) } << 1000 << "N1000" << true;
}

// The cap holds for the group as a whole, however many assignments fill
// it; the cut is reported once.
void TestBlocks::selectorChoicesCappedForTheGroup()
{
    using Assign = QList<std::pair<QString, QString>>;
    QFETCH(QList<Assign>, assigns);
    QFETCH(int, count);
    QFETCH(QString, last);
    QFETCH(bool, cut);

    HChassis device;
    HGroup* group = addSelector(device);
    // ignoreMessage absorbs one matching warning and fails the test if none comes, and
    // failOnWarning then fails on any further match. So a cut is reported exactly once, and an
    // exact fill not at all.
    const QRegularExpression cutWarning("Selector group .* has more than 1000 choices; cut to 1000");
    if (cut)
        QTest::ignoreMessage(QtWarningMsg, cutWarning);
    QTest::failOnWarning(cutWarning);
    for (const Assign& attributes : assigns)
        assign(*group, attributes);
    QCOMPARE(group->targetValues().size(), count);
    QCOMPARE(group->targetValues().constLast(), last);
}

void TestBlocks::groupCompletionNumbersTheType_data()
{
    QTest::addColumn<QString>("groupType");
    QTest::addColumn<QString>("typenum");

    // Completion sets the type number from the group type: Level 0, Level + Mute 1, Mute 2,
    // Selector 3. Any other type keeps the number set before, 9 here.
    QTest::newRow("Level") << "Level" << "0";
    QTest::newRow("Level + Mute") << "Level + Mute" << "1";
    QTest::newRow("Mute") << "Mute" << "2";
    QTest::newRow("Selector") << "Selector" << "3";
    QTest::newRow("other keeps its number") << "Matrix" << "9";
}

void TestBlocks::groupCompletionNumbersTheType()
{
    QFETCH(QString, groupType);
    QFETCH(QString, typenum);

    HGroup group;
    group.setTypenum("9");
    parseProperty(group, "groupType", groupType);
    parseProperty(group, "label", "Levels");
    // Completion succeeds for a group with no device, leaving type, label and category as parsed
    // and the platform a fixed string.
    QVERIFY(group.completeParse());
    QCOMPARE(group.typenum(), typenum);
    QCOMPARE(group.groupType(), groupType);
    QCOMPARE(group.label(), QString("Levels"));
    QCOMPARE(group.getPlatform(), QString("Sonmara"));
    QCOMPARE(group.getCategory(), QString("Groups"));
}

void TestBlocks::gwxTargetsOfGroupsOnAmplifiers()
{
    for (const char* title : { "GWX5307D", "LUM-530" }) {
        HChassis device;
        device.setTitle(title);
        auto* group = new HGroup;
        device.addChild(group);
        parseProperty(*group, "groupType", "Level");
        // Duplicate IDs are dropped and "x" reads as 0, so on a GWX device the targets are 4, 9, 0
        // in first-seen order. On a device whose title does not start with GWX, none are kept.
        for (const char* target : { "4", "9", "4", "x" })
            assign(*group, { { "targetID", target }, { "targetProp", "level" } });
        const QList<int> expected = QString(title).startsWith("GWX") ? QList<int>{ 4, 9, 0 } : QList<int>{};
        QCOMPARE(group->gwxTargetIds(), expected);
    }
}

void TestBlocks::groupWithoutDeviceWarns()
{
    HRoot root;
    root.setLabel("Design");
    auto* group = new HGroup;
    root.addChild(group);
    parseProperty(*group, "groupType", "Selector");
    // The group's parent search ends at the root without finding a chassis; the two expected
    // warnings name the root's label and the group's class.
    QTest::ignoreMessage(QtWarningMsg, "No chassis node found in a parent search from Design");
    QTest::ignoreMessage(QtWarningMsg, "No chassis for HGroup found.");
    assign(*group, { { "targetID", "5" }, { "targetProp", "name1" }, { "targetValue", "A" } });
    // What the selector took is kept.
    QCOMPARE(group->targetValues(), QStringList({ "A" }));
}

void TestBlocks::groupCounterpart()
{
    HRoot other;
    auto* device = new HChassis;
    other.addChild(device);
    auto add = [&](const QString& title, const QString& label, int id) {
        auto* group = new HGroup;
        group->setTitle(title);
        group->setLabel(label);
        group->setNodeID(id);
        device->addChild(group);
        return group;
    };
    // Candidates: Zone 1 and Zone 3 share the title and ID 4; Zone 2 shares the title and label
    // but has ID 8; Zone 4 has ID 4 under another title.
    add("Group", "Zone 1", 4);
    HGroup* sameLabel = add("Group", "Zone 2", 8);
    HGroup* lastSameId = add("Group", "Zone 3", 4);
    add("Other", "Zone 4", 4);

    HGroup group;
    group.setTitle("Group");
    group.setLabel("Zone 2");
    group.setNodeID(4);
    // A title and label match wins over an ID match.
    QCOMPARE(group.findCounterpart(&other), sameLabel);
    group.setLabel("Renamed");
    // Without a label match, title and ID decide, and the last such child, Zone 3, is returned
    // over Zone 1.
    QCOMPARE(group.findCounterpart(&other), lastSameId);
    group.setNodeID(0);
    // ID 0 matches nothing by ID, and a null tree gives null.
    QVERIFY(!group.findCounterpart(&other));
    QVERIFY(!group.findCounterpart(nullptr));
}

void TestBlocks::groupsHangUnderTheMainDevice()
{
    HChassis main;
    HChassis current;
    HGroup group;
    // A group goes under the main device even when a current device is given.
    QCOMPARE(group.selectParent(&main, &current), &main);
}

SRA_TEST_MAIN(TestBlocks)
#include "tst_blocks.moc"
