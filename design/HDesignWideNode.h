#ifndef HDESIGNWIDENODE_H
#define HDESIGNWIDENODE_H

#include "HNode.h"

// A node the designer defines for the whole design rather than on one
// device (a control group, a parameter set, a room-combiner group). It hangs
// under the design's main device, belongs to the Sonmara platform, and in a
// design read again it is known by its title together with its label or its
// node id: without a node id it is the first node of the same title and
// label, with one the last of the same title and node id.
//
// Base is HNode or one of its subclasses.
template <class Base>
class HDesignWideNode : public Base
{
public:
    HNode* selectParent(HNode* mainDevice, HNode*) override { return mainDevice; }

    QString getPlatform() const override { return QStringLiteral("Sonmara"); }

    QStringList counterpartKeys() const override { return this->titledCounterpartKeys(); }

    QList<HNode::CounterpartSearch> counterpartSearches() const override
    {
        const QStringList keys = counterpartKeys();
        if (this->nodeID() < 1)
            return { { { keys.at(0) }, false } };
        return { { { keys.at(1) }, true } };
    }
};

#endif // HDESIGNWIDENODE_H
