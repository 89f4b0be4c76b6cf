/*
 * A control widget for tests that records instead of rendering. Each wiring setter stores its
 * argument in a public field and appends its own name to calls, so a test can check what was wired
 * and in what order. parseWidgetProperty keeps every pair in settings and maps the known names
 * onto id, link, geometry, tip and the properties flag. Geometry methods act on the item's own
 * position and size.
 */
#include "FakeControlWidget.h"

#include "CControl.h"
#include "HNode.h"
#include "PProtocol.h"
#include "TTransform.h"

#include <QDebug>

namespace sra::test {

FakeControlWidget::FakeControlWidget(QQuickItem* parent)
    : CControlWidget(parent)
{
}

void FakeControlWidget::setChassis(HNode* pNode)
{
    chassis = pNode;
    calls << QStringLiteral("setChassis");
}

void FakeControlWidget::setControl(CControl* pControl)
{
    control = pControl;
    calls << QStringLiteral("setControl");
}

void FakeControlWidget::setRootItem(QQuickItem*)
{
    calls << QStringLiteral("setRootItem");
}

void FakeControlWidget::setType(const QString& type)
{
    m_type = type;
    calls << QStringLiteral("setType ") + type;
}

bool FakeControlWidget::parseWidgetProperty(const QString& name, const QString& value)
{
    // Every pair is recorded first, in parse order, and the method returns true even for names it
    // does not know.
    settings << qMakePair(name, value);
    if (name == QLatin1String("id"))
        m_id = value.toInt();
    else if (name == QLatin1String("link"))
        m_link = value.toInt();
    else if (name == QLatin1String("x"))
        setX(value.toDouble());
    else if (name == QLatin1String("y"))
        setY(value.toDouble());
    else if (name == QLatin1String("width"))
        setWidth(value.toDouble());
    else if (name == QLatin1String("height"))
        setHeight(value.toDouble());
    else if (name == QLatin1String("tip"))
        m_toolTip = value;
    else if (name == QLatin1String("properties"))
        m_properties = value.toInt() != 0;
    return true;
}

void FakeControlWidget::setLinkedWidget(CControlWidget* pWidget)
{
    linkedWidget = pWidget;
    calls << QStringLiteral("setLinkedWidget");
}

void FakeControlWidget::setChildControl(CControl* pControl)
{
    childControl = pControl;
    calls << QStringLiteral("setChildControl");
}

void FakeControlWidget::setTransform(TTransform* pTransform)
{
    transform = pTransform;
    calls << QStringLiteral("setTransform");
}

void FakeControlWidget::setAttributes(CAttributes* pAttributes)
{
    attributes = pAttributes;
    calls << QStringLiteral("setAttributes");
}

void FakeControlWidget::setProtocol(PProtocol* pProtocol)
{
    protocol = pProtocol;
    calls << QStringLiteral("setProtocol");
}

void FakeControlWidget::updateValue()
{
    calls << QStringLiteral("updateValue");
}

void FakeControlWidget::scale(float factor, bool scaleX)
{
    // Vertical values always scale by factor, horizontal ones by factor or, without scaleX, by its
    // inverse: with factor 2 and no scaleX, x and width halve while y and height double.
    const qreal horizontal = scaleX ? qreal(factor) : 1.0 / qreal(factor);
    setX(x() * horizontal);
    setWidth(width() * horizontal);
    setY(y() * factor);
    setHeight(height() * factor);
    calls << QStringLiteral("scale");
}

void FakeControlWidget::moveBy(const QPointF& delta)
{
    // Not logged in calls, unlike scale.
    setPosition(position() + delta);
}

void FakeControlWidget::setItemVisible(bool visible)
{
    setVisible(visible);
}

QRectF FakeControlWidget::getRect() const
{
    return QRectF(x(), y(), width(), height());
}

bool FakeControlWidget::isType(const QString& type) const
{
    return m_type == type;
}

void FakeControlWidget::setLinkTarget(CControl*)
{
    calls << QStringLiteral("setLinkTarget");
}

bool FakeControlWidget::hasProperties() const
{
    return m_properties;
}

void FakeControlWidget::showProperties(CAttributes* pAttributes)
{
    // Stored instead of logged, so a test can read which attributes were shown.
    shownProperties = pAttributes;
}

bool FakeControlWidget::hasToolTip() const
{
    return !m_toolTip.isEmpty();
}

QString FakeControlWidget::buildToolTip() const
{
    return m_toolTip;
}

void FakeControlWidget::setQmlProperty(const char* name, const QVariant& value)
{
    qmlProperties.insert(QString::fromLatin1(name), value);
}

void FakeControlWidget::dump() const
{
    qDebug() << "FakeControlWidget" << m_type << m_id;
}

void FakeControlWidget::detach()
{
    calls << QStringLiteral("detach");
}

QObject* FakeControlWidget::qmlItem() const
{
    // The widget is itself the QML item, so the const is cast away to return it.
    return const_cast<FakeControlWidget*>(this);
}

} // namespace sra::test
