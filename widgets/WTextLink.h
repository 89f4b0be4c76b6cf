#ifndef WTEXTLINK_H
#define WTEXTLINK_H

#include "WWidget.h"

// Selector button that sends its own index number.
class WTextLink : public WWidget
{
    Q_OBJECT

public:
    explicit WTextLink(QQuickItem* parent = nullptr);
};

#endif // WTEXTLINK_H
