/*
 * Reads a panel frame's geometry, fill colour and border from its widget keys into the item's
 * properties; any other key is refused so the caller can report it.
 */
#include "WFrame.h"

WFrame::WFrame(QQuickItem* parent)
    : WWidget(parent)
{
}

bool WFrame::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value))
        return true;
    // Shape and shadow keys are accepted but change nothing.
    if (name == QLatin1String("shape") || name == QLatin1String("shadow"))
        return true;
    if (name == QLatin1String("fieldcolor"))
        setQmlColor("fieldColor", value);
    else if (name == QLatin1String("bordercolor"))
        setQmlColor("borderColor", value);
    else if (name == QLatin1String("borderwidth"))
        setQmlProperty("borderWidth", double(value.toFloat()));
    else if (name == QLatin1String("hasBorder"))
        setQmlProperty("hasBorder", value.toInt(nullptr, 10));
    else
        return false;
    return true;
}
