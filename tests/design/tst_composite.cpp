/*
 * Tests the tree behavior shared by composite nodes: searching and collecting, indexing and moving
 * children, adoption and removal, protocol hand-down, the three pruning passes, selection through
 * children and freeing on destruction. Tree owns an HRoot and builds every node through add. add
 * sets the label, stores the node by label and connects its destroyed signal to per-label counters
 * and a destruction-order list. Labels must therefore be unique within a tree, and after
 * deleteRoot a test can check that each node it built was freed exactly once. Two small subclasses
 * log room-combine updates and plant null child entries.
 */
#include "CategoryNode.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HRoot.h"
#include "TestEnvironment.h"

#include <memory>

namespace {

// Remembers which device and group every room-combine update named.
class RecordingNode : public CategoryNode
{
public:
    RecordingNode()
        : CategoryNode("Blocks")
    {
    }
    // Logs "label:group", or "null:group" when no device is given, instead of doing any update.
    void updateRCGroupInfo(HChassis* device, const QString& groupId) override
    {
        calls << QString("%1:%2").arg(device ? device->label() : "null", groupId);
    }
    QStringList calls;
};

// A composite whose list a test can give a null entry.
class NullableComposite : public HComposite
{
public:
    // Appends to the child list directly, skipping addChild, so a null entry can sit between real
    // children.
    void appendNull() { m_children.append(nullptr); }
};

// A hand-built design tree that counts, per label, how often each of its
// nodes was destroyed.
class Tree : public QObject
{
public:
    Tree()
        : m_root(new HRoot)
    {
        m_root->setLabel("root");
        watch(m_root.get());
    }
    // The tree goes first, while the counts it reports to still exist.
    ~Tree() override { m_root.reset(); }

    HRoot* root() const { return m_root.get(); }
    void deleteRoot() { m_root.reset(); }

    // The label must be set before watch, which copies it into the destroyed handler. A repeated
    // label would overwrite the earlier node in the lookup.
    template<typename T>
    T* add(HComposite* parent, T* node, const QString& label)
    {
        node->setLabel(label);
        watch(node);
        parent->addChild(node);
        m_nodes.insert(label, node);
        return node;
    }
    // Nodes the design file names are protected from pruning.
    HChassis* device(HComposite* parent, const QString& label)
    {
        auto* chassis = add(parent, new HChassis, label);
        chassis->clearFlags(HNode::RemovableFlag);
        return chassis;
    }
    HComposite* composite(HComposite* parent, const QString& label) { return add(parent, new HComposite, label); }
    HNode* leaf(HComposite* parent, const QString& label, const QString& category = "Blocks")
    {
        HNode* node = add(parent, new CategoryNode(category), label);
        node->clearFlags(HNode::RemovableFlag);
        return node;
    }
    // Keeps the flags a new category node starts with; the prune tests expect such nodes to be
    // removable.
    HNode* removableLeaf(HComposite* parent, const QString& label)
    {
        return add(parent, new CategoryNode("Groups"), label);
    }
    // An unknown label gives nullptr, which rows expecting no result compare against.
    HNode* node(const QString& label) const { return m_nodes.value(label); }

    int destroyedCount(const QString& label) const { return m_destroyed.value(label); }
    QStringList destroyedLabels() const { return m_destroyedOrder; }
    // True only if each watched label was destroyed once and the order list holds no extra
    // destructions.
    bool everyNodeDestroyedOnce() const
    {
        for (const QString& label : m_watched) {
            if (m_destroyed.value(label) != 1)
                return false;
        }
        return m_destroyedOrder.size() == m_watched.size();
    }

private:
    void watch(HNode* node)
    {
        const QString label = node->label();
        m_watched << label;
        // The label is captured by value because the node is being destroyed when the handler
        // runs. This Tree is the context object, so the connection ends with it.
        connect(node, &QObject::destroyed, this, [this, label] {
            ++m_destroyed[label];
            m_destroyedOrder << label;
        });
    }

    std::unique_ptr<HRoot> m_root;
    QHash<QString, HNode*> m_nodes;
    QStringList m_watched;
    QHash<QString, int> m_destroyed;
    QStringList m_destroyedOrder;
};

QStringList childLabels(const HNode* node)
{
    QStringList labels;
    // child returns null past the end and for a null entry, so the listing also stops at the first
    // null entry.
    for (int i = 0; HNode* child = node->child(i); ++i)
        labels << child->label();
    return labels;
}

QStringList labels(const QList<HNode*>& nodes)
{
    QStringList result;
    for (const HNode* node : nodes)
        result << (node ? node->label() : "null");
    return result;
}

PProtocol* fakeProtocol(int& token)
{
    // Only compared, never used: the nodes hand the pointer on unchanged.
    return reinterpret_cast<PProtocol*>(&token);
}

// root ─ rack ─ In 1, Gain A
//      ─ amp ─ Gain B
//      ─ Levels
void buildSearchTree(Tree& tree)
{
    // The root gets ID 99 to show that searches skip the root. Levels shares ID 12 with Gain A to
    // test search order, and its id string "7" serves the attribute rows.
    tree.root()->setNodeID(99);
    HComposite* rack = tree.composite(tree.root(), "rack");
    tree.leaf(rack, "In 1", "Analog I/O")->setNodeID(11);
    HNode* gain = tree.leaf(rack, "Gain A");
    gain->setNodeID(12);
    gain->setId("g");
    HComposite* amp = tree.composite(tree.root(), "amp");
    tree.leaf(amp, "Gain B")->setNodeID(21);
    HNode* group = tree.leaf(tree.root(), "Levels", "Groups");
    group->setNodeID(12);
    group->setId("7");
}

// root ─ main (main device) ─ main group
//      ─ rtc (main processor) ─ rtc group
//      ─ amp ─ amp block, amp selected
//      ─ proc ─ proc group
//      ─ box ─ box group
//      ─ kept leaf, loose group
void buildPruneTree(Tree& tree)
{
    HChassis* main = tree.device(tree.root(), "main");
    // main is marked through setMainChassis and rtc through MainDeviceFlag; the prune keeps both
    // even when emptied.
    main->setMainChassis(true);
    tree.removableLeaf(main, "main group");
    HChassis* rtc = tree.device(tree.root(), "rtc");
    rtc->setFlags(HNode::MainDeviceFlag);
    tree.removableLeaf(rtc, "rtc group");
    HChassis* amp = tree.device(tree.root(), "amp");
    tree.leaf(amp, "amp block");
    tree.removableLeaf(amp, "amp selected")->setSelected(true);
    HChassis* proc = tree.device(tree.root(), "proc");
    tree.removableLeaf(proc, "proc group");
    HComposite* box = tree.composite(tree.root(), "box");
    tree.removableLeaf(box, "box group");
    tree.leaf(tree.root(), "kept leaf");
    tree.removableLeaf(tree.root(), "loose group");
}

} // namespace

class TestComposite : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void collectionsGatherAcrossNestedComposites();
    void collectionsEmptyTheGivenList();
    void childByIndex_data();
    void childByIndex();
    void moveToEnd();
    void removeChildKeepsTheNode();
    void addChildAdoptsOnce();
    void protocolIsHandedDown();
    void deleteUnselected_data();
    void deleteUnselected();
    void deleteBySelection();
    void deleteUnprotected();
    void selectionOfAComposite();
    void destroyingTheRootFreesEveryNodeOnce();
    void deletingANodeLeavesNoEntryBehind();
    void nullEntriesAreSkipped();
    void roomCombineUpdateSkipsTheDevice();
    void categories();
};

void TestComposite::search_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("found");

    // Searches run depth first in child order, so Gain A under rack is found before anything
    // later. Composites are never matched by their own category or attributes.
    QTest::newRow("category, first in list order") << "category" << "Blocks" << "" << "" << 0 << "Gain A";
    QTest::newRow("category of a composite") << "category" << "Composite" << "" << "" << 0 << "";
    QTest::newRow("id, depth first") << "id" << "" << "" << "" << 12 << "Gain A";
    // The root's own ID is not searched.
    QTest::newRow("id of the root itself") << "id" << "" << "" << "" << 99 << "";
    // With a category given, the ID 12 shared with Gain A resolves to the Groups node, Levels.
    QTest::newRow("category and id") << "categoryAndId" << "Groups" << "" << "" << 12 << "Levels";
    QTest::newRow("category and id, no match") << "categoryAndId" << "Blocks" << "" << "" << 99 << "";
    QTest::newRow("attribute label") << "attribute" << "" << "label" << "Gain B" << 0 << "Gain B";
    QTest::newRow("attribute of a composite") << "attribute" << "" << "label" << "amp" << 0 << "";
    // "category" works as an attribute key, matching In 1's "Analog I/O".
    QTest::newRow("attribute category") << "attribute" << "" << "category" << "Analog I/O" << 0 << "In 1";
    QTest::newRow("category and attribute") << "categoryAndAttribute" << "Groups" << "id" << "7" << 0 << "Levels";
    QTest::newRow("category and attribute, other category")
        << "categoryAndAttribute" << "Blocks" << "id" << "7" << 0 << "";
}

void TestComposite::search()
{
    QFETCH(QString, operation);
    QFETCH(QString, category);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, id);
    QFETCH(QString, found);

    Tree tree;
    buildSearchTree(tree);
    HRoot* root = tree.root();
    HNode* result = nullptr;
    if (operation == "category")
        result = root->findByCategory(category);
    else if (operation == "id")
        result = root->findById(id);
    else if (operation == "categoryAndId")
        result = root->findByCategoryAndId(category, id);
    else if (operation == "attribute")
        result = root->findByAttribute(key, value);
    else
        result = root->findByCategoryAndAttribute(category, key, value);
    QCOMPARE(result ? result->label() : QString(), found);
    // The pointer is compared as well as the label, so a different node with the same label would
    // fail.
    QCOMPARE(result, tree.node(found));
}

void TestComposite::collectionsGatherAcrossNestedComposites()
{
    Tree tree;
    buildSearchTree(tree);
    QList<HNode*> list;
    // Blocks under different composites are gathered in depth-first order, and collectByType gives
    // the same result for this type name.
    QVERIFY(tree.root()->collectByCategory("Blocks", &list));
    QCOMPARE(labels(list), QStringList({ "Gain A", "Gain B" }));
    QVERIFY(tree.root()->collectByType("Blocks", &list));
    QCOMPARE(labels(list), QStringList({ "Gain A", "Gain B" }));
}

void TestComposite::collectionsEmptyTheGivenList()
{
    Tree tree;
    buildSearchTree(tree);
    HNode stranger;
    // The list passed in is cleared first, so the stranger is gone and only matches remain.
    QList<HNode*> list = { &stranger };
    QVERIFY(tree.root()->collectByCategory("Groups", &list));
    QCOMPARE(labels(list), QStringList({ "Levels" }));

    // No match returns false and still leaves the list empty. A null list returns false even when
    // matches exist.
    QVERIFY(!tree.root()->collectByType("Chassis", &list));
    QVERIFY(list.isEmpty());

    list = { &stranger };
    QVERIFY(!tree.root()->collectMainChassis(&list));
    QVERIFY(list.isEmpty());

    QVERIFY(!tree.root()->collectByCategory("Blocks", nullptr));
    QVERIFY(!tree.root()->collectByType("Blocks", nullptr));
    QVERIFY(!tree.root()->collectMainChassis(nullptr));
}

void TestComposite::childByIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("child");

    // Both indices just outside 0..2 return null.
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("0") << 0 << "rack";
    QTest::newRow("n-1") << 2 << "Levels";
    QTest::newRow("n") << 3 << "";
}

void TestComposite::childByIndex()
{
    QFETCH(int, index);
    QFETCH(QString, child);

    Tree tree;
    buildSearchTree(tree);
    QCOMPARE(tree.root()->child(index), tree.node(child));
    QCOMPARE(tree.root()->childCount(), 3);
}

void TestComposite::moveToEnd()
{
    Tree tree;
    buildSearchTree(tree);
    HRoot* root = tree.root();

    root->moveToEnd(tree.node("rack"));
    QCOMPARE(childLabels(root), QStringList({ "amp", "Levels", "rack" }));
    // Moving the last child again keeps the order, and a grandchild or null is ignored.
    root->moveToEnd(tree.node("rack"));
    QCOMPARE(childLabels(root), QStringList({ "amp", "Levels", "rack" }));
    root->moveToEnd(tree.node("Gain A"));
    root->moveToEnd(nullptr);
    QCOMPARE(childLabels(root), QStringList({ "amp", "Levels", "rack" }));
}

void TestComposite::removeChildKeepsTheNode()
{
    Tree tree;
    buildSearchTree(tree);
    HRoot* root = tree.root();
    HNode* group = tree.node("Levels");

    // removeChild succeeds once; the second call, and a call for a grandchild, return false. The
    // node is detached, not destroyed, and search no longer finds it.
    QVERIFY(root->removeChild(group));
    QVERIFY(!root->removeChild(group));
    QVERIFY(!root->removeChild(tree.node("Gain A")));
    QCOMPARE(childLabels(root), QStringList({ "rack", "amp" }));
    QCOMPARE(tree.destroyedCount("Levels"), 0);
    QVERIFY(!root->findByCategory("Groups"));

    // The detached node now belongs to the test. Deleting it leaves the root's list untouched, and
    // deleteRoot then frees every other node once.
    delete group;
    QCOMPARE(childLabels(root), QStringList({ "rack", "amp" }));
    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::addChildAdoptsOnce()
{
    Tree tree;
    HComposite* first = tree.composite(tree.root(), "first");
    HComposite* second = tree.composite(tree.root(), "second");
    HNode* block = tree.leaf(first, "block");
    QCOMPARE(block->parentNode(), first);

    // Adding a node that has a parent moves it out of the old list, and adding it again makes no
    // second entry.
    second->addChild(block);
    second->addChild(block);
    QCOMPARE(block->parentNode(), second);
    QCOMPARE(childLabels(first), QStringList());
    QCOMPARE(childLabels(second), QStringList({ "block" }));

    // Null and the composite itself are refused.
    second->addChild(nullptr);
    second->addChild(second);
    QCOMPARE(second->childCount(), 1);

    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::protocolIsHandedDown()
{
    int deviceToken = 0;
    int otherToken = 0;
    PProtocol* deviceProtocol = fakeProtocol(deviceToken);
    PProtocol* otherProtocol = fakeProtocol(otherToken);

    Tree tree;
    HChassis* device = tree.device(tree.root(), "device");
    // HNode::setProtocol is called by name to set the device's own protocol, bypassing the
    // hand-down that composites do.
    device->HNode::setProtocol(deviceProtocol);
    HNode* block = tree.leaf(device, "block");
    QCOMPARE(block->protocol(), deviceProtocol);

    // A device under the root keeps its own protocol: composites only hand
    // theirs on.
    tree.root()->setProtocol(otherProtocol);
    QVERIFY(!tree.root()->protocol());
    QCOMPARE(device->protocol(), deviceProtocol);
    // The block takes the root's protocol handed through the device, even though the device keeps
    // its own.
    QCOMPARE(block->protocol(), otherProtocol);

    auto* later = new HNode;
    // On completion, a node with a parent takes the parent's protocol, while one without a parent
    // keeps what it was given.
    later->setParentNode(device);
    QVERIFY(later->completeParse());
    QCOMPARE(later->protocol(), deviceProtocol);
    delete later;

    HNode orphan;
    orphan.setProtocol(otherProtocol);
    QVERIFY(orphan.completeParse());
    QCOMPARE(orphan.protocol(), otherProtocol);
}

void TestComposite::deleteUnselected_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("kept");

    // Expected outcome of one deleteUnselected pass: main devices, protected nodes and selected
    // nodes stay. Removable nodes that are not selected go, and other devices and composites go
    // once emptied.
    QTest::newRow("main device emptied") << "main" << true;
    QTest::newRow("unreferenced group of the main device") << "main group" << false;
    QTest::newRow("main processor emptied") << "rtc" << true;
    QTest::newRow("unreferenced group of the main processor") << "rtc group" << false;
    QTest::newRow("device with a protected block") << "amp" << true;
    QTest::newRow("protected block") << "amp block" << true;
    QTest::newRow("selected removable node") << "amp selected" << true;
    QTest::newRow("other device emptied") << "proc" << false;
    QTest::newRow("its unreferenced group") << "proc group" << false;
    QTest::newRow("composite emptied") << "box" << false;
    QTest::newRow("protected leaf") << "kept leaf" << true;
    QTest::newRow("unreferenced leaf") << "loose group" << false;
}

void TestComposite::deleteUnselected()
{
    QFETCH(QString, node);
    QFETCH(bool, kept);

    Tree tree;
    buildPruneTree(tree);
    // The pass returns false for the root, which stays.
    QVERIFY(!tree.root()->deleteUnselected());

    QCOMPARE(tree.destroyedCount(node), kept ? 0 : 1);
    QCOMPARE(childLabels(tree.root()), QStringList({ "main", "rtc", "amp", "kept leaf" }));
    QCOMPARE(childLabels(tree.node("amp")), QStringList({ "amp block", "amp selected" }));

    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::deleteBySelection()
{
    Tree tree;
    HComposite* a = tree.composite(tree.root(), "a");
    tree.leaf(a, "a1")->setSelected(true);
    tree.leaf(a, "a2");
    HComposite* b = tree.composite(tree.root(), "b");
    tree.leaf(b, "b1");
    HComposite* c = tree.composite(tree.root(), "c");
    tree.leaf(c, "c1")->setSelected(true);
    tree.leaf(tree.root(), "d");

    // Without the flag, unselected leaves go, and so do composites left empty; the order a2, b1,
    // b, d shows that a composite's children are destroyed before it. Selected leaves keep a and c
    // alive.
    QVERIFY(!tree.root()->deleteBySelection(false));
    QCOMPARE(childLabels(tree.root()), QStringList({ "a", "c" }));
    QCOMPARE(childLabels(a), QStringList({ "a1" }));
    QCOMPARE(tree.destroyedLabels(), QStringList({ "a2", "b1", "b", "d" }));

    // With the flag, the selected leaves a1 and c1 go as well, but a and c stay in place though
    // empty.
    QVERIFY(!tree.root()->deleteBySelection(true));
    QCOMPARE(childLabels(tree.root()), QStringList({ "a", "c" }));
    QCOMPARE(childLabels(a), QStringList());
    QCOMPARE(childLabels(c), QStringList());

    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::deleteUnprotected()
{
    Tree tree;
    buildPruneTree(tree);
    HNode* amp = tree.node("amp");
    // On a device, deleteUnprotected destroys the device together with its protected block and
    // returns true.
    QVERIFY(amp->deleteUnprotected());
    QCOMPARE(tree.destroyedCount("amp"), 1);
    QCOMPARE(tree.destroyedCount("amp block"), 1);
    QVERIFY(!childLabels(tree.root()).contains("amp"));

    // On the root it empties the list, protected nodes included, returns false and keeps the root.
    QVERIFY(!tree.root()->deleteUnprotected());
    QCOMPARE(tree.root()->childCount(), 0);
    QCOMPARE(tree.destroyedCount("root"), 0);

    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::selectionOfAComposite()
{
    Tree tree;
    HComposite* box = tree.composite(tree.root(), "box");
    HNode* inner = tree.leaf(box, "inner");

    // A composite counts as selected by its children, never by its own bit.
    box->setSelected(true);
    QVERIFY(!box->isSelected());
    inner->setSelected(true);
    QVERIFY(box->isSelected());
    QVERIFY(tree.root()->isSelected());

    tree.root()->clearSelection();
    QVERIFY(!inner->isSelected());
    QVERIFY(!tree.root()->isSelected());

    inner->setSelected(true);
    // clearChildSelected clears the marker on box while inner stays selected.
    tree.root()->clearChildSelected();
    QVERIFY(!box->testFlags(HNode::ChildSelectedFlag));
}

void TestComposite::destroyingTheRootFreesEveryNodeOnce()
{
    Tree tree;
    buildPruneTree(tree);
    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
    // Destruction runs children before parents: the first child of the first device goes first and
    // the root goes last.
    QCOMPARE(tree.destroyedLabels().first(), QString("main group"));
    QCOMPARE(tree.destroyedLabels().last(), QString("root"));
}

void TestComposite::deletingANodeLeavesNoEntryBehind()
{
    Tree tree;
    buildSearchTree(tree);
    // Deleting a node directly takes it out of its parent's list, and the shared ID 12 then finds
    // Levels.
    delete tree.node("Gain A");
    QCOMPARE(childLabels(tree.node("rack")), QStringList({ "In 1" }));
    QCOMPARE(tree.root()->findById(12), tree.node("Levels"));

    // Deleting a composite takes its children with it.
    delete tree.node("amp");
    QCOMPARE(childLabels(tree.root()), QStringList({ "rack", "Levels" }));
    QCOMPARE(tree.destroyedCount("Gain B"), 1);

    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::nullEntriesAreSkipped()
{
    Tree tree;
    // Null entries sit at positions 0, 2 and 4 around a protected leaf and a removable leaf, and
    // every operation below walks past them.
    auto* holder = tree.add(tree.root(), new NullableComposite, "holder");
    holder->appendNull();
    tree.leaf(holder, "kept");
    holder->appendNull();
    tree.removableLeaf(holder, "loose");
    holder->appendNull();
    int token = 0;

    QCOMPARE(holder->findByCategory("Blocks"), tree.node("kept"));
    QVERIFY(!holder->findById(1234));
    QList<HNode*> list;
    QVERIFY(holder->collectByType("Groups", &list));
    QCOMPARE(labels(list), QStringList({ "loose" }));
    QVERIFY(!holder->isSelected());
    holder->clearSelection();
    holder->setProtocol(fakeProtocol(token));
    holder->updateRCGroupInfo(nullptr, "1");
    holder->dump();
    holder->moveToEnd(nullptr);
    QVERIFY(!holder->removeChild(nullptr));
    QVERIFY(!holder->deleteUnselected());
    // The prune frees loose but does not compact the list: child(0) is still null and kept follows
    // at index 1.
    QCOMPARE(tree.destroyedCount("loose"), 1);
    QCOMPARE(holder->child(0), nullptr);
    QCOMPARE(holder->child(1), tree.node("kept"));

    tree.deleteRoot();
    QVERIFY(tree.everyNodeDestroyedOnce());
}

void TestComposite::roomCombineUpdateSkipsTheDevice()
{
    Tree tree;
    HChassis* main = tree.device(tree.root(), "main");
    auto* mainBlock = tree.add(main, new RecordingNode, "main block");
    // (A device hands the update to its room-combining record instead.)
    HComposite* rack = tree.composite(tree.root(), "rack");
    auto* rackBlock = tree.add(rack, new RecordingNode, "rack block");

    // The update skips the device it names, so the block under main gets no call, while the block
    // under rack records main's label and the group ID.
    tree.root()->updateRCGroupInfo(main, "3");
    QCOMPARE(mainBlock->calls, QStringList());
    QCOMPARE(rackBlock->calls, QStringList({ "main:3" }));
}

void TestComposite::categories()
{
    QCOMPARE(HComposite().getCategory(), QString("Composite"));
    QCOMPARE(HRoot().getCategory(), QString("Root"));
    HChassis chassis;
    QCOMPARE(chassis.getCategory(), QString("Chassis"));
    // A new chassis carries DeviceFlag and RemovableFlag, and Tree::device clears the latter.
    QVERIFY(chassis.testFlags(HNode::DeviceFlag | HNode::RemovableFlag));
}

SRA_TEST_MAIN(TestComposite)
#include "tst_composite.moc"
