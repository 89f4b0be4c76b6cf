#ifndef WMETERIMAGE_H
#define WMETERIMAGE_H

#include "WWidget.h"

// Level shown as the opacity of an image.
class WMeterImage : public WWidget
{
    Q_OBJECT

public:
    explicit WMeterImage(QQuickItem* parent = nullptr);
};

#endif // WMETERIMAGE_H
