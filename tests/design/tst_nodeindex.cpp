/*
 * Checks that XNodeIndex gives the same answers as the tree's own searches while a design is read
 * in. TwinTrees holds an indexed HRoot and a plain HRoot grown by the same random draws, with
 * m_twins mapping each indexed node to its plain copy. Each step does one kind of read on both and
 * compares the index's answer, mapped through m_twins, to the plain tree's. Moves asked of the
 * index wait for finish(), so sameOrder calls it before comparing child order, and
 * treeUntouchedUntilFinish shows that wait on four labelled blocks.
 */
#include "HBlock.h"
#include "HChassis.h"
#include "HGroup.h"
#include "HParameterSet.h"
#include "HRoot.h"
#include "TestEnvironment.h"
#include "XNodeIndex.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>

namespace {

// Two trees built alike: one changed as the design reader changes it,
// through the index, the other with the tree's own operations, one at a
// time. Every answer of the index must be the twin of the tree's.
class TwinTrees
{
public:
    // All devices are added before any child, and both trees are grown by the same calls, so the
    // two stay alike node for node.
    TwinTrees(quint32 seed, int devices, int childrenPerDevice)
        : m_random(seed)
    {
        for (int d = 0; d < devices; ++d)
            addDevice();
        for (int d = 0; d < devices; ++d) {
            for (int c = 0; c < childrenPerDevice; ++c)
                addChild(d);
        }
        // The index is told nothing of the starting nodes, since attach runs with tellIndex false,
        // so reset must come after they are all in place.
        m_index.reset(&m_indexed);
    }

    // A node read again into one device: its counterpart takes what was
    // read and moves to the end; without one it is added.
    bool readNode()
    {
        // Only reached with at least one device: while there are none the test reads a device
        // instead.
        const int d = pick(m_devices.size());
        auto [read, plainRead] = makeTwins();
        HNode* found = m_index.counterpart(read.get(), m_devices.at(d).first);
        HNode* plainFound = plainRead->findCounterpart(m_devices.at(d).second);
        // Twins are compared, not nodes: the index answers in the indexed tree, the plain search
        // in the plain one, and a missing answer on both sides maps to null and counts as equal.
        if (twin(found) != plainFound)
            return false;
        if (!found) {
            // A new node goes to the end of both devices, and the index is told of it since it
            // came after reset; otherwise read and plainRead are freed when the method returns.
            attach(d, read.release(), plainRead.release(), true);
            return true;
        }
        found->updateFrom(read.get());
        plainFound->updateFrom(plainRead.get());
        // The plain device moves its node at once, while the index only records the move, so the
        // two child orders differ until finish().
        m_index.moveToEnd(m_devices.at(d).first, found);
        m_devices.at(d).second->moveToEnd(plainFound);
        return true;
    }

    bool readDevice()
    {
        auto device = std::make_unique<HChassis>();
        auto plainDevice = std::make_unique<HChassis>();
        describeDevice(*device, *plainDevice);
        HNode* found = m_index.counterpart(device.get(), &m_indexed);
        if (twin(found) != plainDevice->findCounterpart(&m_plain))
            return false;
        // A matching device is left as it is, neither updated nor moved; only a new one reaches
        // both roots, m_devices and m_twins.
        if (!found) {
            m_indexed.addChild(device.get());
            m_index.added(&m_indexed, device.get());
            m_plain.addChild(plainDevice.get());
            m_devices.append(std::make_pair<HNode*, HNode*>(device.get(), plainDevice.get()));
            m_twins.insert(device.release(), plainDevice.release());
        }
        return true;
    }

    bool findAssigned()
    {
        // With ids only "0" to "2", a category often holds several nodes of one id, so the index
        // must pick the same first one the tree's search does.
        static const QStringList categories = { "Groups", "ParameterSets", "Blocks" };
        const QString category = categories.at(pick(categories.size()));
        const QString id = someId();
        return twin(m_index.firstWithId(category, id))
            == m_plain.findByCategoryAndAttribute(category, QStringLiteral("id"), id);
    }

    bool collectTargets()
    {
        const int d = pick(m_devices.size());
        const QString id = someId();
        QList<HNode*> plain;
        m_devices.at(d).second->collectByType("ParameterSets", &plain);
        // The expected answer is the device's parameter sets in tree order, less those of another
        // id.
        plain.removeIf([&](const HNode* set) { return set->id() != id; });
        QList<HNode*> found = m_index.collectedWithId(m_devices.at(d).first, "ParameterSets", id);
        // Mapped in place so found can be compared with plain element by element; the
        // four-iterator std::equal also fails on unequal lengths.
        for (HNode*& node : found)
            node = twin(node);
        // (Qt's comparison of two empty lists trips the sanitizer.)
        return std::equal(found.cbegin(), found.cend(), plain.cbegin(), plain.cend());
    }

    // After the moves are made, every device lists its twins in order.
    bool sameOrder()
    {
        // Applies the recorded moves; before it the indexed devices still hold their children in
        // the order they were added.
        m_index.finish();
        for (const auto& [device, plainDevice] : std::as_const(m_devices)) {
            auto* indexed = static_cast<HComposite*>(device);
            auto* plain = static_cast<HComposite*>(plainDevice);
            if (indexed->childCount() != plain->childCount())
                return false;
            for (int i = 0; i < indexed->childCount(); ++i) {
                if (twin(indexed->child(i)) != plain->child(i))
                    return false;
            }
        }
        return true;
    }

    // Uniform over 0 to count-1, so pick(20) gives 0 to 19; the generator is seeded from the row,
    // so a failing row replays the same steps.
    int pick(qsizetype count) { return int(m_random.bounded(quint32(count))); }
    qsizetype deviceCount() const { return m_devices.size(); }

private:
    // Few values, so that many nodes share a key.
    QString someId() { return QString::number(pick(3)); }

    // Both twins get the same type and attributes from few values: three types, two titles, three
    // labels, four node ids and three ids make at most 216 distinct nodes, so reads often match an
    // existing one and first or last among equals matters.
    std::pair<std::unique_ptr<HNode>, std::unique_ptr<HNode>> makeTwins()
    {
        std::unique_ptr<HNode> node;
        std::unique_ptr<HNode> plain;
        switch (pick(3)) {
        case 0:
            node = std::make_unique<HBlock>();
            plain = std::make_unique<HBlock>();
            break;
        case 1:
            node = std::make_unique<HGroup>();
            plain = std::make_unique<HGroup>();
            break;
        default:
            node = std::make_unique<HParameterSet>();
            plain = std::make_unique<HParameterSet>();
            break;
        }
        const QString title = QStringLiteral("T%1").arg(pick(2));
        const QString label = QStringLiteral("L%1").arg(pick(3));
        const int nodeId = pick(4);
        const QString id = someId();
        for (HNode* each : { node.get(), plain.get() }) {
            each->setTitle(title);
            each->setLabel(label);
            each->setNodeID(nodeId);
            each->setId(id);
            each->setTypenum(QStringLiteral("0"));
        }
        return { std::move(node), std::move(plain) };
    }

    void describeDevice(HChassis& device, HChassis& plain)
    {
        // Two titles and three node ids give six device descriptions, so readDevice often finds
        // one already there.
        const QString title = pick(2) ? QStringLiteral("LUM-530") : QStringLiteral("LUM-530 (Main)");
        const int nodeId = pick(3);
        for (HChassis* each : { &device, &plain }) {
            each->setTitle(title);
            each->setNodeID(nodeId);
            each->setTypenum(QStringLiteral("0"));
        }
    }

    void addDevice()
    {
        auto* device = new HChassis;
        auto* plain = new HChassis;
        describeDevice(*device, *plain);
        m_indexed.addChild(device);
        m_plain.addChild(plain);
        m_devices.append(std::make_pair<HNode*, HNode*>(device, plain));
        m_twins.insert(device, plain);
    }

    void addChild(int d)
    {
        auto [node, plain] = makeTwins();
        attach(d, node.release(), plain.release(), false);
    }

    // tellIndex is false for the starting children, which reset covers, and true for nodes read
    // after reset.
    void attach(int d, HNode* node, HNode* plain, bool tellIndex)
    {
        m_devices.at(d).first->addChild(node);
        if (tellIndex)
            m_index.added(m_devices.at(d).first, node);
        m_devices.at(d).second->addChild(plain);
        m_twins.insert(node, plain);
    }

    // Null stays null, and QHash::value gives null for a node without a twin.
    HNode* twin(HNode* node) const { return node ? m_twins.value(node) : nullptr; }

    QRandomGenerator m_random;
    HRoot m_indexed;
    HRoot m_plain;
    XNodeIndex m_index;
    // Each indexed device beside its plain twin, in the order added; reads pick devices by their
    // position here.
    QList<std::pair<HNode*, HNode*>> m_devices;
    QHash<HNode*, HNode*> m_twins;
};

} // namespace

class TestNodeIndex : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheTreeDoes_data();
    void answersAsTheTreeDoes();
    void treeUntouchedUntilFinish();
};

void TestNodeIndex::answersAsTheTreeDoes_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("childrenPerDevice");
    QTest::addColumn<int>("steps");

    QTest::newRow("one device, few nodes") << 1u << 1 << 4 << 300;
    QTest::newRow("one device, many alike") << 2u << 1 << 40 << 2000;
    QTest::newRow("several devices") << 3u << 4 << 12 << 2000;
    // No devices at start: until readDevice adds one, every step reads a device.
    QTest::newRow("empty tree") << 4u << 0 << 0 << 1500;
    QTest::newRow("another mix") << 5u << 3 << 25 << 3000;
}

// Counterparts (first and last of a key, among nodes left alone, moved and
// added), assignments and panel-list targets, in a random mix of reads; and
// the order of every device once the moves are made.
void TestNodeIndex::answersAsTheTreeDoes()
{
    QFETCH(quint32, seed);
    QFETCH(int, devices);
    QFETCH(int, childrenPerDevice);
    QFETCH(int, steps);

    TwinTrees trees(seed, devices, childrenPerDevice);
    for (int step = 0; step < steps; ++step) {
        // 0 reads a device (1 in 20), 1 to 11 a node (11 in 20), 12 to 15 an assignment (4 in 20),
        // 16 to 19 a panel-list target (4 in 20).
        const int choice = trees.pick(20);
        bool same = true;
        if (choice == 0 || trees.deviceCount() == 0)
            same = trees.readDevice();
        else if (choice < 12)
            same = trees.readNode();
        else if (choice < 16)
            same = trees.findAssigned();
        else
            same = trees.collectTargets();
        QVERIFY2(same, qPrintable(QStringLiteral("step %1, choice %2").arg(step).arg(choice)));
    }
    QVERIFY(trees.sameOrder());
}

// The moves wait for finish(), which makes them as moving each in turn to
// the end would: nodes added in between keep their place among them.
void TestNodeIndex::treeUntouchedUntilFinish()
{
    HRoot root;
    auto* device = new HChassis;
    root.addChild(device);
    QList<HNode*> blocks;
    for (const char* label : { "a", "b", "c", "d" }) {
        auto* block = new HBlock;
        block->setLabel(label);
        device->addChild(block);
        blocks << block;
    }
    XNodeIndex index;
    index.reset(&root);
    index.moveToEnd(device, blocks.at(3));
    auto* added = new HBlock;
    added->setLabel("new");
    device->addChild(added);
    index.added(device, added);
    index.moveToEnd(device, blocks.at(1));
    index.moveToEnd(device, blocks.at(3));

    auto labels = [&] {
        QStringList texts;
        for (int i = 0; device->child(i); ++i)
            texts << device->child(i)->label();
        return texts;
    };
    // Before finish only the added block changed the device, since it was added through the device
    // itself.
    QCOMPARE(labels(), QStringList({ "a", "b", "c", "d", "new" }));
    // Made in turn, the calls give: moving d leaves a b c d, adding gives a b c d new, moving b
    // gives a c d new b, moving d again gives a c new b d.
    index.finish();
    QCOMPARE(labels(), QStringList({ "a", "c", "new", "b", "d" }));
}

SRA_TEST_MAIN(TestNodeIndex)
#include "tst_nodeindex.moc"
