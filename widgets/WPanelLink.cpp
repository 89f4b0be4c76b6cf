#include "WPanelLink.h"

WPanelLink::WPanelLink(QQuickItem* parent)
    : WLabel(parent)
{
}
