/*
 * Gives the primary screen's size and its height-to-width ratio. A size set through
 * setPrimaryScreenSize takes precedence while it is valid.
 */
#include "UScreenGeometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {
// Touched only from the GUI thread.
QSize& replacement()
{
    static QSize size;
    return size;
}
} // namespace

QSize UScreenGeometry::primaryScreenSize()
{
    if (replacement().isValid())
        return replacement();
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return QSize();
    const QRect geometry = pScreen->geometry();
    // A screen with left 0 and right 1919 is 1919 − 0 + 1 = 1920 wide.
    return QSize(geometry.right() - geometry.left() + 1, geometry.bottom() - geometry.top() + 1);
}

float UScreenGeometry::primaryScreenRatio()
{
    const QSize size = primaryScreenSize();
    // This avoids dividing by zero when there is no screen.
    if (size.width() <= 0)
        return 0.0f;
    return float(size.height()) / float(size.width());
}

void UScreenGeometry::setPrimaryScreenSize(const QSize& size)
{
    replacement() = size;
}
