#ifndef WFRAME_H
#define WFRAME_H

#include "WWidget.h"

// Decorative frame of a panel.
class WFrame : public WWidget
{
    Q_OBJECT

public:
    explicit WFrame(QQuickItem* parent = nullptr);
};

#endif // WFRAME_H
