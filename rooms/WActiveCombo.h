#ifndef WACTIVECOMBO_H
#define WACTIVECOMBO_H

#include "WWidget.h"

// Names of the rooms currently combined with this room.
class WActiveCombo : public WWidget
{
    Q_OBJECT

public:
    explicit WActiveCombo(QQuickItem* parent = nullptr);
};

#endif // WACTIVECOMBO_H
