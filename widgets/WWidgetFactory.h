#ifndef WWIDGETFACTORY_H
#define WWIDGETFACTORY_H

#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QString>

class QObject;
class WWidget;

// Makes the widget of a control from its type name and its QML file.
class WWidgetFactory
{
public:
    WWidgetFactory() = default;
    virtual ~WWidgetFactory();

    virtual WWidget* create(const QString& type);

    void setRootItem(QObject* pItem);
    QQuickItem* rootItem() const;
    void setContext(QQmlContext* pContext);
    QQmlContext* context() const;
    void setParentItem(QObject* pParent) { m_pParent = pParent; }
    QObject* parentItem() const { return m_pParent; }

private:
    QPointer<QQuickItem> m_pRootItem;
    QPointer<QQmlContext> m_pContext;
    QObject* m_pParent = nullptr;
};

#endif // WWIDGETFACTORY_H
