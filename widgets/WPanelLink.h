#ifndef WPANELLINK_H
#define WPANELLINK_H

#include "WLabel.h"

// Label or image that switches the view to another panel.
class WPanelLink : public WLabel
{
    Q_OBJECT

public:
    explicit WPanelLink(QQuickItem* parent = nullptr);
};

#endif // WPANELLINK_H
