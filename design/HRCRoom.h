#ifndef HRCROOM_H
#define HRCROOM_H

#include "HNode.h"

// The design node of one room of a room-combiner group.
class HRCRoom : public HNode
{
    Q_OBJECT

public:
    HRCRoom();

    QString getPlatform() const override;
    QString getCategory() const override;
};

#endif // HRCROOM_H
