#ifndef FAKECONTROLWIDGET_H
#define FAKECONTROLWIDGET_H

#include "CControlWidget.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>

namespace sra::test {

// A panel widget without QML: it is its own item, takes every setting the
// panel file gives it (keeping them in order), places itself by "x", "y",
// "width" and "height", and records what its control asks of it.
class FakeControlWidget : public CControlWidget
{
    Q_OBJECT

public:
    explicit FakeControlWidget(QQuickItem* parent = nullptr);

    void setChassis(HNode* pNode) override;
    void setControl(CControl* pControl) override;
    void setRootItem(QQuickItem* pItem) override;
    void setType(const QString& type) override;
    // "id" and "link" as numbers, the geometry keys as the item's; "tip"
    // gives a tool tip, "properties" 1 offers properties. Every key is taken.
    bool parseWidgetProperty(const QString& name, const QString& value) override;

    void setLinkedWidget(CControlWidget* pWidget) override;
    void setChildControl(CControl* pControl) override;
    void setTransform(TTransform* pTransform) override;
    void setAttributes(CAttributes* pAttributes) override;
    void setProtocol(PProtocol* pProtocol) override;
    void updateValue() override;

    void scale(float factor, bool scaleX) override;
    void moveBy(const QPointF& delta) override;
    void setItemVisible(bool visible) override;
    QRectF getRect() const override;
    bool isType(const QString& type) const override;
    void setLinkTarget(CControl* pTarget) override;
    bool hasProperties() const override;
    void showProperties(CAttributes* pAttributes) override;
    bool hasToolTip() const override;
    QString buildToolTip() const override;
    void setQmlProperty(const char* name, const QVariant& value) override;
    void dump() const override;
    void detach() override;

    int id() const override { return m_id; }
    int link() const override { return m_link; }
    QString type() const override { return m_type; }
    QObject* qmlItem() const override;

    // What the widget was given and asked, in order.
    QList<QPair<QString, QString>> settings;
    QStringList calls;
    QPointer<CControlWidget> linkedWidget;
    QPointer<CControl> childControl;
    QPointer<CControl> control;
    QPointer<HNode> chassis;
    QPointer<TTransform> transform;
    CAttributes* attributes = nullptr;
    QPointer<PProtocol> protocol;
    CAttributes* shownProperties = nullptr;
    QMap<QString, QVariant> qmlProperties;

private:
    int m_id = 0;
    int m_link = 0;
    QString m_type;
    QString m_toolTip;
    bool m_properties = false;
};

} // namespace sra::test

#endif // FAKECONTROLWIDGET_H
