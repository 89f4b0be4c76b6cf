/*
 * Maps panel-file key/value pairs onto a WWidget by writing its members and QML properties
 * directly. readCommon tries geometry, then link ids, then fractions, then the title, and stops at
 * the first reader that accepts the key. Numbers that fail to parse become 0.
 */
#include "WWidgetPropertyReader.h"

#include "CControl.h"
#include "SraLog.h"
#include "WWidget.h"

namespace {

const QString kWidgetTypeLabel = QStringLiteral("label");
const QString kControlTypeSlider = QStringLiteral("Slider");

// A number of the panel file read as a float; 0 when it is none.
float fileFloat(const QString& value)
{
    return value.toFloat();
}

// A number of the panel file read as a decimal integer; 0 when it is none.
int fileInt(const QString& value)
{
    return value.toInt(nullptr, 10);
}

} // namespace

WWidgetPropertyReader::WWidgetPropertyReader(WWidget& widget)
    : m_widget(widget)
{
}

bool WWidgetPropertyReader::readCommon(const QString& name, const QString& value)
{
    // Without an item nothing is read, not even "id" or "link", which themselves need no item.
    if (!m_widget.m_pWidget)
        return false;
    if (readRect(name, value) || readLink(name, value) || readFraction(name, value))
        return true;
    if (name == QLatin1String("title")) {
        m_widget.setQmlProperty("text", value);
        return true;
    }
    return false;
}

bool WWidgetPropertyReader::readRect(const QString& name, const QString& value)
{
    if (!m_widget.m_pWidget) {
        qCWarning(lcWidgets) << "WWidget::processRect m_pWidget is not defined";
        return false;
    }
    static const char* const geometryKeys[] = { "x", "y", "width", "height" };
    for (const char* key : geometryKeys) {
        if (name == QLatin1String(key)) {
            // Geometry is parsed as a float, so "12.5" keeps its fraction, while "z" goes through
            // fileInt and "2.7" becomes 0.
            m_widget.setItemGeometry(key, double(fileFloat(value)));
            return true;
        }
    }
    if (name == QLatin1String("z")) {
        m_widget.setQmlProperty("z", double(fileInt(value)));
        return true;
    }
    return false;
}

bool WWidgetPropertyReader::readLink(const QString& name, const QString& value)
{
    if (name == QLatin1String("id")) {
        m_widget.m_id = fileInt(value);
        return true;
    }
    if (name == QLatin1String("link")) {
        m_widget.m_link = fileInt(value);
        return true;
    }
    return false;
}

// "xfract" and "yfract" move the near edge and keep the far one where it
// was, so a "widthfract" or "heightfract" before them is changed again.
bool WWidgetPropertyReader::readFraction(const QString& name, const QString& value)
{
    // Runs for every key that reaches this reader, including ones that are not fractions, such as
    // "title" arriving through readCommon.
    markSliderLabel();
    const double v = fileFloat(value);
    if (name == QLatin1String("xfract")) {
        // Example: with xfract 0.1 and widthfract 0.5, a new xfract of 0.3 gives d = 0.2, so
        // xfract becomes 0.3 and widthfract 0.3, leaving the far edge at 0.6.
        const double d = v - m_widget.m_xfract;
        m_widget.m_xfract += d;
        m_widget.m_widthfract -= d;
        return true;
    }
    if (name == QLatin1String("yfract")) {
        const double d = v - m_widget.m_yfract;
        m_widget.m_yfract += d;
        m_widget.m_heightfract -= d;
        return true;
    }
    if (name == QLatin1String("widthfract")) {
        m_widget.m_widthfract = v;
        return true;
    }
    if (name == QLatin1String("heightfract")) {
        m_widget.m_heightfract = v;
        return true;
    }
    return false;
}

void WWidgetPropertyReader::markSliderLabel()
{
    // The flag makes the property be set at most once per widget; both type names are compared
    // case-sensitively.
    if (m_widget.m_markedSliderLabel || m_widget.m_typeName != kWidgetTypeLabel || !m_widget.m_pControl
        || m_widget.m_pControl->type() != kControlTypeSlider)
        return;
    m_widget.setQmlProperty("sliderLabel", true);
    m_widget.m_markedSliderLabel = true;
}
