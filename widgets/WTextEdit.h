#ifndef WTEXTEDIT_H
#define WTEXTEDIT_H

#include "WWidget.h"

// Text field showing and editing a device value.
class WTextEdit : public WWidget
{
    Q_OBJECT

public:
    explicit WTextEdit(QQuickItem* parent = nullptr);
};

#endif // WTEXTEDIT_H
