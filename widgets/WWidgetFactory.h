#ifndef WWIDGETFACTORY_H
#define WWIDGETFACTORY_H

#include "CControlWidgetFactory.h"
#include "WWidget.h"

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QString>
#include <QUrl>

// Makes the widget of a control from its type name: loads the type's QML
// file from "qrc:/qmlcontrol/" into the panel view's context, puts the new
// item into the view's root item and returns the widget declared inside it
// as the child named "widget". The model sets the root item, the context and
// itself (the parent item) once the view is up; the factory owns none of
// them. Created items belong to the root item until their control deletes
// them. Each widget file of the table is compiled once per engine and its
// component reused for every widget of that type.
class WWidgetFactory : public CControlWidgetFactory
{
public:
    WWidgetFactory() = default;
    ~WWidgetFactory() override;

    // Null for a type outside the table (names are case-sensitive) or a QML
    // file that does not give an item with its widget.
    WWidget* create(const QString& type) override;
    // Made hidden: its item's drawing waits for its page to show.
    WWidget* createHidden(const QString& type) override;
    // Keeps the object only when it is an item.
    virtual void setRootItem(QObject* pItem);
    QQuickItem* rootItem() const override;
    virtual QQmlContext* context() const;
    void setContext(QQmlContext* pContext);
    virtual QObject* parentItem() const { return m_pParent; }
    void setParentItem(QObject* pParent) { m_pParent = pParent; }

    // The QML file of a type, or an empty URL for a type outside the table.
    static QUrl qmlUrl(const QString& type);
    // The widget of the QML document at the URL, made as for a type.
    WWidget* createFromUrl(const QUrl& url, bool hidden = false);

private:
    WWidget* createOfType(const QString& type, bool hidden);
    // A new item under the root item, or null (warned) when the document
    // gives none.
    QQuickItem* loadItem(const QUrl& url, bool hidden);
    // A new item under the root item made from a loaded component, or null
    // when the component gives no item. A hidden item is hidden before its
    // bindings first run.
    QQuickItem* createItem(QQmlComponent& component, bool hidden);
    // The table's component for the URL in the context's engine, loaded on
    // first use; null for other URLs, which are loaded afresh every time.
    QQmlComponent* sharedComponent(QQmlEngine* pEngine, const QUrl& url);
    void warnLoadFailure(const QQmlComponent& component, const QUrl& url) const;

    // Owned by their engine, so they go with it.
    QHash<QUrl, QPointer<QQmlComponent>> m_components;
    QPointer<QQuickItem> m_pRootItem;
    QPointer<QQmlContext> m_pContext;
    QPointer<QObject> m_pParent;
};

#endif // WWIDGETFACTORY_H
