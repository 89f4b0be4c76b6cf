#ifndef WCMDBUTTON_H
#define WCMDBUTTON_H

#include "WWidget.h"

// Button that hands a command text to its linked widget.
class WCmdButton : public WWidget
{
    Q_OBJECT

public:
    explicit WCmdButton(QQuickItem* parent = nullptr);
};

#endif // WCMDBUTTON_H
