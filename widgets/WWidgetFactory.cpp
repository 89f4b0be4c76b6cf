#include "WWidgetFactory.h"

#include <QQmlContext>
#include <QQuickItem>

WWidgetFactory::~WWidgetFactory() = default;

WWidget* WWidgetFactory::create(const QString&)
{
    return nullptr;
}

void WWidgetFactory::setRootItem(QObject* pItem)
{
    m_pRootItem = qobject_cast<QQuickItem*>(pItem);
}

QQuickItem* WWidgetFactory::rootItem() const
{
    return m_pRootItem;
}

void WWidgetFactory::setContext(QQmlContext* pContext)
{
    m_pContext = pContext;
}

QQmlContext* WWidgetFactory::context() const
{
    return m_pContext;
}
