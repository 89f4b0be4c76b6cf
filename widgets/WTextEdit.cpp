#include "WTextEdit.h"

#include "TTransform.h"

#include <QScopedValueRollback>

WTextEdit::WTextEdit(QQuickItem* parent)
    : WWidget(parent)
{
}

bool WTextEdit::parseWidgetProperty(const QString& name, const QString& value)
{
    if (!m_pWidget)
        return false;
    return processRect(name, value) || processLink(name, value) || processFraction(name, value);
}

void WTextEdit::linkValue(WWidget* pSource)
{
    if (pSource == this || !m_pTransform || m_passingOn)
        return;
    const QString text = m_pTransform->getDisplayText();
    if (text.isEmpty())
        return;
    if (m_pWidget) {
        const auto applying = receivingLinkedValue();
        setQmlProperty("text", text);
    }
    if (WWidget* pLinked = linkedWidget()) {
        const QScopedValueRollback<bool> passing(m_passingOn, true);
        pLinked->linkValue(pSource);
    }
}
