#ifndef WROOMSELECTION_H
#define WROOMSELECTION_H

#include "WPolygon.h"

// A room of a room-combiner group drawn over the floor plan.
class WRoomSelection : public WPolygon
{
    Q_OBJECT

public:
    explicit WRoomSelection(QQuickItem* parent = nullptr);
};

#endif // WROOMSELECTION_H
