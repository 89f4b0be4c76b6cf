/*
 * Inspects a rendered Qt Quick scene or a widget dialog for layout faults and collects them as
 * "kind: detail" strings. checkItems walks the item tree depth first, carrying the clip inherited
 * from clipping ancestors. On the way it flags drawn items outside the window and checks each text
 * for elision, overflow, small size and mid-word breaks; afterwards the gathered texts are paired
 * as name and value. checkNoOverlap and checkWidgets add to the same list, and textFaults and
 * otherFaults split it by whether the kind begins with "text ".
 */
#include "LayoutCheck.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QQuickItem>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace sra::test {

namespace {
// Sub-pixel differences come from rounding, not from a layout.
constexpr qreal tolerance = 1.0;

// A Text, or a QML type made from one.
bool isText(const QQuickItem* pItem)
{
    return pItem->inherits("QQuickText");
}

QString rectText(const QRectF& rect)
{
    // Each value gets one decimal, as in (10.0,20.5 100.0x16.0).
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x(), 0, 'f', 1)
        .arg(rect.y(), 0, 'f', 1)
        .arg(rect.width(), 0, 'f', 1)
        .arg(rect.height(), 0, 'f', 1);
}

bool contains(const QRectF& outer, const QRectF& inner)
{
    // Each edge may overshoot by the tolerance: an inner rect ending at 100.8 still counts as
    // inside an outer one ending at 100.
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
        && inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

// Point sizes are drawn at the screen's logical resolution.
qreal pixelSizeOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dpi is assumed, so 12 pt gives 12 * 96 / 72 = 16 px.
    const qreal dpi = pScreen ? pScreen->logicalDotsPerInch() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

QRectF sceneRect(const QQuickItem* pItem)
{
    // The item's own box is mapped through all ancestor transforms; for a scaled or rotated item
    // the result is its bounding rect in the scene.
    return pItem->mapRectToScene(QRectF(0, 0, pItem->width(), pItem->height()));
}

// The values of QQuickText's enums that matter here.
constexpr int plainTextFormat = 0;
constexpr int autoTextFormat = 2;
constexpr int alignVCenter = 0x80;
constexpr int alignBottom = 0x40;
constexpr int nativeRendering = 1;

bool isPlainText(const QQuickItem* pText)
{
    const int format = pText->property("textFormat").toInt();
    // AutoText counts as plain only when Qt's rich-text heuristic finds no markup in the text.
    return format == plainTextFormat
        || (format == autoTextFormat && !Qt::mightBeRichText(pText->property("text").toString()));
}

// Where a text's lines are drawn, in scene coordinates: the box of its
// content inside its item, one line high per line.
QRectF contentRect(const QQuickItem* pText)
{
    const qreal contentHeight = pText->property("contentHeight").toReal();
    const qreal top = pText->property("topPadding").toReal();
    const qreal room = pText->height() - top - pText->property("bottomPadding").toReal();
    const int alignment = pText->property("verticalAlignment").toInt();
    qreal y = top;
    // For example, with height 40, no padding, content height 16 and vertical centring: y = (40 -
    // 16) / 2 = 12.
    if (alignment & alignVCenter)
        y += (room - contentHeight) / 2;
    else if (alignment & alignBottom)
        y += room - contentHeight;
    return pText->mapRectToScene(QRectF(0, y, pText->width(), contentHeight));
}

qreal lineHeightOf(const QQuickItem* pText)
{
    // At least one line is assumed, so an empty text whose lineCount is 0 does not cause a
    // division by zero.
    const int lines = std::max(1, pText->property("lineCount").toInt());
    return contentRect(pText).height() / lines;
}

// A text's lines as its item lays them out: the same text, font, width and
// wrapping in a layout of our own. Empty when ours does not come to the
// item's line count, so that nothing is said of a layout we did not copy.
QList<QPair<int, int>> wrappedLines(const QQuickItem* pText, const QString& text)
{
    QTextLayout layout(text, pText->property("font").value<QFont>());
    QTextOption option;
    // The item's wrapMode int is cast straight to QTextOption's enum, which relies on the two
    // sharing their values.
    option.setWrapMode(static_cast<QTextOption::WrapMode>(pText->property("wrapMode").toInt()));
    // Design metrics are used for every render type except native rendering, following the item's
    // renderType.
    option.setUseDesignMetrics(pText->property("renderType").toInt() != nativeRendering);
    layout.setTextOption(option);
    // Lines wrap at the width left inside the horizontal padding.
    const qreal width = pText->width() - pText->property("leftPadding").toReal()
        - pText->property("rightPadding").toReal();
    QList<QPair<int, int>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    // When the line count differs from the item's, the result is voided, and checkWordBreaks then
    // reports nothing for this text.
    if (lines.size() != pText->property("lineCount").toInt())
        lines.clear();
    return lines;
}

QString wordAround(const QString& text, int at)
{
    int from = at;
    while (from > 0 && text.at(from - 1).isLetterOrNumber())
        --from;
    int to = at;
    while (to < text.size() && text.at(to).isLetterOrNumber())
        ++to;
    // The slash marks the break: text "hello" broken at 3 gives "hel/lo".
    return text.mid(from, at - from) + QLatin1Char('/') + text.mid(at, to - at);
}
} // namespace

LayoutCheck::LayoutCheck(const QRectF& window)
    : m_window(window)
{
}

QList<QPair<const char*, QSize>> LayoutCheck::canvasSizes()
{
    // Each size appears in both orientations; each side of a 96 dpi size is about 4/3 of the
    // matching 72 dpi side.
    return { { "72 dpi portrait", QSize(211, 376) },
             { "72 dpi landscape", QSize(376, 211) },
             { "96 dpi portrait", QSize(282, 502) },
             { "96 dpi landscape", QSize(502, 282) } };
}

QString LayoutCheck::report(const QStringList& faults)
{
    // Empty when there are no faults; otherwise each fault sits on its own indented line after a
    // leading newline.
    return faults.isEmpty() ? QString() : QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "));
}

QString LayoutCheck::describe(const QQuickItem* pItem)
{
    // Unnamed items fall back to their class name, and at most the first 40 characters of a text
    // are added.
    QString name = pItem->objectName().isEmpty() ? QString::fromLatin1(pItem->metaObject()->className())
                                                 : pItem->objectName();
    const QString text = isText(pItem) ? pItem->property("text").toString() : QString();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    return name;
}

void LayoutCheck::add(const QString& kind, const QString& what)
{
    m_faults << kind + QStringLiteral(": ") + what;
}

void LayoutCheck::checkItems(QQuickItem* pRoot)
{
    if (!pRoot)
        return;
    // walk fills m_texts and it is cleared again after pairing, so texts under one root never pair
    // with texts under another.
    m_texts.clear();
    walk(pRoot, QRectF());
    checkNamesAndValues(m_texts);
    m_texts.clear();
}

bool LayoutCheck::showsWhole(const QQuickItem* pItem, const QRectF& window)
{
    // Unlike walk, this counts an item as shown only if its whole rect, not just its visible part,
    // lies inside the window and inside every clipping ancestor.
    if (!pItem || !pItem->isVisible() || pItem->opacity() <= 0.0)
        return false;
    const QRectF rect = sceneRect(pItem);
    if (!contains(window, rect))
        return false;
    for (const QQuickItem* pAncestor = pItem->parentItem(); pAncestor; pAncestor = pAncestor->parentItem()) {
        if (pAncestor->clip() && !contains(sceneRect(pAncestor), rect))
            return false;
    }
    return true;
}

void LayoutCheck::walk(QQuickItem* pItem, const QRectF& clip)
{
    // A hidden or fully transparent item is skipped along with its whole subtree.
    if (!pItem->isVisible() || pItem->opacity() <= 0.0)
        return;
    const QRectF rect = sceneRect(pItem);
    // A null clip means no clipping ancestor has been met yet, and the root call passes QRectF().
    const QRectF shown = clip.isNull() ? rect : rect.intersected(clip);
    // Only items that paint and have a positive size are judged; containers without content are
    // only walked through.
    const bool drawn = pItem->flags().testFlag(QQuickItem::ItemHasContents) && rect.width() > 0
        && rect.height() > 0;
    // A fully clipped item is skipped, while a partly clipped one is judged by its visible part.
    if (drawn && !shown.isEmpty()) {
        // A text that runs out of the window is cut too.
        if (!contains(m_window, shown))
            add(isText(pItem) ? QStringLiteral("text outside the window") : QStringLiteral("outside the window"),
                describe(pItem) + QLatin1Char(' ') + rectText(shown));
        if (isText(pItem)) {
            checkText(pItem);
            m_texts.append(pItem);
        }
    }
    // A clipping item narrows the clip for its subtree to its own rect intersected with the clip
    // it inherited.
    const QRectF childClip = pItem->clip() ? (clip.isNull() ? rect : clip.intersected(rect)) : clip;
    // When the clip leaves nothing, no descendant can be shown, so the subtree is skipped.
    if (pItem->clip() && childClip.isEmpty())
        return;
    const QList<QQuickItem*> children = pItem->childItems();
    for (QQuickItem* pChild : children)
        walk(pChild, childClip);
}

void LayoutCheck::checkText(QQuickItem* pItem)
{
    // Blank or whitespace-only text is not checked.
    if (pItem->property("text").toString().trimmed().isEmpty())
        return;
    const QString name = describe(pItem);
    if (pItem->property("truncated").toBool())
        add(QStringLiteral("text cut"), name + QStringLiteral(" is elided"));
    const qreal contentWidth = pItem->property("contentWidth").toReal();
    const qreal contentHeight = pItem->property("contentHeight").toReal();
    // For example, contentWidth 120.5 in a 119.8-wide item is within the tolerance, but 121.0 is
    // reported.
    if (contentWidth > pItem->width() + tolerance || contentHeight > pItem->height() + tolerance)
        add(QStringLiteral("text cut"), name + QStringLiteral(" needs %1x%2 in %3x%4")
                                              .arg(contentWidth, 0, 'f', 1)
                                              .arg(contentHeight, 0, 'f', 1)
                                              .arg(pItem->width(), 0, 'f', 1)
                                              .arg(pItem->height(), 0, 'f', 1));
    // This is the scale from item to scene height, guarded against a zero height. An item 20 high
    // drawn 30 high has a scale of 1.5, so a 10 px font counts as 15 px.
    const qreal scale = sceneRect(pItem).height() / qMax<qreal>(pItem->height(), 1e-6);
    const qreal drawnSize = pixelSizeOf(pItem->property("font").value<QFont>()) * scale;
    // The 0.01 slack absorbs rounding in the scale, so a size that lands just under
    // legiblePixelSize is not reported.
    if (drawnSize < legiblePixelSize - 0.01)
        add(QStringLiteral("text too small"), name + QStringLiteral(" at %1 px").arg(drawnSize, 0, 'f', 1));
    checkWordBreaks(pItem);
}

// A line that ends inside a word: a letter or digit on both sides of the
// break.
void LayoutCheck::checkWordBreaks(QQuickItem* pItem)
{
    // Unwrapped texts, single-line texts and rich texts are skipped; only plain text keeps
    // character offsets equal between the item and the copied layout.
    if (pItem->property("wrapMode").toInt() == QTextOption::NoWrap || pItem->property("lineCount").toInt() < 2
        || !isPlainText(pItem))
        return;
    QString text = pItem->property("text").toString();
    // Newlines become Unicode line separators, which QTextLayout breaks at inside one paragraph
    // while keeping the same character offsets.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QList<QPair<int, int>> lines = wrappedLines(pItem, text);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const int end = lines.at(i).first + lines.at(i).second;
        // Only breaks between lines are checked, not the end of the last line. For example,
        // "Temperature" split after "Temper" is reported as "Temper/ature".
        if (end > 0 && end < text.size() && text.at(end - 1).isLetterOrNumber() && text.at(end).isLetterOrNumber())
            add(QStringLiteral("text word broken"), describe(pItem) + QStringLiteral(" at \"%1\"").arg(wordAround(text, end)));
    }
}

void LayoutCheck::checkNamesAndValues(const QList<QQuickItem*>& texts)
{
    for (QQuickItem* pFirst : texts) {
        for (QQuickItem* pSecond : texts) {
            // Only siblings are compared, and each ordered pair is tried, so whichever item lies
            // on the left is taken as the name.
            if (pFirst == pSecond || pFirst->parentItem() != pSecond->parentItem())
                continue;
            const QRectF name = sceneRect(pFirst);
            const QRectF value = sceneRect(pSecond);
            // The second item must start at or right of the first's right edge, and the two must
            // share more than the tolerance of height.
            const bool sideBySide = value.left() >= name.right() - tolerance;
            const bool shareHeight = std::min(name.bottom(), value.bottom()) - std::max(name.top(), value.top())
                > tolerance;
            if (sideBySide && shareHeight)
                checkNameAndValue(pFirst, pSecond);
        }
    }
}

void LayoutCheck::checkNameAndValue(QQuickItem* pName, QQuickItem* pValue)
{
    const QRectF name = contentRect(pName);
    const QRectF value = contentRect(pValue);
    const QString pair = describe(pName) + QStringLiteral(" and ") + describe(pValue);
    // The two are on one line when neither content box starts a full line below the other's top. A
    // value starting 16 below a name with 16 px lines is therefore under it.
    if (value.top() >= name.top() + lineHeightOf(pName) - tolerance
        || name.top() >= value.top() + lineHeightOf(pValue) - tolerance)
        add(QStringLiteral("text value under its name"), pair + QStringLiteral(": not on one line"));
    else if (pName->property("lineCount").toInt() > 1)
        add(QStringLiteral("text value under its name"),
            pair + QStringLiteral(": the name wraps beside its value onto %1 lines").arg(pName->property("lineCount").toInt()));
}

void LayoutCheck::checkNoOverlap(const QList<QQuickItem*>& group, const QString& groupName)
{
    QList<QPair<QQuickItem*, QRectF>> drawn;
    for (QQuickItem* pItem : group) {
        // Null, hidden or zero-sized members take no part.
        if (pItem && pItem->isVisible() && pItem->width() > 0 && pItem->height() > 0)
            drawn.append({ pItem, sceneRect(pItem) });
    }
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        // Each unordered pair is checked once, and touching edges or slivers up to the tolerance
        // do not count as overlap.
        for (qsizetype j = i + 1; j < drawn.size(); ++j) {
            const QRectF common = drawn.at(i).second.intersected(drawn.at(j).second);
            if (common.width() > tolerance && common.height() > tolerance)
                add(QStringLiteral("overlap in ") + groupName,
                    describe(drawn.at(i).first) + QStringLiteral(" and ") + describe(drawn.at(j).first)
                        + QLatin1Char(' ') + rectText(common));
        }
    }
}

void LayoutCheck::checkWidgets(QWidget* pDialog)
{
    // Only the dialog's size is compared with the window's, not its position.
    if (pDialog->width() > m_window.width() + tolerance || pDialog->height() > m_window.height() + tolerance)
        add(QStringLiteral("outside the window"), QStringLiteral("%1 is %2x%3")
                                                      .arg(pDialog->objectName())
                                                      .arg(pDialog->width())
                                                      .arg(pDialog->height()));
    const QRect inside = pDialog->rect();
    const QList<QWidget*> children = pDialog->findChildren<QWidget*>();
    for (QWidget* pChild : children) {
        // Children hidden by themselves or by an ancestor below the dialog are skipped.
        if (!pChild->isVisibleTo(pDialog))
            continue;
        // The child's rect is taken in dialog coordinates, so nested children are checked against
        // the dialog and not their own parent.
        const QRect rect(pChild->mapTo(pDialog, QPoint(0, 0)), pChild->size());
        if (!inside.contains(rect))
            add(QStringLiteral("outside the window"),
                pChild->objectName() + QStringLiteral(" lies outside its dialog"));
        // QFontInfo gives the pixel size the font actually resolves to, so fonts set in points are
        // checked too.
        const qreal size = QFontInfo(pChild->font()).pixelSize();
        if (size < legiblePixelSize)
            add(QStringLiteral("text too small"), pChild->objectName() + QStringLiteral(" at %1 px").arg(size));
        auto* pLabel = qobject_cast<QLabel*>(pChild);
        if (!pLabel || pLabel->text().isEmpty())
            continue;
        // A wrapping label is cut when the height it needs at its width exceeds its height; any
        // other label is cut when its preferred width exceeds its width.
        const bool cut = pLabel->wordWrap() ? pLabel->heightForWidth(pLabel->width()) > pLabel->height()
                                            : pLabel->sizeHint().width() > pLabel->width();
        if (cut)
            add(QStringLiteral("text cut"), pLabel->objectName() + QStringLiteral(" \"%1\"").arg(pLabel->text()));
    }
}

QStringList LayoutCheck::textFaults() const
{
    QStringList found;
    for (const QString& fault : m_faults)
        if (fault.startsWith(QLatin1String("text ")))
            found << fault;
    return found;
}

QStringList LayoutCheck::otherFaults() const
{
    QStringList found;
    for (const QString& fault : m_faults)
        if (!fault.startsWith(QLatin1String("text ")))
            found << fault;
    return found;
}

} // namespace sra::test
