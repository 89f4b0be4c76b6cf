#ifndef HRCGROUPCOMBO_H
#define HRCGROUPCOMBO_H

#include "HNode.h"

// A combination of a room-combiner group as a design node. It has no
// behaviour of its own, and the node factory makes none.
class HRCGroupCombo : public HNode
{
    Q_OBJECT

public:
    HRCGroupCombo();
};

#endif // HRCGROUPCOMBO_H
