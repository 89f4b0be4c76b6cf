#ifndef CCONTROLWIDGETFACTORY_H
#define CCONTROLWIDGETFACTORY_H

#include <QString>

class CControlWidget;
class QQuickItem;

// Makes the widgets of the panel controls. The widget library implements it
// (WWidgetFactory); the model owns that factory and the delegate hands it to
// the controls as this interface, so the document stays below the widgets.
class CControlWidgetFactory
{
public:
    virtual ~CControlWidgetFactory();

    // A new widget inside its new QML item, or null for a type the factory
    // does not know or a QML file that does not load.
    virtual CControlWidget* create(const QString& type) = 0;
    // The same, hidden until its page shows it (setItemVisible): a widget
    // of a page not shown draws and lays out nothing.
    virtual CControlWidget* createHidden(const QString& type);
    // The scene item every created item sits in; each new widget is given it.
    virtual QQuickItem* rootItem() const = 0;
};

#endif // CCONTROLWIDGETFACTORY_H
