/*
 * Moves, sizes and writes properties of a widget's item, held by reference so that each call acts
 * on whatever item the widget holds at that moment. Geometry goes through QQuickItem setters when
 * the item is one, otherwise through setProperty, which looks each name up in the meta-object and
 * warns instead of writing when the item lacks it.
 */
#include "WItemPlacement.h"

#include "SraLog.h"

#include <QMetaProperty>
#include <QQuickItem>

#include <cmath>

WItemPlacement::WItemPlacement(const QPointer<QObject>& item, const QString& typeName)
    : m_item(item)
    , m_typeName(typeName)
{
}

void WItemPlacement::scale(float factor, bool scaleX)
{
    if (!m_item)
        return;
    // A zero, negative, infinite or NaN factor would collapse, flip or spoil the geometry, so the
    // item is left as it is.
    if (!std::isfinite(factor) || factor <= 0.0f)
        return;
    // For example factor 2 without scaleX: x 100 becomes 50, width 60 becomes 30, y 40 becomes 80
    // and height 20 becomes 40.
    const double horizontal = scaleX ? double(factor) : 1.0 / double(factor);
    // Through the item's own setters, the size in one step: its texts are
    // laid out once for the new size, not once per side.
    if (auto* pItem = qobject_cast<QQuickItem*>(m_item)) {
        pItem->setPosition(QPointF(pItem->x() * horizontal, pItem->y() * factor));
        pItem->setSize(QSizeF(pItem->width() * horizontal, pItem->height() * factor));
        return;
    }
    setProperty("x", property("x").toDouble() * horizontal);
    setProperty("y", property("y").toDouble() * factor);
    setProperty("width", property("width").toDouble() * horizontal);
    setProperty("height", property("height").toDouble() * factor);
}

void WItemPlacement::moveBy(const QPointF& delta)
{
    if (!m_item)
        return;
    if (auto* pItem = qobject_cast<QQuickItem*>(m_item)) {
        pItem->setPosition(pItem->position() + delta);
        return;
    }
    setProperty("x", property("x").toDouble() + delta.x());
    setProperty("y", property("y").toDouble() + delta.y());
}

void WItemPlacement::setRect(const QRectF& rect)
{
    // Each side is written separately through setProperty, so even a QQuickItem is placed here in
    // four writes rather than one.
    setProperty("x", rect.x());
    setProperty("y", rect.y());
    setProperty("width", rect.width());
    setProperty("height", rect.height());
}

QRectF WItemPlacement::rect() const
{
    if (!m_item)
        return QRectF();
    return QRectF(property("x").toFloat(), property("y").toFloat(), property("width").toFloat(),
                  property("height").toFloat());
}

// Every item has these: set through its setters, without looking the
// property up by name twice.
void WItemPlacement::setGeometry(const char* key, double value)
{
    auto* pItem = qobject_cast<QQuickItem*>(m_item);
    if (!pItem) {
        setProperty(key, value);
        return;
    }
    if (qstrcmp(key, "x") == 0)
        pItem->setX(value);
    else if (qstrcmp(key, "y") == 0)
        pItem->setY(value);
    else if (qstrcmp(key, "width") == 0)
        pItem->setWidth(value);
    else if (qstrcmp(key, "height") == 0)
        pItem->setHeight(value);
    else
        setProperty(key, value);
}

void WItemPlacement::setPageHidden(bool hidden)
{
    // Checked here so that an item without the property is skipped silently rather than warned
    // about by setProperty.
    if (m_item && m_item->metaObject()->indexOfProperty(pageHiddenProperty) >= 0)
        m_item->setProperty(pageHiddenProperty, hidden);
}

void WItemPlacement::setProperty(const char* name, const QVariant& value)
{
    if (!m_item)
        return;
    const QMetaObject* pMeta = m_item->metaObject();
    const int index = pMeta->indexOfProperty(name);
    if (index < 0) {
        qCWarning(lcWidgets).nospace().noquote() << "WWidget::setQmlProperty: the " << m_typeName
                                       << " item declares no property " << name;
        return;
    }
    // Through the property found, not by its name again.
    pMeta->property(index).write(m_item, value);
}

QVariant WItemPlacement::property(const char* name) const
{
    // A missing item reads as an invalid QVariant, which the geometry readers turn into 0.
    return m_item ? m_item->property(name) : QVariant();
}
