/*
 * Lets a panel cell hold one dropped control of a matching type. acceptDrop compares the node's
 * named property with the site's type and, for an occupied site, asks before overwriting.
 * setChildControl then records the control, marks the site's control as its host and relabels the
 * site, while deleteChild undoes all of that and removes the control from the current panel. The
 * held control is kept through a QPointer, so once it is destroyed, moving, tool tips, properties
 * and dump all see null and do nothing for it.
 */
#include "WDropSite.h"

#include "CControl.h"
#include "HNode.h"
#include "MModelServices.h"
#include "SraLog.h"
#include "UPrompts.h"

WDropSite::WDropSite(QQuickItem* parent)
    : WWidget(parent)
{
}

bool WDropSite::parseWidgetProperty(const QString& name, const QString& value)
{
    // Without an attached item no key is taken, so the caller sees every key as unknown.
    if (!m_pWidget)
        return false;
    if (processRect(name, value) || processLink(name, value))
        return true;
    if (name == QLatin1String("type")) {
        m_type = value;
    } else if (name == QLatin1String("child")) {
        // A child id that is not a decimal number reads as 0.
        m_id = qint32(value.toUInt(nullptr, 10));
    } else if (name == QLatin1String("title")) {
        m_title = value;
        // The title is escaped before the italic tags wrap it, so markup in a title shows as text.
        setQmlProperty("label", QStringLiteral("<i>") + value.toHtmlEscaped() + QStringLiteral("</i>"));
    } else if (name == QLatin1String("scale")) {
        setQmlProperty("textScale", double(value.toFloat()));
    } else {
        return false;
    }
    return true;
}

void WDropSite::moveBy(const QPointF& delta)
{
    WWidget::moveBy(delta);
    if (m_child)
        m_child->moveWidgetsBy(delta);
}

bool WDropSite::acceptDrop(HNode* pNode, const QString& propertyName)
{
    const QString dropped = pNode ? pNode->findProperty(propertyName) : QString();
    // A missing node, or a node without the property, is refused without a prompt; only a type
    // mismatch warns.
    if (dropped.isNull())
        return false;
    if (dropped != m_type) {
        UPrompts::instance()->warning(nullptr, tr("Warning"),
                                      tr("Cannot drop a ") + dropped + tr(" on a ") + m_type + tr(" site."));
        return false;
    }
    return confirmOverwrite();
}

bool WDropSite::confirmOverwrite() const
{
    // An empty site, or one whose item still allows drops, takes the drop without asking.
    if (!m_child || getQmlProperty("enableDrop").toBool())
        return true;
    return UPrompts::instance()->question(nullptr, tr("Warning"),
                                          tr("There is already a control in this location.\nDo you want to overwrite?"));
}

void WDropSite::setChildControl(CControl* pControl)
{
    // The site's own control, or a control of no panel, cannot be held.
    if (pControl && pControl == m_pControl)
        return;
    // Null, or a control other than the one held, first lets go of the held one and takes it out
    // of the panel; the same control again only refreshes the site's state.
    if (!pControl || (m_child && m_child != pControl)) {
        deleteChild();
        m_id = 0;
    }
    if (pControl) {
        setQmlProperty("enableDrop", false);
        setQmlProperty("enableProperties", pControl->hasWidgetProperties());
        m_id = qint32(pControl->id());
        showLabel(pControl->name());
        pControl->setDropHost(m_pControl);
    }
    m_child = pControl;
}

void WDropSite::deleteChild()
{
    if (!m_child)
        return;
    CControl* pChild = m_child;
    // The control stops naming this site as its host, and the site forgets it, before the panel
    // removes it.
    pChild->setDropHost(nullptr);
    m_child = nullptr;
    if (MModelServices* pModel = getModel())
        pModel->removeControlFromCurrentPanel(pChild, false);
    setQmlProperty("enableDrop", true);
    setQmlProperty("enableProperties", false);
    showLabel(tr("Title"));
}

CControl* WDropSite::childControl() const
{
    return m_child;
}

bool WDropSite::hasChildControl() const
{
    return !m_child.isNull();
}

void WDropSite::properties()
{
    if (m_child)
        m_child->showWidgetProperties();
}

QString WDropSite::buildToolTip() const
{
    return m_child ? m_child->getToolTip() : QString();
}

QString WDropSite::getToolTip(bool hover) const
{
    return hover ? buildToolTip() : QString();
}

QString WDropSite::getControlType() const
{
    return m_type;
}

void WDropSite::dump() const
{
    qCDebug(lcWidgets).noquote() << "WDropSite" << m_type << m_title << "holding"
                                 << (m_child ? m_child->name() : QStringLiteral("nothing")) << m_id;
}

// The label widget of the site's own control names what the site holds.
void WDropSite::showLabel(const QString& text)
{
    if (!m_pControl)
        return;
    if (auto* pLabel = qobject_cast<WWidget*>(m_pControl->findWidgetByType(QStringLiteral("label"))))
        pLabel->setText(text);
}
