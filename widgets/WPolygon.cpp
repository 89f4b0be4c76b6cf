/*
 * Holds a polygon's vertex list, built from "polygon" properties or replaced by JSON from the
 * item. After parsing or scaling it is pushed to the QML item as a point model and as JSON. Hit
 * tests read the same list, so the drawn outline and the pressable area agree. Presses and edits
 * are not handled here.
 */
#include "WPolygon.h"

#include "CControl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantList>

#include <cmath>

namespace {

// Lets a vertex lying almost exactly on the point's row or column count as on it, so float noise
// cannot flip a crossing.
constexpr float kTolerance = 1e-5f;

} // namespace

WPolygon::WPolygon(QQuickItem* parent)
    : WWidget(parent)
{
}

void WPolygon::applyFillColor(const QColor&, int, bool)
{
}

void WPolygon::attachQmlItem()
{
    setFlag(QQuickItem::ItemHasContents);
}

bool WPolygon::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value))
        return true;
    if (name == QLatin1String("path")) {
        m_path = value;
    } else if (name == QLatin1String("fieldcolor")) {
        setQmlColor("fieldColor", value);
    } else if (name == QLatin1String("bordercolor")) {
        setQmlColor("borderColor", value);
    } else if (name == QLatin1String("borderwidth")) {
        setQmlProperty("borderWidth", double(value.toFloat()));
    } else if (name == QLatin1String("polygon")) {
        // Appends, so several "polygon" lines build one outline.
        m_vertices += parseVertexText(value);
        showVertices();
    } else {
        return false;
    }
    return true;
}

void WPolygon::scale(float factor, bool scaleX)
{
    WWidget::scale(factor, scaleX);
    // The base widget scales first; a non-finite or non-positive factor leaves the vertices
    // untouched rather than making them NaN or mirrored.
    if (!m_pWidget || !m_pControl || !std::isfinite(factor) || factor <= 0.0f)
        return;
    if (m_vertices.isEmpty())
        return;
    for (QPointF& vertex : m_vertices) {
        vertex.setY(vertex.y() * factor);
        // Without scaleX, factor 2 maps (10,10) to (5,20).
        vertex.setX(scaleX ? vertex.x() * factor : vertex.x() / factor);
    }
    showVertices();
}

QList<QPointF> WPolygon::parseVertexText(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral(" +"));
    QList<QPointF> vertices;
    const QStringList tokens = text.split(blanks, Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        // The search starts at index 1, so ",5" counts as having no comma and is skipped.
        const int comma = token.indexOf(QLatin1Char(','), 1);
        if (comma < 0)
            continue;
        vertices.append(QPointF(token.left(comma).toFloat(), token.mid(comma + 1).toFloat()));
    }
    return vertices;
}

bool WPolygon::containsPoint(float x, float y) const
{
    if (m_vertices.isEmpty())
        return false;
    int crossings = 0;
    int touches = 0;
    QPointF previous = m_vertices.last();
    for (const QPointF& current : m_vertices) {
        const float pdx = float(previous.x()) - x;
        const float pdy = float(previous.y()) - y;
        const float cdx = float(current.x()) - x;
        const float cdy = float(current.y()) - y;
        const bool previousBelow = pdy < -kTolerance;
        const bool currentBelow = cdy < -kTolerance;
        // Only edges whose ends straddle the point's row count. An edge right of the point is a
        // crossing. One with an end on the point's column is a touch. One spanning the column is a
        // crossing only if it meets the row right of the point.
        if (previousBelow != currentBelow) {
            if (pdx > kTolerance && cdx > kTolerance) {
                ++crossings;
            } else if (pdx > -kTolerance && cdx > -kTolerance) {
                ++touches;
            } else if (pdx > 0 || cdx > 0) {
                // Where the edge meets the point's level, from the point.
                const float slope = float(current.x() - previous.x()) / float(current.y() - previous.y());
                if (pdx > slope * pdy)
                    ++crossings;
            }
        }
        previous = current;
    }
    // Exactly one touch counts as inside, so a point lying on one edge takes the press.
    return crossings % 2 == 1 || touches == 1;
}

void WPolygon::setFieldColor(const QColor& colour)
{
    setQmlProperty("fieldColor", colour);
}

QString WPolygon::getVertexJson() const
{
    QJsonArray array;
    for (const QPointF& vertex : m_vertices)
        array.append(QJsonObject { { QStringLiteral("x"), vertex.x() }, { QStringLiteral("y"), vertex.y() } });
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

void WPolygon::saveVertices(const QByteArray& vertexJsonList)
{
    m_vertices.clear();
    // Text that is not a JSON array leaves the list empty, and a missing x or y reads 0; nothing
    // is redrawn here.
    const QJsonArray array = QJsonDocument::fromJson(vertexJsonList).array();
    for (const QJsonValue& value : array) {
        const QJsonObject vertex = value.toObject();
        m_vertices.append(QPointF(vertex.value(QLatin1String("x")).toDouble(),
                                  vertex.value(QLatin1String("y")).toDouble()));
    }
}

bool WPolygon::outputPressed(float, float)
{
    return false;
}

bool WPolygon::editWidget(float, float, uint, uint)
{
    return false;
}

void WPolygon::showVertices()
{
    QVariantList model;
    model.reserve(m_vertices.size());
    for (const QPointF& vertex : m_vertices)
        model.append(vertex);
    setQmlProperty("model", model);
    setQmlProperty("polygon", getVertexJson());
}
