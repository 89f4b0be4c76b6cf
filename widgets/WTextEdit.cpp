/*
 * Value text beside a control: takes only shared layout keys and shows the transform's display
 * text when a linked widget hands over a value.
 */
#include "WTextEdit.h"

#include "TTransform.h"

WTextEdit::WTextEdit(QQuickItem* parent)
    : WWidget(parent)
{
}

bool WTextEdit::parseWidgetProperty(const QString& name, const QString& value)
{
    // Without an item, no key is taken.
    if (!m_pWidget)
        return false;
    return processRect(name, value) || processLink(name, value) || processFraction(name, value);
}

bool WTextEdit::showLinkedValue()
{
    if (!m_pTransform)
        return false;
    const QString text = m_pTransform->getDisplayText();
    if (text.isEmpty())
        return false;
    setQmlProperty("text", text);
    return true;
}
