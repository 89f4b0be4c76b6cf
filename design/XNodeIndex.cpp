/*
 * Answers the design reader's searches from tables built on first use, one per scope, search kind
 * and category, and kept in step by the change calls. Entries are ordered by the position of the
 * device they lie in, then by stamp (0 for a device child the read has not touched, else the order
 * of touching), then by insertion. That is the order the tree takes once finish makes the recorded
 * moves. A change the index cannot follow drops every table for the next search to rebuild; scopes
 * below the devices go to the tree's own searches.
 */
#include "XNodeIndex.h"

#include "HComposite.h"
#include "HNode.h"

#include <QVarLengthArray>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

QList<HNode*> childrenOf(const HNode* node)
{
    QList<HNode*> children;
    if (const auto* composite = qobject_cast<const HComposite*>(node)) {
        for (int i = 0; i < composite->childCount(); ++i) {
            if (HNode* child = composite->child(i))
                children.append(child);
        }
    }
    return children;
}

// A key with its hash: a search in a large table compares the hashes it
// meets and reads the text of a key only when they match, which spares a
// cache miss per key passed over.
struct HashedKey
{
    explicit HashedKey(const QString& key)
        : text(key)
        , hash(qHash(key, QHashSeed::globalSeed()))
    {
    }

    bool operator==(const HashedKey& other) const { return hash == other.hash && text == other.text; }

    QString text;
    size_t hash;
};

size_t qHash(const HashedKey& key, size_t seed)
{
    // The key was hashed with the global seed, so that seed reuses the cached hash; any other seed
    // rehashes the text, so equal keys still hash alike.
    return seed == QHashSeed::globalSeed() ? key.hash : qHash(key.text, seed);
}

} // namespace

// The entries of one kind of search for one category below one scope, by
// key, then by the position of the root's child they lie below. Nearly
// every key lies below one only, kept in place; the others are kept apart.
struct XNodeIndex::Table
{
    struct Slot
    {
        qint64 position = -1;
        XNodeBucket bucket;
    };

    const HNode* scope = nullptr;
    Kind kind = CounterpartKeys;
    QString category;
    qint32 nextSub = 0;
    XNodeBucket::Entries entries;
    QHash<HashedKey, Slot> byKey;
    QHash<QString, std::map<qint64, XNodeBucket>> elsewhere;

    XNodeBucket& bucket(const QString& key, qint64 position)
    {
        // The first position asked for a key claims the slot; a later, different position gets its
        // own bucket in the position-sorted map.
        Slot& slot = byKey[HashedKey(key)];
        if (slot.position < 0)
            slot.position = position;
        if (slot.position == position)
            return slot.bucket;
        return elsewhere[key][position];
    }

    // The buckets of a key in the order of their positions.
    QVarLengthArray<std::pair<qint64, XNodeBucket*>, 4> buckets(const QString& key)
    {
        QVarLengthArray<std::pair<qint64, XNodeBucket*>, 4> found;
        const auto slot = byKey.find(HashedKey(key));
        if (slot == byKey.end())
            return found;
        found.append({ slot->position, &slot->bucket });
        const auto more = elsewhere.find(key);
        if (more != elsewhere.end()) {
            for (auto& [where, other] : *more)
                found.append({ where, &other });
            // The slot's position may fall anywhere among the rest: slot 5 with 2 and 7 elsewhere
            // gives 5, 2, 7, sorted to 2, 5, 7.
            std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        return found;
    }
};

// A node found, with its place in the order.
struct XNodeIndex::Found
{
    HNode* node = nullptr;
    qint64 position = 0;
    qint32 stamp = 0;
    qint32 sub = 0;

    auto order() const { return std::tie(position, stamp, sub); }
};

XNodeIndex::XNodeIndex() = default;

XNodeIndex::~XNodeIndex() = default;

void XNodeIndex::reset(HComposite* root)
{
    m_root = root;
    m_positions.clear();
    m_positionsKnown = false;
    m_nextPosition = 0;
    m_stamps.clear();
    m_lastStamp = 0;
    m_reordered.clear();
    m_reorderedSet.clear();
    dropTables();
}

// --- Changes ---

void XNodeIndex::added(HNode* parent, HNode* node)
{
    HNode* root = m_root.data();
    if (!root || !parent || !node)
        return;
    if (parent == root) {
        // While positions are unknown, position() later numbers every child from the tree, this
        // one last.
        if (m_positionsKnown)
            m_positions.insert(node, m_nextPosition++);
        for (Table* table : m_tablesByScope.value(parent))
            addTopLevel(*table, node);
    } else if (parent->parentNode() == root) {
        // A device's new child is touched: it gets the next stamp, and its subtree is appended at
        // the end of the device's order.
        touch(parent, node);
    } else {
        // Deeper additions are not followed, so all tables go.
        dropTables();
    }
}

void XNodeIndex::moveToEnd(HNode* parent, HNode* node)
{
    if (!parent || !node)
        return;
    if (m_root && parent->parentNode() == m_root.data() && node->parentNode() == parent) {
        // The move waits for finish; the new stamp already makes the searches answer as if the
        // child were last.
        touch(parent, node);
        if (!m_reorderedSet.contains(parent)) {
            m_reorderedSet.insert(parent);
            m_reordered.append(parent);
        }
        return;
    }
    parent->moveToEnd(node);
    // Positions are renumbered from the new tree order on next use, and every table, which holds
    // the old positions, is dropped.
    if (parent == m_root.data()) {
        m_positions.clear();
        m_positionsKnown = false;
    }
    dropTables();
}

void XNodeIndex::changedBelow(HNode*)
{
    dropTables();
}

void XNodeIndex::finish()
{
    for (const QPointer<HNode>& parent : std::as_const(m_reordered)) {
        auto* composite = qobject_cast<HComposite*>(parent.data());
        if (!composite)
            continue;
        QList<std::pair<qint32, HNode*>> touched;
        // Only stamped children move, in stamp order, so untouched ones keep their places ahead:
        // children A, B, C with C touched before A end as B, C, A.
        for (HNode* child : childrenOf(composite)) {
            if (const qint32 stamp = m_stamps.value(child, 0))
                touched.append({ stamp, child });
        }
        std::sort(touched.begin(), touched.end());
        QList<HNode*> order;
        order.reserve(touched.size());
        for (const auto& [stamp, child] : std::as_const(touched))
            order.append(child);
        composite->moveToEnd(order);
    }
    m_reordered.clear();
    m_reorderedSet.clear();
}

// A child of a device added or moved: it and everything below it go to the
// end of the device's order.
void XNodeIndex::touch(HNode* topLevel, HNode* child)
{
    const qint32 stamp = ++m_lastStamp;
    // Recorded even with no table to update, since finish and later table builds read it;
    // replacing an earlier stamp makes the child's older entries lapse.
    m_stamps.insert(child, stamp);
    // Tables scoped at the device and tables scoped at the root both hold entries below this
    // child.
    QList<Table*> tables = m_tablesByScope.value(topLevel);
    tables += m_tablesByScope.value(m_root.data());
    if (tables.isEmpty())
        return;
    const qint64 at = position(topLevel);
    for (Table* table : std::as_const(tables)) {
        for (HNode* node : contribution(*table, child))
            insert(*table, at, node, child, stamp);
    }
}

void XNodeIndex::dropTables()
{
    m_tablesByScope.clear();
    m_tables.clear();
}

// --- Searches ---

HNode* XNodeIndex::counterpart(HNode* node, HNode* otherTree)
{
    if (!node || !otherTree)
        return nullptr;
    if (!covers(otherTree))
        return node->findCounterpart(otherTree);
    Table& candidates = table(otherTree, CounterpartKeys, node->getCategory());
    // Searches are tried in the node's order and the first that finds anything decides, taking the
    // earliest or, with takeLast, the latest candidate under any of its keys.
    for (const HNode::CounterpartSearch& search : node->counterpartSearches()) {
        if (HNode* found = search.takeLast ? lastOf(candidates, search.keys) : firstOf(candidates, search.keys))
            return found;
    }
    return nullptr;
}

HNode* XNodeIndex::firstWithId(const QString& category, const QString& id)
{
    if (!m_root)
        return nullptr;
    return firstOf(table(m_root.data(), FoundIds, category), { id });
}

QList<HNode*> XNodeIndex::collectedWithId(HNode* scope, const QString& category, const QString& id)
{
    QList<HNode*> found;
    if (!scope)
        return found;
    if (!covers(scope)) {
        scope->collectByType(category, &found);
        found.removeIf([&](const HNode* node) { return !node || node->id() != id; });
        return found;
    }
    Table& sets = table(scope, CollectedIds, category);
    // Buckets come by position and each lists untouched before touched entries, which is the
    // collection order after finish.
    for (const auto& [at, bucket] : sets.buckets(id))
        found += bucket->all(sets.entries, m_stamps);
    return found;
}

HNode* XNodeIndex::firstOf(Table& table, const QStringList& keys)
{
    Found best;
    for (const QString& key : keys) {
        // A key's buckets rise in position, so its first bucket with a current entry holds its
        // best; keys then compete by order, e.g. (3, 0, 7) beats (3, 2, 1).
        for (const auto& [at, bucket] : table.buckets(key)) {
            if (const XNodeBucket::Entry* entry = bucket->first(table.entries, m_stamps)) {
                const Found found{ entry->node.data(), at, entry->stamp, entry->sub };
                if (!best.node || found.order() < best.order())
                    best = found;
                break;
            }
        }
    }
    return best.node;
}

HNode* XNodeIndex::lastOf(Table& table, const QStringList& keys)
{
    Found best;
    for (const QString& key : keys) {
        const auto buckets = table.buckets(key);
        // Mirror of firstOf: buckets from the highest position down, each giving its latest entry;
        // the greatest order wins.
        for (auto it = buckets.crbegin(); it != buckets.crend(); ++it) {
            if (const XNodeBucket::Entry* entry = it->second->last(table.entries, m_stamps)) {
                const Found found{ entry->node.data(), it->first, entry->stamp, entry->sub };
                if (!best.node || best.order() < found.order())
                    best = found;
                break;
            }
        }
    }
    return best.node;
}

// --- Tables ---

bool XNodeIndex::covers(const HNode* scope) const
{
    const HNode* root = m_root.data();
    return root && scope && (scope == root || scope->parentNode() == root);
}

qint64 XNodeIndex::position(const HNode* topLevel)
{
    if (!m_positionsKnown) {
        // Numbered once in tree order; after a clear, numbering continues from m_nextPosition, so
        // only relative order counts. An unknown node gets -1.
        for (HNode* child : childrenOf(m_root.data()))
            m_positions.insert(child, m_nextPosition++);
        m_positionsKnown = true;
    }
    return m_positions.value(topLevel, -1);
}

// The child of a device that the node lies in, or the device itself.
const HNode* XNodeIndex::topOf(HNode* node) const
{
    const HNode* root = m_root.data();
    for (const HNode* level = node; level; level = level->parentNode()) {
        const HNode* parent = level->parentNode();
        if (!parent)
            break;
        // A node deep in a device stops at the device's child; a device stops at itself. A node
        // with no such ancestor, the root included, answers itself.
        if (parent == root || parent->parentNode() == root)
            return level;
    }
    return node;
}

XNodeIndex::Table& XNodeIndex::table(HNode* scope, Kind kind, const QString& category)
{
    QList<Table*>& tables = m_tablesByScope[scope];
    for (Table* known : std::as_const(tables)) {
        if (known->kind == kind && known->category == category)
            return *known;
    }
    // Owned through unique_ptr, so the pointers kept per scope survive the vector growing, until
    // dropTables.
    auto made = std::make_unique<Table>();
    made->scope = scope;
    made->kind = kind;
    made->category = category;
    Table& table = *made;
    m_tables.push_back(std::move(made));
    tables.append(&table);
    // A root table is filled device by device in position order; a device table is filled from its
    // own subtree.
    if (scope == m_root.data()) {
        for (HNode* child : childrenOf(scope))
            addTopLevel(table, child);
    } else {
        addTopLevel(table, scope);
    }
    return table;
}

// Indexes what lies below one of the root's children: first below the
// children the read has not touched, in tree order, then below the others,
// in the order they were touched.
void XNodeIndex::addTopLevel(Table& table, HNode* topLevel)
{
    struct Touched
    {
        qint32 stamp;
        qsizetype at;
        HNode* node;
        const HNode* top;
    };
    const qint64 at = position(topLevel);
    const QList<HNode*> nodes = contribution(table, topLevel);
    if (table.entries.isEmpty()) {
        table.byKey.reserve(nodes.size());
        table.entries.reserve(nodes.size());
    }
    QList<Touched> touched;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const HNode* top = topOf(nodes.at(i));
        const qint32 stamp = m_stamps.value(top, 0);
        // Untouched nodes go in at once in contribution order; touched ones wait, since a bucket
        // takes every stamp-0 entry before any stamped one.
        if (stamp == 0)
            insert(table, at, nodes.at(i), top, 0);
        else
            touched.append({ stamp, i, nodes.at(i), top });
    }
    // Touched nodes follow by stamp, then by place in the contribution: x below C (stamp 2), y
    // below B (0), z below A (1) go in as y, z, x.
    std::sort(touched.begin(), touched.end(), [](const Touched& a, const Touched& b) {
        return std::tie(a.stamp, a.at) < std::tie(b.stamp, b.at);
    });
    for (const Touched& entry : std::as_const(touched))
        insert(table, at, entry.node, entry.top, entry.stamp);
}

void XNodeIndex::insert(Table& table, qint64 position, HNode* node, const HNode* top, qint32 stamp)
{
    // Each key gets its own entry with the next sub, so ties within a stamp keep insertion order;
    // a node with no key is not indexed.
    const QStringList keys = table.kind == CounterpartKeys ? node->counterpartKeys() : QStringList{ node->id() };
    for (const QString& key : keys)
        table.bucket(key, position).append(table.entries, { node, top, stamp, table.nextSub++ });
}

// The nodes a table holds from the subtree of one node, in order: what it
// collects for the category, or for an id search every node of the
// category, a node before its children.
QList<HNode*> XNodeIndex::contribution(const Table& table, HNode* node) const
{
    QList<HNode*> found;
    // The other kinds take what collectByType gives, in its order.
    if (table.kind != FoundIds) {
        node->collectByType(table.category, &found);
        return found;
    }
    // Preorder by stack: children are pushed reversed so the first pops first; N with children a,
    // b visits N, a, b.
    QList<HNode*> pending = { node };
    while (!pending.isEmpty()) {
        HNode* next = pending.takeLast();
        if (next->getCategory() == table.category)
            found.append(next);
        const QList<HNode*> children = childrenOf(next);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
    return found;
}
