#ifndef WBUTTON_H
#define WBUTTON_H

#include "WWidget.h"

// Push button bound to one device parameter.
class WButton : public WWidget
{
    Q_OBJECT

public:
    explicit WButton(QQuickItem* parent = nullptr);
};

#endif // WBUTTON_H
