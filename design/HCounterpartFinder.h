#ifndef HCOUNTERPARTFINDER_H
#define HCOUNTERPARTFINDER_H

#include <QString>
#include <QStringList>

#include <initializer_list>

class HNode;

// How a node of a design read again finds the node of the earlier read that
// it stands for. The candidates are the nodes that the other tree collects
// for the node's category; each of the node's searches names keys, and the
// first (or the last) candidate in collection order that is known by one of
// them answers. The first search that finds a candidate decides.
class HCounterpartFinder
{
public:
    // One key made of texts, which no other texts make.
    static QString key(std::initializer_list<QString> parts);
    // A node in general: the same node id, title, variant and index.
    static QStringList nodeKeys(const HNode& node);
    // A node matched by its title together with its label (the first key)
    // or its node id (the second).
    static QStringList titledKeys(const HNode& node);
    // The candidate of otherTree that node stands for; null without one.
    static HNode* find(const HNode& node, HNode* otherTree);
};

#endif // HCOUNTERPARTFINDER_H
