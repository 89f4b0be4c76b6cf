/*
 * Default createHidden: the subclass's create makes the widget, which is hidden; null passes
 * through.
 */
#include "CControlWidgetFactory.h"

#include "CControlWidget.h"

CControlWidgetFactory::~CControlWidgetFactory() = default;

CControlWidget* CControlWidgetFactory::createHidden(const QString& type)
{
    CControlWidget* pWidget = create(type);
    if (pWidget)
        pWidget->setItemVisible(false);
    return pWidget;
}
