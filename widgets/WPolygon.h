#ifndef WPOLYGON_H
#define WPOLYGON_H

#include "WWidget.h"

// Free-form polygon with a point-in-polygon test.
class WPolygon : public WWidget
{
    Q_OBJECT

public:
    explicit WPolygon(QQuickItem* parent = nullptr);
};

#endif // WPOLYGON_H
