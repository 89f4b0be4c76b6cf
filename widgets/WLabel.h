#ifndef WLABEL_H
#define WLABEL_H

#include "WWidget.h"

// Static text on a panel.
class WLabel : public WWidget
{
    Q_OBJECT

public:
    explicit WLabel(QQuickItem* parent = nullptr);
};

#endif // WLABEL_H
