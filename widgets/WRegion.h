#ifndef WREGION_H
#define WREGION_H

#include "WPolygon.h"

// Clickable polygon that shows the panel it names.
class WRegion : public WPolygon
{
    Q_OBJECT

public:
    explicit WRegion(QQuickItem* parent = nullptr);
};

#endif // WREGION_H
