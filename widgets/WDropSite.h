#ifndef WDROPSITE_H
#define WDROPSITE_H

#include "WWidget.h"

// Cell of a custom panel template that holds one control.
class WDropSite : public WWidget
{
    Q_OBJECT

public:
    explicit WDropSite(QQuickItem* parent = nullptr);
};

#endif // WDROPSITE_H
