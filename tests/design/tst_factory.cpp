/*
 * Checks how HNodeFactory turns a type name and a card string into a node, and how parameter sets
 * and panel lists finish parsing, choose a parent, find their counterpart in another tree and
 * collect panel targets. Each data-driven slot pairs a _data table with a slot that fetches one
 * row, builds the node and compares the result. Nodes made outside a tree are held by
 * std::unique_ptr or live on the stack. Nodes passed to addChild are never deleted by the test
 * itself.
 */
#include "HAudioIO.h"
#include "HChassis.h"
#include "HNodeFactory.h"
#include "HParameterSet.h"
#include "HParameterSetList.h"
#include "HRCGroup.h"
#include "HRoot.h"
#include "TestEnvironment.h"

#include <memory>

class TestFactory : public QObject
{
    Q_OBJECT

private slots:
    void createByTypeName_data();
    void createByTypeName();
    void ioCardsTakeTheirCardType();
    void parameterSetCompletion_data();
    void parameterSetCompletion();
    void setsHangUnderTheMainDevice();
    void counterpart_data();
    void counterpart();
    void panelListTargets();
};

void TestFactory::createByTypeName_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("className"); // empty: no node
    QTest::addColumn<int>("direction");     // of an I/O card, -1 otherwise

    // An empty type name would give the row no readable tag, so it is tagged "empty". The
    // direction defaults to -1 so that rows for nodes that are not I/O cards can leave it out.
    auto row = [](const char* typeName, const char* className, int direction = -1) {
        QTest::newRow(*typeName ? typeName : "empty") << QString(typeName) << QString(className) << direction;
    };
    // An empty type name must yield no node at all, not a fallback block.
    row("", "");
    for (const char* processor : { "LUM", "TamsellLum", "Skerrow", "Vo6190", "Vo53AEC", "Vo770c" })
        row(processor, "HChassis");
    row("Zel", "HChassis");
    row("Input", "HAudioIO", 1);
    row("Output", "HAudioIO", 2);
    // The bus kinds report direction 3, so their classes must pass the qobject_cast to HAudioIO
    // below; otherwise the direction would read as -1.
    row("MirabusTx", "HMirabus", 3);
    row("Tessbus", "HMirabus", 3);
    row("PstnRx", "HAudioIO", 1);
    row("VoipRx", "HAudioIO", 1);
    row("UsbRx", "HAudioIO", 1);
    row("PstnTx", "HAudioIO", 2);
    row("VoipTx", "HAudioIO", 2);
    row("UsbTx", "HAudioIO", 2);
    row("DanteRx", "HDante", 1);
    row("DanteTx", "HDante", 2);
    // These known names are skipped: create returns null for them instead of falling back to a
    // block.
    for (const char* skipped : { "Pondlet", "Serialin", "Serialout", "GPO", "GPI", "DeviceNode" })
        row(skipped, "");
    row("Group", "HGroup");
    row("RCGroup", "HRCGroup");
    row("RCRoom", "HRCRoom");
    row("ParameterSet", "HParameterSet");
    row("PanelList", "HParameterSetList");
    // Names match exactly: anything else is a block.
    row("lum", "HBlock");
    row("SerialIn", "HBlock");
    row("Gain", "HBlock");
    row("Input ", "HBlock");
    row("Parametric EQ", "HBlock");
}

void TestFactory::createByTypeName()
{
    QFETCH(QString, typeName);
    QFETCH(QString, className);
    QFETCH(int, direction);

    // Every row passes the same card string, so only the type name picks the class.
    std::unique_ptr<HNode> node(HNodeFactory().create(typeName, "AIN4"));
    if (className.isEmpty()) {
        QVERIFY(!node);
        return;
    }
    QVERIFY(node);
    QCOMPARE(QString(node->metaObject()->className()), className);
    auto* card = qobject_cast<HAudioIO*>(node.get());
    // Nodes that are not HAudioIO map to -1, which matches the column default.
    QCOMPARE(card ? card->direction() : -1, direction);
}

void TestFactory::ioCardsTakeTheirCardType()
{
    HNodeFactory factory;
    // The module type is taken from the card string. For the first card only the part before the
    // hyphen is expected; the second string has no hyphen and is kept whole.
    std::unique_ptr<HNode> voip(factory.create("VoipRx", "VOIP-2CH"));
    QCOMPARE(qobject_cast<HAudioIO*>(voip.get())->moduleType(), QString("VOIP"));
    std::unique_ptr<HNode> dante(factory.create("DanteTx", "DANTE64"));
    QCOMPARE(qobject_cast<HAudioIO*>(dante.get())->moduleType(), QString("DANTE64"));

    // Chassis types get a platform string even with a null card string, and the array and the
    // processor get different ones.
    std::unique_ptr<HNode> array(factory.create("Zel", QString()));
    QCOMPARE(array->getPlatform(), QString("LDQ57V"));
    std::unique_ptr<HNode> processor(factory.create("Vo770c", QString()));
    QCOMPARE(processor->getPlatform(), QString("LUM"));
}

void TestFactory::parameterSetCompletion_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("completed");

    QTest::newRow("set: dots and blanks go") << false << "Set 1.2" << "Set12";
    QTest::newRow("set: plain title kept") << false << "Presets" << "Presets";
    QTest::newRow("panel list: as a set") << true << "Panel list 2.0" << "Panellist20";
}

void TestFactory::parameterSetCompletion()
{
    QFETCH(bool, list);
    QFETCH(QString, title);
    QFETCH(QString, completed);

    // The static_cast gives both branches of the conditional a common HNode pointer type.
    std::unique_ptr<HNode> node(list ? static_cast<HNode*>(new HParameterSetList) : new HParameterSet);
    node->setTitle(title);
    // The typenum set here before parsing is expected to be overwritten with "0" by completeParse.
    node->setTypenum("7");
    QVERIFY(node->completeParse());
    // Dots and blanks are removed from the title, so "Set 1.2" becomes "Set12".
    QCOMPARE(node->title(), completed);
    QCOMPARE(node->typenum(), QString("0"));
    QCOMPARE(node->getPlatform(), QString("Sonmara"));

    // clearList must reset the string to null, not merely empty; isNull tells the two apart.
    QString text = "stale";
    node->clearList(text);
    QVERIFY(text.isNull());
}

void TestFactory::setsHangUnderTheMainDevice()
{
    HChassis main;
    HChassis current;
    HParameterSet set;
    HParameterSetList list;
    HRCGroup roomCombinerGroup;
    // selectParent ignores the current device and returns the main one for sets, lists and room
    // combiner groups alike.
    QCOMPARE(set.selectParent(&main, &current), &main);
    QCOMPARE(list.selectParent(&main, &current), &main);
    QCOMPARE(roomCombinerGroup.selectParent(&main, &current), &main);
    QCOMPARE(set.getCategory(), QString("ParameterSets"));
    QCOMPARE(list.getCategory(), QString("ParameterSetLists"));
}

void TestFactory::counterpart_data()
{
    QTest::addColumn<int>("nodeID");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected"); // label of the counterpart, empty for none

    // The other tree: (title, id, label) = (Set1, 5, A), (Set1, 0, B),
    // (Set1, 5, C), (Other, 6, B).
    QTest::newRow("id: the last with the same title and id") << 5 << "X" << "C";
    // Only (Other, 6, B) has id 6, and its title differs, so nothing matches even though the label
    // B does.
    QTest::newRow("id: the label does not count") << 6 << "B" << "";
    // Id 0 counts as no id, so the search falls back to the label and finds a row labelled B.
    QTest::newRow("no id: the first with the same label") << 0 << "B" << "B";
    QTest::newRow("no id: label of another title") << -1 << "Z" << "";
}

void TestFactory::counterpart()
{
    QFETCH(int, nodeID);
    QFETCH(QString, label);
    QFETCH(QString, expected);

    HRoot other;
    auto* device = new HChassis;
    other.addChild(device);
    auto add = [&](const QString& title, int id, const QString& setLabel) {
        // Each entry is added twice, once as a set and once as a panel list, so a match of the
        // wrong kind would show up in the category check.
        for (bool list : { false, true }) {
            HNode* node = list ? static_cast<HNode*>(new HParameterSetList) : new HParameterSet;
            node->setTitle(title);
            node->setNodeID(id);
            node->setLabel(setLabel);
            device->addChild(node);
        }
    };
    add("Set1", 5, "A");
    add("Set1", 0, "B");
    add("Set1", 5, "C");
    add("Other", 6, "B");

    for (bool list : { false, true }) {
        std::unique_ptr<HNode> node(list ? static_cast<HNode*>(new HParameterSetList) : new HParameterSet);
        node->setTitle("Set1");
        node->setNodeID(nodeID);
        node->setLabel(label);
        // Each row runs once per kind. The tree holds both kinds, so a correct match must come
        // from the same category.
        HNode* found = node->findCounterpart(&other);
        QCOMPARE(found ? found->label() : QString(), expected);
        // A set never matches a panel list, nor the other way round.
        if (found)
            QCOMPARE(found->getCategory(), node->getCategory());
        // A null tree yields no counterpart.
        QVERIFY(!node->findCounterpart(nullptr));
    }
}

void TestFactory::panelListTargets()
{
    HChassis main;
    auto set = [&](const QString& id, const QString& label) {
        auto* node = new HParameterSet;
        node->setId(id);
        node->setLabel(label);
        main.addChild(node);
    };
    set("7", "Evening");
    set("70", "Not this one");
    set("7", "Late evening");
    auto* list = new HParameterSetList;
    main.addChild(list);

    // "x" is not a number and is recorded as id 0; ids are kept in call order.
    for (const char* target : { "3", "x", "7" })
        list->buildParameterSetItems(target);
    QCOMPARE(list->panelIds(), QList<int>({ 3, 0, 7 }));
    // Names come from sets whose id matches a target exactly: "70" is not "7", and both sets with
    // id "7" are listed in child order.
    QCOMPARE(list->panelNames(), QStringList({ "Evening", "Late evening" }));

    QStringList names;
    QList<int> ids;
    // takeLists fills both out-parameters with the list's names and ids and returns true here.
    QVERIFY(list->takeLists(names, ids));
    QCOMPARE(names, list->panelNames());
    QCOMPARE(ids, list->panelIds());
    // A copy: the list keeps its own.
    QCOMPARE(list->panelIds().size(), 3);

    HParameterSetList orphan;
    // With no parent there are no sets to look up, so the id is still recorded but no name is
    // added.
    orphan.buildParameterSetItems("7");
    QCOMPARE(orphan.panelIds(), QList<int>({ 7 }));
    QVERIFY(orphan.panelNames().isEmpty());
}

SRA_TEST_MAIN(TestFactory)
#include "tst_factory.moc"
