/*
 * A panel button that sends its "command" key to the linked widget when pressed.
 * parseWidgetProperty tries the rect and link keys first and then the command, the title, the
 * image, the size and the border. Texts and images go to QML properties, and setImage turns a bare
 * name into a path before resolving it.
 */
#include "WCmdButton.h"

#include "WImagePath.h"

WCmdButton::WCmdButton(QQuickItem* parent)
    : WWidget(parent)
{
}

bool WCmdButton::parseWidgetProperty(const QString& name, const QString& value)
{
    // Without the QML item every key is reported as unknown.
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processLink(name, value))
        return true;
    if (name == QLatin1String("command")) {
        m_command = value;
    } else if (name == QLatin1String("title")) {
        setText(value);
    } else if (name == QLatin1String("onimage")) {
        setImage(value);
    } else if (name == QLatin1String("imagesize")) {
        setQmlProperty("imageSize", double(value.toFloat()));
    } else if (name == QLatin1String("hasBorder")) {
        setQmlProperty("hasBorder", value.toInt(nullptr, 10));
    } else {
        return false;
    }
    return true;
}

void WCmdButton::setText(const QString& text)
{
    if (!m_pWidget)
        return;
    setQmlProperty("text", text);
    setQmlProperty("hasText", true);
}

// A bare name is one of the program's images; a name with a dot is a file.
void WCmdButton::setImage(const QString& value)
{
    if (value.isEmpty()) {
        // An empty value hides the image.
        setQmlProperty("hasImage", false);
        return;
    }
    // "mic" becomes "../images/mic.png", while "icons/mic.svg" is used as it stands.
    const QString path = value.contains(QLatin1Char('.')) ? value : QStringLiteral("../images/") + value
            + QStringLiteral(".png");
    setQmlProperty("image", WImagePath::resolve(path));
    setQmlProperty("hasImage", true);
}

void WCmdButton::outputPressed()
{
    // With no linked widget a press does nothing.
    if (WWidget* pLinked = linkedWidget())
        pLinked->receiveCommand(m_command);
}
