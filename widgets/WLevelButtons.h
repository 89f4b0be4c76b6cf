#ifndef WLEVELBUTTONS_H
#define WLEVELBUTTONS_H

#include "WSlider.h"

// Plus and minus step buttons with the current value.
class WLevelButtons : public WSlider
{
    Q_OBJECT

public:
    explicit WLevelButtons(QQuickItem* parent = nullptr);
};

#endif // WLEVELBUTTONS_H
