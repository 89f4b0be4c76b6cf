#ifndef WCOMBOSELECTION_H
#define WCOMBOSELECTION_H

#include "WWidget.h"

// Picks the combination that the next clicked room joins.
class WComboSelection : public WWidget
{
    Q_OBJECT

public:
    explicit WComboSelection(QQuickItem* parent = nullptr);
};

#endif // WCOMBOSELECTION_H
