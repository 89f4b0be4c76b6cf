#include "LayoutCheck.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QQuickItem>
#include <QScreen>
#include <QWidget>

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
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(rect.x(), 0, 'f', 1)
        .arg(rect.y(), 0, 'f', 1)
        .arg(rect.width(), 0, 'f', 1)
        .arg(rect.height(), 0, 'f', 1);
}

bool contains(const QRectF& outer, const QRectF& inner)
{
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance
        && inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

// Point sizes are drawn at the screen's logical resolution.
qreal pixelSizeOf(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    const qreal dpi = pScreen ? pScreen->logicalDotsPerInch() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

QRectF sceneRect(const QQuickItem* pItem)
{
    return pItem->mapRectToScene(QRectF(0, 0, pItem->width(), pItem->height()));
}
} // namespace

LayoutCheck::LayoutCheck(const QRectF& window)
    : m_window(window)
{
}

QList<QPair<const char*, QSize>> LayoutCheck::canvasSizes()
{
    return { { "72 dpi portrait", QSize(211, 376) },
             { "72 dpi landscape", QSize(376, 211) },
             { "96 dpi portrait", QSize(282, 502) },
             { "96 dpi landscape", QSize(502, 282) } };
}

QString LayoutCheck::report(const QStringList& faults)
{
    return faults.isEmpty() ? QString() : QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "));
}

QString LayoutCheck::describe(const QQuickItem* pItem)
{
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
    if (pRoot)
        walk(pRoot, QRectF());
}

void LayoutCheck::walk(QQuickItem* pItem, const QRectF& clip)
{
    if (!pItem->isVisible() || pItem->opacity() <= 0.0)
        return;
    const QRectF rect = sceneRect(pItem);
    const QRectF shown = clip.isNull() ? rect : rect.intersected(clip);
    const bool drawn = pItem->flags().testFlag(QQuickItem::ItemHasContents) && rect.width() > 0
        && rect.height() > 0;
    if (drawn && !shown.isEmpty()) {
        // A text that runs out of the window is cut too.
        if (!contains(m_window, shown))
            add(isText(pItem) ? QStringLiteral("text outside the window") : QStringLiteral("outside the window"),
                describe(pItem) + QLatin1Char(' ') + rectText(shown));
        if (isText(pItem))
            checkText(pItem);
    }
    const QRectF childClip = pItem->clip() ? (clip.isNull() ? rect : clip.intersected(rect)) : clip;
    if (pItem->clip() && childClip.isEmpty())
        return;
    const QList<QQuickItem*> children = pItem->childItems();
    for (QQuickItem* pChild : children)
        walk(pChild, childClip);
}

void LayoutCheck::checkText(QQuickItem* pItem)
{
    if (pItem->property("text").toString().trimmed().isEmpty())
        return;
    const QString name = describe(pItem);
    if (pItem->property("truncated").toBool())
        add(QStringLiteral("text cut"), name + QStringLiteral(" is elided"));
    const qreal contentWidth = pItem->property("contentWidth").toReal();
    const qreal contentHeight = pItem->property("contentHeight").toReal();
    if (contentWidth > pItem->width() + tolerance || contentHeight > pItem->height() + tolerance)
        add(QStringLiteral("text cut"), name + QStringLiteral(" needs %1x%2 in %3x%4")
                                              .arg(contentWidth, 0, 'f', 1)
                                              .arg(contentHeight, 0, 'f', 1)
                                              .arg(pItem->width(), 0, 'f', 1)
                                              .arg(pItem->height(), 0, 'f', 1));
    const qreal scale = sceneRect(pItem).height() / qMax<qreal>(pItem->height(), 1e-6);
    const qreal drawnSize = pixelSizeOf(pItem->property("font").value<QFont>()) * scale;
    if (drawnSize < legiblePixelSize - 0.01)
        add(QStringLiteral("text too small"), name + QStringLiteral(" at %1 px").arg(drawnSize, 0, 'f', 1));
}

void LayoutCheck::checkNoOverlap(const QList<QQuickItem*>& group, const QString& groupName)
{
    QList<QPair<QQuickItem*, QRectF>> drawn;
    for (QQuickItem* pItem : group) {
        if (pItem && pItem->isVisible() && pItem->width() > 0 && pItem->height() > 0)
            drawn.append({ pItem, sceneRect(pItem) });
    }
    for (qsizetype i = 0; i < drawn.size(); ++i) {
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
    if (pDialog->width() > m_window.width() + tolerance || pDialog->height() > m_window.height() + tolerance)
        add(QStringLiteral("outside the window"), QStringLiteral("%1 is %2x%3")
                                                      .arg(pDialog->objectName())
                                                      .arg(pDialog->width())
                                                      .arg(pDialog->height()));
    const QRect inside = pDialog->rect();
    const QList<QWidget*> children = pDialog->findChildren<QWidget*>();
    for (QWidget* pChild : children) {
        if (!pChild->isVisibleTo(pDialog))
            continue;
        const QRect rect(pChild->mapTo(pDialog, QPoint(0, 0)), pChild->size());
        if (!inside.contains(rect))
            add(QStringLiteral("outside the window"),
                pChild->objectName() + QStringLiteral(" lies outside its dialog"));
        const qreal size = QFontInfo(pChild->font()).pixelSize();
        if (size < legiblePixelSize)
            add(QStringLiteral("text too small"), pChild->objectName() + QStringLiteral(" at %1 px").arg(size));
        auto* pLabel = qobject_cast<QLabel*>(pChild);
        if (!pLabel || pLabel->text().isEmpty())
            continue;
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
