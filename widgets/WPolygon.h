#ifndef WPOLYGON_H
#define WPOLYGON_H

#include "WWidget.h"

#include <QColor>
#include <QList>
#include <QPointF>

// Free-form polygon of a panel: keeps the vertex list the panel file gives,
// hands it to its item for drawing, and says whether a pressed point lies
// inside. Regions and room selectors are polygons.
class WPolygon : public WWidget
{
    Q_OBJECT

public:
    explicit WPolygon(QQuickItem* parent = nullptr);

    virtual void applyFillColor(const QColor& colour, int nodeIndex, bool noUpdate);

    void attachQmlItem() override;
    bool parseWidgetProperty(const QString& name, const QString& value) override;
    // Scales the vertices with the item, and redraws them: the outline drawn
    // and the area that takes presses stay the same.
    void scale(float factor, bool scaleX) override;

    const QList<QPointF>& vertices() const { return m_vertices; }
    const QString& path() const { return m_path; }
    // Vertices "x,y" separated by blanks; a pair without its comma is
    // skipped and a number that is none reads 0.
    static QList<QPointF> parseVertexText(const QString& text);
    // Inside by crossings of the ray to the right of the point, the outline
    // closed from the last vertex to the first. An edge counts when exactly
    // one of its ends lies below the point, so a ray through a vertex counts
    // once.
    Q_INVOKABLE bool containsPoint(float x, float y) const;

    // Fills the item with the colour.
    Q_INVOKABLE void setFieldColor(const QColor& colour);
    Q_INVOKABLE QString getVertexJson() const;
    // Replaces the vertex list by the one the item reports.
    Q_INVOKABLE void saveVertices(const QByteArray& vertexJsonList);

public slots:
    virtual bool outputPressed(float x, float y);
    bool editWidget(float x, float y, uint keys, uint state);

protected:
    // "model" and "polygon" of the item from the vertex list.
    void showVertices();

private:
    QList<QPointF> m_vertices;
    QString m_path;
};

#endif // WPOLYGON_H
