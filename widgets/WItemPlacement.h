#ifndef WITEMPLACEMENT_H
#define WITEMPLACEMENT_H

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>

// Places a widget's QML item: its position, size, stacking and visibility,
// and the named properties it is read and written through. An item that is a QQuickItem
// is moved and sized through its own setters, in one step; any other item
// through its properties, each found once per write. Without an item it
// does nothing and reads empty values.
class WItemPlacement
{
public:
    // The item property that is true while the widget's page is not shown;
    // an item that declares it draws and lays out nothing meanwhile.
    static constexpr char pageHiddenProperty[] = "pageHidden";

    // The widget's item and type name, both owned by the widget, which
    // outlives this; the type name names the item in a warning.
    WItemPlacement(const QPointer<QObject>& item, const QString& typeName);

    // Multiplies y and height by the factor, and x and width by it (scaleX)
    // or divides them by it; a factor that is not a finite positive number
    // is ignored.
    void scale(float factor, bool scaleX);
    void moveBy(const QPointF& delta);
    void setRect(const QRectF& rect);
    QRectF rect() const;
    // Sets "x", "y", "width" or "height" of the item.
    void setGeometry(const char* key, double value);

    // Holds an item whose page is away; an item without the property is
    // left as it is.
    void setPageHidden(bool hidden);

    // A property the item does not declare is not written.
    void setProperty(const char* name, const QVariant& value);
    QVariant property(const char* name) const;

private:
    const QPointer<QObject>& m_item;
    const QString& m_typeName;
};

#endif // WITEMPLACEMENT_H
