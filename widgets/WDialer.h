#ifndef WDIALER_H
#define WDIALER_H

#include "WWidget.h"

// Telephone dialer of a dialer block.
class WDialer : public WWidget
{
    Q_OBJECT

public:
    explicit WDialer(QQuickItem* parent = nullptr);
};

#endif // WDIALER_H
