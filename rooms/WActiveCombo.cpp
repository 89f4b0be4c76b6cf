#include "WActiveCombo.h"

WActiveCombo::WActiveCombo(QQuickItem* parent)
    : WWidget(parent)
{
}
