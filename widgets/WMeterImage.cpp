#include "WMeterImage.h"

WMeterImage::WMeterImage(QQuickItem* parent)
    : WWidget(parent)
{
}
