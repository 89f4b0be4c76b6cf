#ifndef WDROPLIST_H
#define WDROPLIST_H

#include "WWidget.h"

// Drop-down list of a device parameter's choices.
class WDropList : public WWidget
{
    Q_OBJECT

public:
    explicit WDropList(QQuickItem* parent = nullptr);
};

#endif // WDROPLIST_H
