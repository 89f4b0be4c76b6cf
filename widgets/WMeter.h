#ifndef WMETER_H
#define WMETER_H

#include "WWidget.h"

// Level meter of a device channel.
class WMeter : public WWidget
{
    Q_OBJECT

public:
    explicit WMeter(QQuickItem* parent = nullptr);
};

#endif // WMETER_H
