#ifndef WSLIDER_H
#define WSLIDER_H

#include "WWidget.h"

// Fader bound to one device parameter.
class WSlider : public WWidget
{
    Q_OBJECT

public:
    explicit WSlider(QQuickItem* parent = nullptr);
};

#endif // WSLIDER_H
