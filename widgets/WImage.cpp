/*
 * Sets up a panel image item and applies its keys, resolving every path through WImagePath and
 * clamping opacity. Entering a background fill mode saves the item's place and leaving it restores
 * that place; a remembered x of kNothingRemembered means nothing is saved. getRect reports an
 * empty rect while any fill mode is on.
 */
#include "WImage.h"

#include "SraLog.h"
#include "WImagePath.h"

#include <algorithm>

namespace {

constexpr double kMinimumOpacity = 0.01;
constexpr double kMaximumOpacity = 1.0;
constexpr int kDefaultCachedWidth = 2048;

} // namespace

WImage::WImage(QQuickItem* parent)
    : WWidget(parent)
{
}

void WImage::attachQmlItem()
{
    // Forgetting first makes the fill mode of -1 set below only write the property, instead of
    // moving the item to a stale place.
    forgetRect();
    setPath(WImagePath::defaultImage());
    setBackgroundFillMode(-1);
    setQmlProperty("imageOpacity", kMaximumOpacity);
    setQmlProperty("maxCachedImageWidth", kDefaultCachedWidth);
}

bool WImage::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processLink(name, value))
        return true;
    if (name == QLatin1String("path"))
        setPath(value);
    else if (name == QLatin1String("imagesize"))
        setQmlProperty("imageSize", double(value.toFloat()));
    else if (name == QLatin1String("backgroundFillMode"))
        setBackgroundFillMode(value.toInt(nullptr, 10));
    else if (name == QLatin1String("imageOpacity"))
        setOpacity(value.toDouble());
    else if (name == QLatin1String("maxCachedImageWidth"))
        setQmlProperty("maxCachedImageWidth", value.toInt(nullptr, 10));
    else
        return false;
    return true;
}

QRectF WImage::getRect() const
{
    const QVariant fillMode = getQmlProperty("backgroundFillMode");
    if (fillMode.isValid() && fillMode.toInt() >= 0) {
        qCDebug(lcWidgets) << "Returning empty bounds for image";
        return QRectF(0, 0, 0, 0);
    }
    return WWidget::getRect();
}

void WImage::setBackgroundFillMode(int mode)
{
    if (!m_pWidget)
        return;
    // For example, an item at (10, 20, 100, 50) given mode 2 saves that rect; a later mode 1 keeps
    // it; mode -1 moves the item back to (10, 20, 100, 50) and forgets it.
    if (mode >= 0) {
        // Already filling: the place to go back to is the one before the
        // first fill, not the fill's own.
        if (m_rememberedX != kNothingRemembered) {
            setQmlProperty("backgroundFillMode", mode);
            return;
        }
        m_rememberedX = getQmlProperty("x").toInt();
        m_rememberedY = getQmlProperty("y").toInt();
        m_rememberedWidth = getQmlProperty("width").toInt();
        m_rememberedHeight = getQmlProperty("height").toInt();
        setQmlProperty("backgroundFillMode", mode);
        return;
    }
    setQmlProperty("backgroundFillMode", mode);
    if (m_rememberedX == kNothingRemembered)
        return;
    setItemRect(QRectF(m_rememberedX, m_rememberedY, m_rememberedWidth, m_rememberedHeight));
    // Forgotten so that the next fill saves the place it starts from.
    forgetRect();
}

void WImage::forgetRect()
{
    m_rememberedX = m_rememberedY = m_rememberedWidth = m_rememberedHeight = kNothingRemembered;
}

void WImage::setPath(const QString& path)
{
    setQmlProperty("path", WImagePath::resolve(path));
}

// Fully transparent would leave an invisible item that still takes presses.
void WImage::setOpacity(double opacity)
{
    if (!(opacity >= kMinimumOpacity)) // also not a number
        opacity = kMinimumOpacity;
    // For example 1.5 becomes 1.0 and -3 becomes 0.01.
    setQmlProperty("imageOpacity", std::min(opacity, kMaximumOpacity));
}
