#ifndef COLOURCONTRAST_H
#define COLOURCONTRAST_H

#include <QColor>
#include <QStringList>

class QQuickItem;

namespace sra::test {

// Contrast as the accessibility guidelines of the web measure it: the ratio
// of the relative luminances of two colours, each plus 0.05; 1 for one
// colour on itself, 21 for black on white. Graphics that carry meaning
// (a state's stripe, a slice, an indicator) need 3:1 against what they are
// drawn on, text 4.5:1.
class ColourContrast
{
public:
    static constexpr qreal graphicsRatio = 3.0;
    static constexpr qreal textRatio = 4.5;

    static qreal ratio(const QColor& first, const QColor& second);
    // What the item is drawn on: the colour of the nearest opaque rectangle
    // it lies in below the root, else the page's.
    static QColor backgroundOf(const QQuickItem* pItem, const QQuickItem* pRoot, const QColor& page);
    // Every text drawn below the root (a screen whose page has the given
    // colour) that stands out from its background by less than the text
    // ratio, described with both colours. Texts of the ready-made controls
    // (buttons, switches) bring their own style and are left out.
    static QStringList faintTexts(QQuickItem* pRoot, const QColor& page);
};

} // namespace sra::test

#endif // COLOURCONTRAST_H
