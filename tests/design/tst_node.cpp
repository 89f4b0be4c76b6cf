/*
 * Exercises HNode: how it parses design properties depending on the title read so far, stores
 * ranges, derives meter slots from its chassis title, looks up labels, attributes and flags, sorts
 * by index, walks up to its chassis, searches another tree for a counterpart, rewrites text with
 * phone or prefix labels and reads the PC proxy address. Most slots build a small tree under an
 * HRoot so that upward walks have something to find. changedFields turns a node into one string of
 * every field that differs from a default-constructed HNode, so each parser row can state its
 * whole effect in one column. The proxy store is cleared before and after use so that its values
 * do not carry over between runs.
 */
#include "CategoryNode.h"
#include "HChassis.h"
#include "HNode.h"
#include "HRoot.h"
#include "PropertyAttributes.h"
#include "TestEnvironment.h"
#include "UProxySettings.h"

#include <QSettings>
#include <QXmlAttributes>

#include <memory>

namespace {

using Labels = QMap<QString, QString>;

// Every field a property can change, except the title, written as it
// differs from a fresh node; "" when nothing changed.
QString changedFields(const HNode& node)
{
    // Each field is compared against a default-constructed node rather than against hard-coded
    // initial values.
    const HNode fresh;
    QStringList out;
    // Fields are appended in the fixed order below, so expected strings must list them the same
    // way, e.g. "levelMax=10, levelMin=-60, levelsSet".
    auto text = [&](const char* name, const QString& value, const QString& initial) {
        if (value != initial)
            out << QString("%1=%2").arg(name, value);
    };
    auto number = [&](const char* name, int value, int initial) {
        if (value != initial)
            out << QString("%1=%2").arg(name).arg(value);
    };
    text("label", node.label(), fresh.label());
    text("scriptFile", node.scriptFile(), fresh.scriptFile());
    number("module", node.module(), fresh.module());
    number("channel", node.channel(), fresh.channel());
    number("index", node.index(), fresh.index());
    number("nodeID", node.nodeID(), fresh.nodeID());
    number("logicCount", node.logicCount(), fresh.logicCount());
    number("channelCount", node.channelCount(), fresh.channelCount());
    number("virtualIoCount", node.virtualIoCount(), fresh.virtualIoCount());
    number("teleconInputs", node.teleconInputs(), fresh.teleconInputs());
    number("micInputs", node.micInputs(), fresh.micInputs());
    number("roomNumber", node.roomNumber(), fresh.roomNumber());
    number("rcGroupNumber", node.rcGroupNumber(), fresh.rcGroupNumber());
    text("roomCombine", node.roomCombine(), fresh.roomCombine());
    text("levelMax", node.levelMax(), fresh.levelMax());
    text("levelMin", node.levelMin(), fresh.levelMin());
    // All stored ranges are listed without comparison, since a fresh node holds none. Each one
    // appears as "range name=value", where the value is "max,min".
    for (auto it = node.ranges().cbegin(); it != node.ranges().cend(); ++it)
        out << QString("range %1=%2").arg(it.key(), it.value());
    // Label lists are joined with '|' and compared with a null string. An empty list joins to an
    // empty string, which QString treats as equal, so it is not listed.
    text("inputLabels", node.inputLabels().join('|'), QString());
    text("portLabels", node.portLabels().join('|'), QString());
    // The two set-flags carry no value, so each appears by name only when true.
    if (node.countsSet())
        out << "countsSet";
    if (node.levelsSet())
        out << "levelsSet";
    return out.join(", ");
}

// The file as it stands once the program's writes have reached it.
QSettings proxyStore()
{
    // Writes to the proxy store may still be pending, and waiting first makes the returned
    // settings see them.
    UProxySettings::waitForWrites();
    return UProxySettings::store();
}

} // namespace

class TestNode : public QObject
{
    Q_OBJECT

private slots:
    void propertyParser_data();
    void propertyParser();
    void titleRulesSeeTheTitleParsedSoFar();
    void rangeStoreReplacesAndMissesAsNull();
    void meterNumber_data();
    void meterNumber();
    void meterNumberWithoutParent();
    void labelsByIndex_data();
    void labelsByIndex();
    void attributeByKey_data();
    void attributeByKey();
    void flagsAndSelection();
    void indexCountsOnlyWhenGivenAndSortsStably();
    void deviceNameAndChassisWalk();
    void counterpartIsFirstFullMatch();
    void substitutePhoneLabel_data();
    void substitutePhoneLabel();
    void pcProxyAddressFromTheProxyStore();
};

void TestNode::propertyParser_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("changed");

    // none is a null QString, passed where a row has no max or min attribute.
    const QString none;
    QTest::newRow("label") << "" << "label" << "Mic 1" << none << none << "label=Mic 1";
    QTest::newRow("names are case-sensitive") << "" << "Label" << "Mic 1" << none << none << "";
    QTest::newRow("scriptFile") << "Logic" << "scriptFile" << "toggleff.js" << none << none << "scriptFile=toggleff.js";
    QTest::newRow("module") << "" << "module" << "7" << none << none << "module=7";
    QTest::newRow("channel") << "" << "channel" << "12" << none << none << "channel=12";
    // Numbers are parsed as decimal 32-bit ints. Overflow, non-numeric text and hex all give 0,
    // which equals the fresh value and so shows as no change.
    QTest::newRow("number beyond 32 bits is 0") << "" << "channel" << "99999999999" << none << none << "";
    QTest::newRow("non-numeric count is 0") << "" << "index" << "abc" << none << none << "";
    QTest::newRow("hex is not decimal") << "" << "nodeID" << "0x10" << none << none << "";
    QTest::newRow("index") << "" << "index" << "3" << none << none << "index=3";
    QTest::newRow("nodeID") << "" << "nodeID" << "-42" << none << none << "nodeID=-42";

    // actionCount becomes virtualIoCount only when the title starts with one of these two
    // prefixes; on other titles it is dropped.
    QTest::newRow("actionCount on Virtual GPO") << "Virtual GPO 2" << "actionCount" << "4" << none << none
                                                << "virtualIoCount=4, countsSet";
    QTest::newRow("actionCount on Logic Output") << "Logic Output" << "actionCount" << "4" << none << none
                                                 << "virtualIoCount=4, countsSet";
    QTest::newRow("actionCount on Gain") << "Gain" << "actionCount" << "4" << none << none << "";
    QTest::newRow("controlCount on Virtual GPI") << "Virtual GPI" << "controlCount" << "5" << none << none
                                                 << "virtualIoCount=5, countsSet";
    QTest::newRow("controlCount on Logic Input") << "Logic Input 3" << "controlCount" << "5" << none << none
                                                 << "virtualIoCount=5, countsSet";
    // On the title "Logic", controlCount sets logicCount instead, without countsSet; "Logic Gate"
    // gets neither.
    QTest::newRow("controlCount on Logic") << "Logic" << "controlCount" << "6" << none << none << "logicCount=6";
    QTest::newRow("controlCount on Logic Gate") << "Logic Gate" << "controlCount" << "6" << none << none << "";

    QTest::newRow("channelCount on AMM") << "AMM-Gated" << "channelCount" << "8" << none << none
                                         << "channelCount=8, countsSet";
    // On this title only channelCount is taken; a level attribute changes nothing.
    QTest::newRow("level ignored on AMM") << "AMM-Gated" << "level" << "0" << "10" << "-60" << "";
    QTest::newRow("channelCount on Gain") << "Gain" << "channelCount" << "8" << none << none << "";

    // On router and combiner titles, level-type attributes go into the range map as "max,min" and
    // set levelsSet. For example, max 10 and min -60 give "10,-60".
    QTest::newRow("level on a router is a range") << "Conference Room Router" << "level" << "0" << "10" << "-60"
                                                  << "range level=10,-60, levelsSet";
    QTest::newRow("bgmLevel on a combiner") << "General Purpose Room Combiner" << "bgmLevel" << "0" << "0" << "-80"
                                            << "range bgmLevel=0,-80, levelsSet";
    QTest::newRow("roomNumber") << "Standard Room Combiner" << "roomNumber" << "3" << none << none << "roomNumber=3";
    QTest::newRow("rcGroupNumber") << "General Purpose Room Combiner" << "rcGroupNumber" << "2" << none << none
                                   << "rcGroupNumber=2";
    QTest::newRow("teleconInputs on a router") << "Conference Room Router" << "teleconInputs" << "2" << none << none
                                               << "teleconInputs=2";
    // teleconInputs is taken on the router title only.
    QTest::newRow("teleconInputs on a combiner") << "General Purpose Room Combiner" << "teleconInputs" << "2" << none
                                                 << none << "";
    QTest::newRow("micInputs on a router") << "Conference Room Router" << "micInputs" << "4" << none << none
                                           << "micInputs=4";
    QTest::newRow("roomCombine on a router") << "Conference Room Router" << "roomCombine" << "{3|5}" << none << none
                                             << "roomCombine={3|5}";
    QTest::newRow("masterVolume on a router") << "Conference Room Router" << "masterVolume" << "0" << "12" << "-80"
                                              << "range masterVolume=12,-80, levelsSet";
    // masterVolume is a range on the router but is ignored on this combiner title. The next row
    // shows that low is ignored on the router.
    QTest::newRow("masterVolume on a combiner") << "Standard Room Combiner" << "masterVolume" << "0" << "12" << "-80"
                                                << "";
    QTest::newRow("low on a router is ignored") << "Conference Room Router" << "low" << "0" << "12" << "-12" << "";

    // On a plain block, level fills levelMax and levelMin instead of the range map, and a missing
    // min leaves levelMin unchanged.
    QTest::newRow("level on a block") << "Gain" << "level" << "0" << "10" << "-60"
                                      << "levelMax=10, levelMin=-60, levelsSet";
    QTest::newRow("level without min") << "Gain" << "level" << "0" << "10" << none << "levelMax=10, levelsSet";
    // low and high still go to the range map on this block title.
    QTest::newRow("low on a block") << "Tone EQ" << "low" << "0" << "12" << "-12" << "range low=12,-12, levelsSet";
    QTest::newRow("high on a block") << "Tone EQ" << "high" << "0" << "15" << "-15"
                                     << "range high=15,-15, levelsSet";
    // level2 is read only on the USB input title; on Gain it is ignored.
    QTest::newRow("level2 on USB") << "USB In" << "level2" << "0" << "6" << "-40"
                                   << "levelMax=6, levelMin=-40, levelsSet";
    QTest::newRow("level2 on Gain") << "Gain" << "level2" << "0" << "6" << "-40" << "";
    // outName is read into portLabels on USB In but not on USB Out.
    QTest::newRow("outName on USB In") << "USB In" << "outName1" << "PC Left" << none << none << "portLabels=PC Left";
    QTest::newRow("outName on USB Out") << "USB Out" << "outName1" << "PC Left" << none << none << "";
    // On USB Out label1 goes into portLabels, while label10 is not accepted and label1 on USB In
    // is ignored.
    QTest::newRow("label1 on USB Out") << "USB Out" << "label1" << "Ch A" << none << none << "portLabels=Ch A";
    QTest::newRow("label10 on USB Out") << "USB Out" << "label10" << "Ch J" << none << none << "";
    QTest::newRow("label1 on USB In") << "USB In" << "label1" << "Ch A" << none << none << "";

    // inputLabel is accepted on blocks, on the gated mixer and on the router alike.
    QTest::newRow("inputLabel on a block") << "Gain" << "inputLabel1" << "Mic" << none << none << "inputLabels=Mic";
    QTest::newRow("inputLabel on AMM") << "AMM-Gated" << "inputLabel2" << "Lectern" << none << none
                                       << "inputLabels=Lectern";
    QTest::newRow("inputLabel on a router") << "Conference Room Router" << "inputLabel1" << "Table" << none << none
                                            << "inputLabels=Table";
}

void TestNode::propertyParser()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, max);
    QFETCH(QString, min);
    QFETCH(QString, changed);

    HNode node;
    // The title is parsed first because later rules depend on it. An empty title is not parsed, so
    // the node keeps its default.
    if (!title.isEmpty())
        parseProperty(node, "title", title);
    QCOMPARE(node.title(), title);
    // max and min only matter for range-type names; other rows pass null strings.
    parseProperty(node, name, value, max, min);
    QCOMPARE(changedFields(node), changed);
}

void TestNode::titleRulesSeeTheTitleParsedSoFar()
{
    HNode node;
    // controlCount before any title finds no matching title rule and is lost. Input labels do not
    // depend on the title, so both are kept in order.
    parseProperty(node, "controlCount", "5");
    parseProperty(node, "inputLabel1", "First");
    parseProperty(node, "title", "Virtual GPI 1");
    parseProperty(node, "inputLabel2", "Second");
    QCOMPARE(node.title(), QString("Virtual GPI 1"));
    QCOMPARE(node.virtualIoCount(), 0);
    QVERIFY(!node.countsSet());
    QCOMPARE(node.inputLabels(), QStringList({ "First", "Second" }));

    // Parsing the same count again after the title applies it.
    parseProperty(node, "controlCount", "5");
    QCOMPARE(node.virtualIoCount(), 5);
    QVERIFY(node.countsSet());
}

void TestNode::rangeStoreReplacesAndMissesAsNull()
{
    HNode node;
    // storeProperty reads the max and min attributes, and a second store under the same name
    // replaces the first rather than adding a range.
    node.storeProperty("low", xmlAttributes({ { "max", "10" }, { "min", "-60" } }));
    node.storeProperty("low", xmlAttributes({ { "max", "6" }, { "min", "-6" } }));
    QCOMPARE(node.lookupValue("low"), QString("6,-6"));
    QCOMPARE(node.ranges().size(), 1);
    // Unknown names and names in a different case return a null string, not an empty one.
    QVERIFY(node.lookupValue("mid").isNull());
    QVERIFY(node.lookupValue("Low").isNull());
}

void TestNode::meterNumber_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("io");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<int>("slot");

    // For this device title, inputs map in groups of four: 1-4 to slot 3, 5-8 to slot 4 and 9-12
    // to slot 5. Input 13 falls outside every group and returns its own number. Outputs follow the
    // same scheme starting from slot 1.
    QTest::newRow("VO-6190 Input 1") << "VO-6190" << "Input 1" << -1 << 3;
    QTest::newRow("VO-6190 Input 4") << "VO-6190" << "Input 4" << -1 << 3;
    QTest::newRow("VO-6190 Input 5") << "VO-6190" << "Input 5" << -1 << 4;
    QTest::newRow("VO-6190 Input 8") << "VO-6190" << "Input 8" << -1 << 4;
    QTest::newRow("VO-6190 Input 9") << "VO-6190" << "Input 9" << -1 << 5;
    QTest::newRow("VO-6190 Input 12") << "VO-6190" << "Input 12" << -1 << 5;
    QTest::newRow("VO-6190 Input 13") << "VO-6190" << "Input 13" << -1 << 13;
    QTest::newRow("VO-6190 Output 4") << "VO-6190" << "Output 4" << -1 << 1;
    QTest::newRow("VO-6190 Output 5") << "VO-6190" << "Output 5" << -1 << 2;
    QTest::newRow("VO-6190 Output 9") << "VO-6190" << "Output 9" << -1 << 9;
    // Other I/O kinds each map to one slot whatever their number, and a title with no number still
    // gets a slot here.
    QTest::newRow("VO-6190 Tessbus") << "VO-6190" << "Tessbus 1" << -1 << 6;
    QTest::newRow("VO-6190 Dante") << "VO-6190" << "Dante 3" << -1 << 7;
    QTest::newRow("VO-6190 VoIP") << "VO-6190" << "VoIP 1" << -1 << 9;
    QTest::newRow("VO-6190 USB") << "VO-6190" << "USB 2" << -1 << 10;
    QTest::newRow("VO-6190 PSTN, one piece") << "VO-6190" << "PSTN" << -1 << 11;
    // A device title with an extra suffix takes the rules of its base title.
    QTest::newRow("VO-6190C is a VO-6190") << "VO-6190C" << "Input 5" << -1 << 4;
    QTest::newRow("LUM-530AD Input 6") << "LUM-530AD" << "Input 6" << -1 << 3;
    // Where a number falls in no range, the number itself is returned. On this device a title with
    // no number gives -1.
    QTest::newRow("LUM-530AD Input 9, no range") << "LUM-530AD" << "Input 9" << -1 << 9;
    QTest::newRow("LUM-530AD Input, one piece") << "LUM-530AD" << "Input" << -1 << -1;
    QTest::newRow("LUM-530AD Output 5") << "LUM-530AD" << "Output 5" << -1 << 4;
    QTest::newRow("LUM-530A Mirabus") << "LUM-530A" << "Mirabus 1" << -1 << 5;
    QTest::newRow("LUM-530 Input 4") << "LUM-530" << "Input 4" << -1 << 1;
    QTest::newRow("LUM-530 Dante") << "LUM-530" << "Dante 2" << -1 << 6;
    // Two blanks between the kind and the number give 0.
    QTest::newRow("LUM-530 double blank") << "LUM-530" << "Input  6" << -1 << 0;
    QTest::newRow("LUM-3570A Input 12") << "LUM-3570A" << "Input 12" << -1 << 4;
    QTest::newRow("LUM-3570 Input 9") << "LUM-3570" << "Input 9" << -1 << 4;
    QTest::newRow("LUM-3570 Output 5, no range") << "LUM-3570" << "Output 5" << -1 << 5;
    QTest::newRow("LUM-3570AD Tessbus") << "LUM-3570AD" << "Tessbus 2" << -1 << 5;
    QTest::newRow("LUM-2960 Output 12") << "LUM-2960" << "Output 12" << -1 << 4;
    QTest::newRow("LUM-2960 Output 5") << "LUM-2960" << "Output 5" << -1 << 3;
    QTest::newRow("LUM-2960 Input 5, no range") << "LUM-2960" << "Input 5" << -1 << 5;
    QTest::newRow("LUM-7300 Input 13") << "LUM-7300" << "Input 13" << -1 << 4;
    QTest::newRow("LUM-7300 Input 16") << "LUM-7300" << "Input 16" << -1 << 4;
    // A kind with no rule on this device returns the number from the title.
    QTest::newRow("LUM-7300 Output 1, no kind") << "LUM-7300" << "Output 1" << -1 << 1;
    QTest::newRow("VO-770C Input 4") << "VO-770C" << "Input 4" << -1 << 3;
    QTest::newRow("VO-770C Input 5, no range") << "VO-770C" << "Input 5" << -1 << 5;
    QTest::newRow("VO-770C PSTN") << "VO-770C" << "PSTN 1" << -1 << 11;
    QTest::newRow("VO-53AEC Dante") << "VO-53AEC" << "Dante 1" << -1 << 7;
    QTest::newRow("VO-53AEC Input, no kind") << "VO-53AEC" << "Input 3" << -1 << 3;
    // On these device titles the slot comes from the port index rather than the title. For
    // example, port 3 gives 1, port 8 gives 9, and no port (-1) gives 0.
    QTest::newRow("TQ channel from port") << "TQ3700N" << "Analog In 1" << 3 << 1;
    QTest::newRow("TQ port beyond 8") << "TQ3700N" << "Digital In 1" << 8 << 9;
    QTest::newRow("TQ output") << "TQ6150N" << "Output 1" << 0 << 2;
    QTest::newRow("TQ without port") << "TQ3700N" << "Analog In 2" << -1 << 0;
    QTest::newRow("GW output") << "GW391D" << "Output 3" << 7 << 2;
    QTest::newRow("GWX input") << "GWX5307D" << "Analog In 1" << 0 << 1;
    QTest::newRow("GW Out") << "GW-281D" << "Analog Out 1" << 2 << 2;
    QTest::newRow("GW other kind") << "GW-281D" << "Sense 1" << 4 << 5;
    // On an unknown device title, the number in the title is used and the port index is ignored.
    QTest::newRow("unknown device") << "Mystery" << "Input 6" << 2 << 6;
}

void TestNode::meterNumber()
{
    QFETCH(QString, device);
    QFETCH(QString, io);
    QFETCH(int, portIndex);
    QFETCH(int, slot);

    // The chassis title selects the rules, so the node must sit under a chassis inside a root.
    HRoot root;
    auto* chassis = new HChassis;
    chassis->setTitle(device);
    root.addChild(chassis);
    auto* node = new HNode;
    node->setTitle(io);
    node->setPortIndex(portIndex);
    chassis->addChild(node);
    QCOMPARE(node->getMeterNumber(), slot);
}

void TestNode::meterNumberWithoutParent()
{
    HNode node;
    node.setTitle("Input 1");
    // Without a parent there is no device title to consult, so the result is -1.
    QCOMPARE(node.getMeterNumber(), -1);
}

void TestNode::labelsByIndex_data()
{
    QTest::addColumn<bool>("port");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    // Out-of-range input indexes give an empty string, while out-of-range port indexes give
    // "noPortLabel". Both ends, -1 and n, are checked.
    QTest::newRow("input -1") << false << -1 << "";
    QTest::newRow("input 0") << false << 0 << "Mic";
    QTest::newRow("input n-1") << false << 2 << "Lectern";
    QTest::newRow("input n") << false << 3 << "";
    QTest::newRow("port -1") << true << -1 << "noPortLabel";
    QTest::newRow("port 0") << true << 0 << "Ch A";
    QTest::newRow("port n-1") << true << 1 << "Ch B";
    QTest::newRow("port n") << true << 2 << "noPortLabel";
}

void TestNode::labelsByIndex()
{
    QFETCH(bool, port);
    QFETCH(int, index);
    QFETCH(QString, expected);

    HNode node;
    // The title must be USB Out for label1 and label2 to be taken as port labels.
    parseProperty(node, "title", "USB Out");
    for (const QString& label : QStringList({ "Mic", "Wireless", "Lectern" }))
        parseProperty(node, "inputLabel" + label, label);
    parseProperty(node, "label1", "Ch A");
    parseProperty(node, "label2", "Ch B");
    QCOMPARE(port ? node.getPortLabel(index) : node.getLabel(index), expected);
}

void TestNode::attributeByKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The test never sets the category, so that value comes from HChassis itself.
    QTest::newRow("category") << "category" << "Chassis";
    QTest::newRow("id") << "id" << "17";
    QTest::newRow("label") << "label" << "Stage rack";
    QTest::newRow("title") << "title" << "LUM-530";
    QTest::newRow("typenum") << "typenum" << "2";
    // Keys are case-sensitive, and an unknown key gives an empty string.
    QTest::newRow("keys are case-sensitive") << "Label" << "";
    QTest::newRow("unknown key") << "name" << "";
}

void TestNode::attributeByKey()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);

    HChassis chassis;
    chassis.setId("17");
    chassis.setLabel("Stage rack");
    chassis.setTitle("LUM-530");
    chassis.setTypenum("2");
    QCOMPARE(chassis.getAttribute(key), expected);
}

// A node the design gave no index sorts before every indexed one; nodes of
// one index keep their order.
void TestNode::indexCountsOnlyWhenGivenAndSortsStably()
{
    HNode a, b, c, d;
    QVERIFY(!a.hasIndex());
    // hasIndex turns on whenever index is parsed, even for 0, so an index of 0 that was given
    // differs from no index.
    parseProperty(a, "index", "0");
    QVERIFY(a.hasIndex());
    parseProperty(b, "index", "2");
    parseProperty(d, "index", "0");
    // c has no index and the list holds a null entry. The expected order puts c and the null
    // first, then a and d (both 0) in input order, then b.
    QList<HNode*> nodes { &b, &a, &c, nullptr, &d };
    HNode parent;
    parent.sortNodes(&nodes);
    QCOMPARE(nodes, (QList<HNode*> { &c, nullptr, &a, &d, &b }));
    // A null list must be accepted without effect.
    parent.sortNodes(nullptr);
}

void TestNode::flagsAndSelection()
{
    HRoot root;
    auto* parent = new HNode;
    root.addChild(parent);
    HNode orphan;

    // A fresh node carries only RemovableFlag.
    QCOMPARE(orphan.flags(), quint32(HNode::RemovableFlag));
    orphan.setFlags(HNode::DeviceFlag | HNode::MainDeviceFlag);
    // testFlags is true only when every bit in the mask is set.
    QVERIFY(orphan.testFlags(HNode::DeviceFlag | HNode::MainDeviceFlag));
    QVERIFY(!orphan.testFlags(HNode::DeviceFlag | HNode::SelectedFlag));
    // clearFlags removes just the listed bits, leaving DeviceFlag.
    orphan.clearFlags(HNode::MainDeviceFlag | HNode::RemovableFlag);
    QCOMPARE(orphan.flags(), quint32(HNode::DeviceFlag));

    // Selecting a node that has no parent is ignored and leaves its flags as they were.
    orphan.setSelected(true);
    QVERIFY(!orphan.isSelected());
    QCOMPARE(orphan.flags(), quint32(HNode::DeviceFlag));

    // Selecting a child sets ChildSelectedFlag on the root. Deselecting does not clear that flag;
    // only clearChildSelected does.
    parent->setSelected(true);
    QVERIFY(parent->isSelected());
    QVERIFY(root.testFlags(HNode::ChildSelectedFlag));
    parent->setSelected(false);
    QVERIFY(!parent->isSelected());
    QVERIFY(root.testFlags(HNode::ChildSelectedFlag));
    root.clearChildSelected();
    QVERIFY(!root.testFlags(HNode::ChildSelectedFlag));
}

void TestNode::deviceNameAndChassisWalk()
{
    HRoot root;
    root.setLabel("Design");
    auto* chassis = new HChassis;
    chassis->setLabel("Stage rack");
    root.addChild(chassis);
    // block sits two levels below the chassis, so every lookup must walk past the card.
    auto* card = new HComposite;
    chassis->addChild(card);
    auto* block = new HNode;
    card->addChild(block);
    auto* group = new HNode;
    group->setLabel("Group 1");
    root.addChild(group);

    QCOMPARE(block->getDeviceName(), QString("Stage rack"));
    QCOMPARE(block->findChassis(), chassis);
    QCOMPARE(block->findChassisNode(), chassis);
    QCOMPARE(chassis->findChassis(), chassis);

    QCOMPARE(group->getDeviceName(), QString("???"));
    QTest::ignoreMessage(QtWarningMsg, "No chassis found in a parent search from Design");
    QVERIFY(!group->findChassis());
    QTest::ignoreMessage(QtWarningMsg, "No chassis node found in a parent search from Design");
    QVERIFY(!group->findChassisNode());

    // The device name follows the device bit, which any node may carry.
    card->setLabel("Expander");
    // Once the card carries DeviceFlag it is the nearest device, so its label replaces the chassis
    // label.
    card->setFlags(HNode::DeviceFlag);
    QCOMPARE(block->getDeviceName(), QString("Expander"));
}

void TestNode::counterpartIsFirstFullMatch()
{
    auto block = [](const QString& title, int nodeID, const QString& typenum, int index) {
        auto* node = new CategoryNode("Blocks");
        node->setTitle(title);
        node->setNodeID(nodeID);
        node->setTypenum(typenum);
        node->setIndex(index);
        return node;
    };

    HRoot other;
    auto* chassis = new HChassis;
    other.addChild(chassis);
    // Each of these first four decoys differs from the probe in exactly one of title, nodeID,
    // typenum or index.
    chassis->addChild(block("Gain", 9, "1", 2));
    chassis->addChild(block("Mute", 5, "1", 2));
    chassis->addChild(block("Gain", 5, "2", 2));
    chassis->addChild(block("Gain", 5, "1", 3));
    HNode* first = block("Gain", 5, "1", 2);
    chassis->addChild(first);
    // A second full match follows first, and the search must return the earlier one.
    chassis->addChild(block("Gain", 5, "1", 2));
    other.addChild(new CategoryNode("Groups"));

    std::unique_ptr<HNode> node(block("Gain", 5, "1", 2));
    QCOMPARE(node->findCounterpart(&other), first);
    QVERIFY(!node->findCounterpart(nullptr));
    node->setIndex(4);
    // Changing only the index removes every match, so index is part of what must match.
    QVERIFY(!node->findCounterpart(&other));
}

void TestNode::substitutePhoneLabel_data()
{
    QTest::addColumn<bool>("prefixMode");
    QTest::addColumn<Labels>("labels");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("substituted");
    QTest::addColumn<QString>("expected");

    // With no labels nothing is replaced, and the call returns false.
    QTest::newRow("no labels") << false << Labels() << "Phone3 Line" << false << "Phone3 Line";
    QTest::newRow("phone label") << false << Labels({ { "Phone3", "Lobby" } }) << "Call Phone3 now" << true
                                 << "Call Lobby now";
    // Labels is a QMap ordered by key, so Phone1 is tried first, and only one substitution is made
    // per call.
    QTest::newRow("first match only") << false << Labels({ { "Phone1", "A" }, { "Phone2", "B" } }) << "Phone1 Phone2"
                                      << true << "A Phone2";
    QTest::newRow("Phone9 is no phone") << false << Labels({ { "Phone9", "X" } }) << "Phone9" << false << "Phone9";
    // An empty replacement counts as no substitution.
    QTest::newRow("empty label") << false << Labels({ { "Phone2", "" } }) << "Phone2" << false << "Phone2";
    // In prefix mode the key is a caption matched at the start of the text and replaced, keeping
    // the rest.
    QTest::newRow("prefix label") << true << Labels({ { "Room A", "Hall" } }) << "Room A 1" << true << "Hall 1";
    QTest::newRow("caption without blank") << true << Labels({ { "Single", "Solo" } }) << "Single" << true << "Solo";
    QTest::newRow("blank at the start") << true << Labels({ { "", "X" }, { " Lead", "Y" } }) << " Lead" << true << "Y";
    // Captions are matched literally, so brackets and plus signs need no escaping, and text that
    // looks like a pattern does not match a plain caption.
    QTest::newRow("pattern characters are literal") << true << Labels({ { "Mix (1+2)", "Bus" } }) << "Mix (1+2) 3"
                                                    << true << "Bus 3";
    QTest::newRow("unbalanced bracket") << true << Labels({ { "Mix", "Bus" } }) << "Mix (1 3" << false << "Mix (1 3";
    QTest::newRow("wildcard caption") << true << Labels({ { "Room", "Hall" } }) << ".* x" << false << ".* x";
    // Prefix mode does not look at phone labels.
    QTest::newRow("prefix mode ignores phones") << true << Labels() << "Phone3 Line" << false << "Phone3 Line";
}

void TestNode::substitutePhoneLabel()
{
    QFETCH(bool, prefixMode);
    QFETCH(Labels, labels);
    QFETCH(QString, text);
    QFETCH(bool, substituted);
    QFETCH(QString, expected);

    HNode node;
    // Each row fills either the prefix table or the phone table, depending on the mode.
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        if (prefixMode)
            node.setPrefixLabel(it.key(), it.value());
        else
            node.setPhoneLabel(it.key(), it.value());
    }
    // The call edits text in place and reports whether it changed it.
    QCOMPARE(node.substitutePhoneLabel(text, prefixMode), substituted);
    QCOMPARE(text, expected);
}

void TestNode::pcProxyAddressFromTheProxyStore()
{
    // The store is cleared first so no earlier value takes precedence.
    proxyStore().clear();
    // A value written under a different organization and application must not be read.
    QSettings("com.TarvikDarezodeviv", "SonmaraRemote").setValue("gwxIp", "10.0.0.9");
    HNode node;
    // While the store has no gwxIp, the node's own address is returned.
    node.setPcProxyIp("192.168.5.20");
    QCOMPARE(node.getPcProxyIp(), QString("192.168.5.20"));

    // Once the store holds gwxIp, that value takes precedence over the node's own address.
    proxyStore().setValue("gwxIp", "192.168.5.77");
    QCOMPARE(node.getPcProxyIp(), QString("192.168.5.77"));
    // The store is cleared again so later tests start from an empty store.
    proxyStore().clear();
}

SRA_TEST_MAIN(TestNode)
#include "tst_node.moc"
