/*
 * Finds texts on a Qt Quick screen that are too faint to read. gatherTexts collects the visible,
 * non-empty texts. faintTexts drops those inside ready-made controls, pairs each remaining text
 * with the fill that backgroundOf finds, and reports those whose ratio is below textRatio.
 * Luminance uses the sRGB linearisation with the usual channel weights.
 */
#include "ColourContrast.h"

#include "LayoutCheck.h"

#include <QQuickItem>

#include <cmath>

namespace sra::test {

namespace {

qreal luminance(const QColor& colour)
{
    // Undoes the sRGB gamma of one channel in 0..1: a straight division up to the threshold, the
    // power curve above it; 0.5, for example, gives about 0.214.
    const auto linear = [](qreal part) {
        return part <= 0.04045 ? part / 12.92 : std::pow((part + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

bool insideControl(const QQuickItem* pItem)
{
    for (const QQuickItem* pAncestor = pItem->parentItem(); pAncestor; pAncestor = pAncestor->parentItem()) {
        if (pAncestor->inherits("QQuickControl"))
            return true;
    }
    return false;
}

void gatherTexts(QQuickItem* pItem, QList<QQuickItem*>& texts)
{
    // An invisible or fully transparent item hides its whole subtree, so the recursion stops here.
    if (!pItem->isVisible() || pItem->opacity() <= 0.0)
        return;
    if (pItem->inherits("QQuickText") && !pItem->property("text").toString().isEmpty())
        texts.append(pItem);
    for (QQuickItem* pChild : pItem->childItems())
        gatherTexts(pChild, texts);
}

} // namespace

qreal ColourContrast::ratio(const QColor& first, const QColor& second)
{
    const qreal a = luminance(first);
    const qreal b = luminance(second);
    // The larger value goes on top, so the order of the colours does not matter; white and black
    // give (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ColourContrast::backgroundOf(const QQuickItem* pItem, const QQuickItem* pRoot, const QColor& page)
{
    for (const QQuickItem* pAncestor = pItem->parentItem(); pAncestor && pAncestor != pRoot;
         pAncestor = pAncestor->parentItem()) {
        if (!pAncestor->inherits("QQuickRectangle"))
            continue;
        const QColor colour = pAncestor->property("color").value<QColor>();
        // Only a fully opaque fill counts, so a translucent rectangle is passed over and the
        // search goes on outward; the root itself is never examined.
        if (colour.alpha() == 255)
            return colour;
    }
    return page;
}

QStringList ColourContrast::faintTexts(QQuickItem* pRoot, const QColor& page)
{
    QList<QQuickItem*> texts;
    gatherTexts(pRoot, texts);
    QStringList faint;
    for (QQuickItem* pText : texts) {
        if (insideControl(pText))
            continue;
        const QColor colour = pText->property("color").value<QColor>();
        const QColor background = backgroundOf(pText, pRoot, page);
        const qreal shown = ratio(colour, background);
        if (shown < textRatio)
            faint << QStringLiteral("%1: %2 on %3, %4:1")
                         .arg(LayoutCheck::describe(pText), colour.name(), background.name())
                         .arg(shown, 0, 'f', 2);
    }
    return faint;
}

} // namespace sra::test
