#ifndef WIMAGE_H
#define WIMAGE_H

#include "WWidget.h"

// Picture shown on a panel.
class WImage : public WWidget
{
    Q_OBJECT

public:
    explicit WImage(QQuickItem* parent = nullptr);
};

#endif // WIMAGE_H
