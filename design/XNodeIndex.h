#ifndef XNODEINDEX_H
#define XNODEINDEX_H

#include "XNodeBucket.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class HComposite;
class HNode;

// What the design reader looks for while it reads, found without walking
// the tree: the node of an earlier read that a node read again stands for,
// the node an assignment names, the parameter sets a panel list names.
// Every answer is the one the tree's own search would give, at a cost that
// does not grow with the tree; what is searched is indexed when it is
// first asked for and kept in step from then on.
//
// The reader tells the index of every change it makes: a child added, a
// child moved to the end of its parent's list. Moves are recorded, and made
// all at once by finish(), so that reading a design again into a device of
// many blocks does not shift the device's list once per block; until then
// the searches answer in the order the moves will give. In that order a
// device's children that the read left alone keep their places, ahead of
// those it added or moved, which follow in the order it touched them.
//
// The index covers the root and the nodes directly below it, the devices,
// where the reader puts everything. A search or a change elsewhere falls
// back to the tree's own operations.
class XNodeIndex
{
public:
    XNodeIndex();
    ~XNodeIndex();

    // Starts over on a tree; null for none.
    void reset(HComposite* root);

    // The node was added as the last child of the parent.
    void added(HNode* parent, HNode* node);
    // The child, which has taken what was read of it, goes to the end of
    // the parent's list.
    void moveToEnd(HNode* parent, HNode* node);
    // The subtree below the node changed in a way not told here.
    void changedBelow(HNode* node);
    // Makes the moves recorded.
    void finish();

    // What node->findCounterpart(otherTree) will answer once the moves are
    // made.
    HNode* counterpart(HNode* node, HNode* otherTree);
    // The first node of the tree with the category and id, a node before
    // its children (a composite is found too, not only its children).
    HNode* firstWithId(const QString& category, const QString& id);
    // The nodes with the id among those the scope collects for the
    // category, in collection order.
    QList<HNode*> collectedWithId(HNode* scope, const QString& category, const QString& id);

private:
    enum Kind { CounterpartKeys, CollectedIds, FoundIds };
    struct Table;
    struct Found;

    bool covers(const HNode* scope) const;
    qint64 position(const HNode* topLevel);
    const HNode* topOf(HNode* node) const;
    Table& table(HNode* scope, Kind kind, const QString& category);
    void addTopLevel(Table& table, HNode* topLevel);
    void insert(Table& table, qint64 position, HNode* node, const HNode* top, qint32 stamp);
    QList<HNode*> contribution(const Table& table, HNode* node) const;
    void touch(HNode* topLevel, HNode* child);
    void dropTables();
    HNode* firstOf(Table& table, const QStringList& keys);
    HNode* lastOf(Table& table, const QStringList& keys);

    QPointer<HComposite> m_root;
    // The places of the root's children, which the reader only appends to.
    QHash<const HNode*, qint64> m_positions;
    bool m_positionsKnown = false;
    qint64 m_nextPosition = 0;
    // The stamps of the devices' children this read touched. A design file
    // holds far fewer than 2^31 nodes.
    XNodeBucket::Stamps m_stamps;
    qint32 m_lastStamp = 0;
    QList<QPointer<HNode>> m_reordered;
    QSet<const HNode*> m_reorderedSet;
    std::vector<std::unique_ptr<Table>> m_tables;
    QHash<const HNode*, QList<Table*>> m_tablesByScope;
};

#endif // XNODEINDEX_H
