#include "WDropSite.h"

WDropSite::WDropSite(QQuickItem* parent)
    : WWidget(parent)
{
}
