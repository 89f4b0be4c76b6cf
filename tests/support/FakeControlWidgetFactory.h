#ifndef FAKECONTROLWIDGETFACTORY_H
#define FAKECONTROLWIDGETFACTORY_H

#include "CControlWidgetFactory.h"

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>

namespace sra::test {

class FakeControlWidget;

// Makes FakeControlWidgets for the types it knows, and is the widget
// factory the delegate hands to the controls while it lives. The widgets
// sit under its root item and go with it.
class FakeControlWidgetFactory : public CControlWidgetFactory
{
public:
    explicit FakeControlWidgetFactory(const QStringList& types = defaultTypes());
    ~FakeControlWidgetFactory() override;

    static QStringList defaultTypes();

    CControlWidget* create(const QString& type) override;
    QQuickItem* rootItem() const override;

    // Every widget made so far, in order; those already deleted read null.
    QList<QPointer<FakeControlWidget>> created;

private:
    QStringList m_types;
    QQuickItem* m_pRoot;
};

} // namespace sra::test

#endif // FAKECONTROLWIDGETFACTORY_H
