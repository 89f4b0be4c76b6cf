/*
 * Keeps a room outline as a list of points. The points are read from blank-separated "x,y" pairs,
 * can be scaled, and are handed out as a QVariantList or as indented JSON. contains tests whether
 * a point lies in the outline by casting a ray to its right, with a small tolerance.
 */
#include "URoomOutline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr float Tolerance = 1e-5f;

enum class Side { Below, Level, Above };

// A height difference within Tolerance counts as Level, which is not Below. A vertex level with
// the point therefore counts on the upper side, so a vertex exactly on the ray is not counted
// twice.
Side sideOf(float dy)
{
    if (dy < -Tolerance)
        return Side::Below;
    return dy < Tolerance ? Side::Level : Side::Above;
}

// The text up to the first blank is a token; the rest yields the others.
// A rest without a blank, or starting with one, is the last token.
QStringList tokens(const QString& text)
{
    QStringList out;
    QString rest = text;
    while (true) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        // A blank at index 0 stops the split, so "1,2  3,4" gives "1,2" and then " 3,4" as its
        // last token.
        if (blank <= 0) {
            out << rest;
            return out;
        }
        out << rest.left(blank);
        rest = rest.mid(blank + 1);
    }
}

} // namespace

void URoomOutline::parse(const QString& text)
{
    m_vertices.clear();
    for (const QString& token : tokens(text)) {
        const qsizetype comma = token.indexOf(QLatin1Char(','));
        // A token with no comma (-1), or with the comma first (0), yields no point. A token such
        // as "5,6" yields (5,6).
        if (comma < 1)
            continue;
        m_vertices << QPointF(token.left(comma).toFloat(), token.mid(comma + 1).toFloat());
    }
}

void URoomOutline::scale(double horizontal, double vertical)
{
    for (QPointF& vertex : m_vertices)
        vertex = QPointF(vertex.x() * horizontal, vertex.y() * vertical);
}

QVariantList URoomOutline::pointList() const
{
    QVariantList points;
    for (const QPointF& vertex : m_vertices)
        points << vertex;
    return points;
}

QString URoomOutline::json() const
{
    QJsonArray array;
    for (const QPointF& vertex : m_vertices)
        array.append(QJsonObject{ { QStringLiteral("x"), vertex.x() }, { QStringLiteral("y"), vertex.y() } });
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

bool URoomOutline::contains(float x, float y) const
{
    if (m_vertices.isEmpty())
        return false;
    int crossings = 0;
    int touches = 0;
    // Starting from the last vertex closes the outline, so the last-to-first edge is tested as
    // well.
    QPointF previous = m_vertices.constLast();
    for (const QPointF& current : m_vertices) {
        const float pdx = float(previous.x()) - x;
        const float pdy = float(previous.y()) - y;
        const float cdx = float(current.x()) - x;
        const Side previousSide = sideOf(pdy);
        const Side currentSide = sideOf(float(current.y()) - y);
        // An edge counts when exactly one of its ends is below the point.
        const bool straddles = (previousSide == Side::Below) != (currentSide == Side::Below);
        if (straddles) {
            if (pdx > Tolerance && cdx > Tolerance) {
                ++crossings;
            } else if (pdx > -Tolerance && cdx > -Tolerance) {
                ++touches;
            } else if (pdx > 0 || cdx > 0) {
                // Here one end lies left of the point and the other to its right. The edge meets
                // the ray's height at x offset pdx - slope*pdy, and it counts as a crossing when
                // that offset is positive.
                const float slope = float(current.x() - previous.x()) / float(current.y() - previous.y());
                if (pdx > slope * pdy)
                    ++crossings;
            }
        }
        previous = current;
    }
    // A point on an edge is inside. Take the square (0,0),(2,0),(2,2),(0,2) and the point (2,1):
    // only edge (2,0)-(2,2) straddles with both ends at dx 0, which gives touches 1, so the result
    // is true.
    return crossings % 2 == 1 || touches == 1;
}
