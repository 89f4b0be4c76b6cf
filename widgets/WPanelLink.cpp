/*
 * A label that, once selected, follows a link to another panel path after a fixed delay. The path
 * comes from the "path" attribute or from setLinkTarget. selectPanel only starts a single-shot
 * timer, and its timeout hands the path to the model.
 */
#include "WPanelLink.h"

#include "CControl.h"
#include "MModelServices.h"
#include "WImagePath.h"

WPanelLink::WPanelLink(QQuickItem* parent)
    : WLabel(parent)
    , m_jumpTimer(this)
{
    m_jumpTimer.setSingleShot(true);
    m_jumpTimer.setInterval(jumpDelayMs);
    connect(&m_jumpTimer, &QTimer::timeout, this, &WPanelLink::onJumpTimerTimeout);
}

// Panel files compare with the words as written, whatever the language.
bool WPanelLink::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    if (name == QLatin1String("keepImageInBounds")) {
        // The number is kept, but the item is told true whatever it is.
        m_keepInBounds = value.toInt(nullptr, 10);
        setQmlProperty("keepImageInBounds", true);
    } else if (name == QLatin1String("path")) {
        m_targetPath = value;
    } else if (name == QLatin1String("imagepath")) {
        if (!value.isEmpty())
            setQmlProperty("imagePath", WImagePath::resolve(value));
    } else if (name == QLatin1String("imagevalid")) {
        // Any value but "Text" marks the image valid; buttonMode needs exactly "Button".
        setQmlProperty("imageValid", value != QLatin1String("Text"));
    } else if (name == QLatin1String("buttonmode")) {
        setQmlProperty("buttonMode", value == QLatin1String("Button"));
    } else if (name == QLatin1String("hasBorder")) {
        setQmlProperty("hasBorder", value.toInt(nullptr, 10));
    } else {
        return WLabel::parseWidgetProperty(name, value);
    }
    return true;
}

// Transform replies change nothing on a link.
void WPanelLink::setState()
{
}

void WPanelLink::setTransform(TTransform* pTransform)
{
    WLabel::setTransform(pTransform);
    followTransformReplies();
}

void WPanelLink::setLinkTarget(CControl* pTarget)
{
    if (!pTarget)
        return;
    CControl* pRoot = pTarget->getRoot();
    if (!pRoot)
        return;
    // The path is taken relative to the target's root. A null target or root leaves the path and
    // text unchanged.
    m_targetPath = pRoot->getPath(pTarget);
    setText(pTarget->name());
}

bool WPanelLink::hasToolTip() const
{
    return true;
}

void WPanelLink::selectPanel()
{
    // QTimer::start restarts a running timer, so repeated selections within the delay give a
    // single jump.
    m_jumpTimer.start();
}

void WPanelLink::onJumpTimerTimeout()
{
    if (MModelServices* pModel = getModel())
        pModel->followRegionLink(m_targetPath);
}
