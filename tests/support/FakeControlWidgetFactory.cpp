/*
 * Builds fake panel widgets for tests and registers itself with the delegate singleton for as long
 * as it lives. Each widget it makes is a QObject child of the factory's root item. Deleting that
 * root in the destructor therefore deletes every widget too, and the created list then reads null.
 */
#include "FakeControlWidgetFactory.h"

#include "FakeControlWidget.h"
#include "WDelegate.h"

namespace sra::test {

FakeControlWidgetFactory::FakeControlWidgetFactory(const QStringList& types)
    : m_types(types)
    , m_pRoot(new QQuickItem)
{
    WDelegate::instance()->setWidgetFactory(this);
}

FakeControlWidgetFactory::~FakeControlWidgetFactory()
{
    // Unregisters only if it is still the delegate's factory, so a factory registered later stays
    // in place.
    if (WDelegate::exists() && WDelegate::instance()->widgetFactory() == this)
        WDelegate::instance()->setWidgetFactory(nullptr);
    delete m_pRoot;
}

QStringList FakeControlWidgetFactory::defaultTypes()
{
    return { QStringLiteral("slider"),   QStringLiteral("label"), QStringLiteral("button"),
             QStringLiteral("bounds"),   QStringLiteral("meter"), QStringLiteral("dropsite"),
             QStringLiteral("panellink") };
}

CControlWidget* FakeControlWidgetFactory::create(const QString& type)
{
    if (!m_types.contains(type))
        return nullptr;
    auto* pWidget = new FakeControlWidget;
    pWidget->setParent(m_pRoot);
    created << pWidget;
    return pWidget;
}

QQuickItem* FakeControlWidgetFactory::rootItem() const
{
    return m_pRoot;
}

} // namespace sra::test
