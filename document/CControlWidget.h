#ifndef CCONTROLWIDGET_H
#define CCONTROLWIDGET_H

#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QVariant>

class CAttributes;
class CControl;
class HNode;
class PProtocol;
class TTransform;

// A panel widget as its control sees it. The widgets live in a library
// above the panel document, so a control never names their classes: it gets
// each widget from the factory the delegate hands out
// (CControlWidgetFactory) and drives it only through the operations below,
// which WWidget implements. The widget is the child named "widget" of its
// QML item; removing the widget means deleting that item.
class CControlWidget : public QQuickItem
{
    Q_OBJECT

public:
    explicit CControlWidget(QQuickItem* parent = nullptr);
    ~CControlWidget() override;

    // Set-up after creation, called in this order, then one
    // parseWidgetProperty per key of the widget element in file order.
    virtual void setChassis(HNode* pNode) = 0;
    virtual void setControl(CControl* pControl) = 0;
    virtual void setRootItem(QQuickItem* pItem) = 0;
    virtual void setType(const QString& type) = 0;
    // True when a handler took the key.
    virtual bool parseWidgetProperty(const QString& name, const QString& value) = 0;

    // Binding, in this order.
    virtual void setLinkedWidget(CControlWidget* pWidget) = 0;
    virtual void setChildControl(CControl* pControl) = 0;
    virtual void setTransform(TTransform* pTransform) = 0;
    virtual void setAttributes(CAttributes* pAttributes) = 0;
    virtual void setProtocol(PProtocol* pProtocol) = 0;
    virtual void updateValue() = 0;

    // While the panel is shown.
    virtual void scale(float factor, bool scaleX) = 0;
    virtual void moveBy(const QPointF& delta) = 0;
    virtual void setItemVisible(bool visible) = 0;
    virtual QRectF getRect() const = 0;
    virtual bool isType(const QString& type) const = 0;
    virtual void setLinkTarget(CControl* pTarget) = 0;
    virtual bool hasProperties() const = 0;
    virtual void showProperties(CAttributes* pAttributes) = 0;
    virtual bool hasToolTip() const = 0;
    virtual QString buildToolTip() const = 0;
    virtual void setQmlProperty(const char* name, const QVariant& value) = 0;
    virtual void dump() const = 0;
    // Lets go of everything before the control deletes the item.
    virtual void detach() = 0;

    // What the control reads: the widget's id and link within the control
    // (0 = none), its type and its QML item.
    virtual int id() const = 0;
    virtual int link() const = 0;
    virtual QString type() const = 0;
    virtual QObject* qmlItem() const = 0;
};

#endif // CCONTROLWIDGET_H
