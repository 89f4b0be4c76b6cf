/*
 * Selector link built on the button. It reads its own design keys and hands every other key to the
 * button. Device replies reach setState directly and light the link whose number matches. A click
 * sends the link's own number.
 */
#include "WTextLink.h"

#include "HNode.h"
#include "SraLog.h"
#include "TTransform.h"

#include <QScopedValueRollback>

WTextLink::WTextLink(QQuickItem* parent)
    : WButton(parent)
{
}

void WTextLink::destroy()
{
    qCDebug(lcWidgets) << "WTextLink::destroy";
}

void WTextLink::setRootItem(QQuickItem*)
{
}

bool WTextLink::hasToolTip() const
{
    return true;
}

// The button's reply hold-off is not taken over.
void WTextLink::setTransform(TTransform* pTransform)
{
    WWidget::setTransform(pTransform);
    followTransformReplies();
}

void WTextLink::setIndex(int index)
{
    m_index = index;
    setQmlProperty("index", index);
}

bool WTextLink::parseWidgetProperty(const QString& name, const QString& value)
{
    if (name == QLatin1String("text")) {
        if (m_pWidget && boundNode()) {
            // A "?" shows the bound node's label in place of the literal text. Without an item or
            // node, the key is still taken but nothing changes.
            setQmlProperty("text", value == QLatin1String("?") ? boundNode()->label() : value);
            setQmlProperty("hasText", true);
        }
        return true;
    }
    if (name == QLatin1String("index")) {
        // The design's number of the set; a node without one leaves the
        // link sending nothing.
        if (m_pWidget && boundNode() && boundNode()->hasIndex())
            setIndex(boundNode()->index());
        return true;
    }
    if (name == QLatin1String("paramidx")) {
        if (m_pWidget)
            setIndex(value.toInt(nullptr, 10));
        return true;
    }
    if (name == QLatin1String("scale")) {
        setQmlProperty("hasText", true);
        setQmlProperty("hasImage", false);
        return true;
    }
    if (name == QLatin1String("title")) {
        // The link's item has one "text", not the button's on and off texts.
        setQmlProperty("text", value);
        setQmlProperty("hasText", true);
        return true;
    }
    if (name == QLatin1String("buttonmode")) {
        setQmlProperty("buttonMode", value == QLatin1String("Button"));
        return true;
    }
    return WButton::parseWidgetProperty(name, value);
}

void WTextLink::setState()
{
    if (!m_pWidget || !transform())
        return;
    // Sending stays off until the function returns, so the item's report of the new current value
    // is not sent back.
    const auto receiving = receivingFromDevice();
    transform()->getReplyInt(m_current);
    setQmlProperty("current", m_current);
}

void WTextLink::outputClicked()
{
    // A negative index means no set number was given, so a click sends nothing.
    if (!m_pWidget || !canSend() || m_index < 0)
        return;
    transform()->setDataInt(m_index);
    sendToDevice();
}
