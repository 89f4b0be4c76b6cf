#ifndef USCREENGEOMETRY_H
#define USCREENGEOMETRY_H

#include <QSize>

// The primary screen's size, as the panel layout reads it to choose whether
// a panel is fitted by its width or by its height. A size put in its place
// stands for the screen (tests, headless runs that lay out for a device).
class UScreenGeometry
{
public:
    // Width and height of the primary screen's geometry in pixels (right −
    // left + 1, bottom − top + 1); an empty size when there is no screen.
    static QSize primaryScreenSize();
    // Height / width of the primary screen; 0 without a screen.
    static float primaryScreenRatio();
    // Reads this size from now on; an invalid size goes back to the screen.
    static void setPrimaryScreenSize(const QSize& size);
};

#endif // USCREENGEOMETRY_H
