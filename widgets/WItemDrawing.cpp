#include "WItemDrawing.h"

#include "SraLog.h"
#include "WWidget.h"

#include <QQmlComponent>
#include <QQuickItem>

void WItemDrawing::drawOnce(QQuickItem* pItem, const QString& typeName)
{
    if (m_drawn || !pItem)
        return;
    m_drawn = true;
    auto* pComponent = qvariant_cast<QQmlComponent*>(pItem->property(WWidget::drawingProperty));
    if (!pComponent)
        return;
    // In the item's own file's context, so that the drawing sees its ids;
    // in the item before its bindings first run.
    QObject* pObject = pComponent->beginCreate(pComponent->creationContext());
    auto* pDrawing = qobject_cast<QQuickItem*>(pObject);
    if (pDrawing) {
        pDrawing->setParent(pItem);
        pDrawing->setParentItem(pItem);
    }
    pComponent->completeCreate();
    if (pDrawing && !pComponent->isError())
        return;
    qCWarning(lcWidgets).noquote() << "The" << typeName
                                   << "item could not be drawn:" << pComponent->errorString();
    delete pObject;
}
