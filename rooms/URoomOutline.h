#ifndef UROOMOUTLINE_H
#define UROOMOUTLINE_H

#include <QList>
#include <QPointF>
#include <QString>
#include <QVariantList>

// The outline of a room on the floor plan: its vertices in the room item's
// own coordinates, read from the panel file's vertex text ("x,y" pairs
// separated by blanks), and the test whether a pressed point lies inside.
class URoomOutline
{
public:
    // Replaces the vertices by those of the text; a pair without a comma
    // after its first character is skipped, a number that is none reads 0.
    void parse(const QString& text);
    void scale(double horizontal, double vertical);
    const QList<QPointF>& vertices() const { return m_vertices; }
    // The vertices as the item draws them, and as indented JSON text.
    QVariantList pointList() const;
    QString json() const;
    // Inside by crossings of a ray to the right, within a small tolerance;
    // never inside an empty outline.
    bool contains(float x, float y) const;

private:
    QList<QPointF> m_vertices;
};

#endif // UROOMOUTLINE_H
