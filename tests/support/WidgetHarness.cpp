/*
 * Builds the program's view with its QML types, a 1920×1200 root item under its content item, and
 * a widget factory bound to that item and the engine's root context. The delegate then hands out
 * that factory. create wires a new widget to a control the way a control takes one. writeQml and
 * faderPoint help tests load their own QML and aim at a fader knob. The destructor detaches the
 * factory only while the delegate still holds it, then deletes the root item while the view and
 * its engine still live.
 */
#include "WidgetHarness.h"

#include "CControl.h"
#include "MQmlInterface.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WWidget.h"

#include <QFile>
#include <QQmlEngine>

namespace sra::test {

WidgetHarness::WidgetHarness()
    : m_pView(std::make_unique<VQmlFrame>())
{
    m_pView->registerQmlTypes(false);
    m_pRootItem = new QQuickItem(m_pView->contentItem());
    m_pRootItem->setSize(QSizeF(1920, 1200));
    m_factory.setRootItem(m_pRootItem);
    m_factory.setContext(m_pView->engine()->rootContext());
    WDelegate::instance()->setWidgetFactory(&m_factory);
}

WidgetHarness::~WidgetHarness()
{
    if (WDelegate::exists() && WDelegate::instance()->widgetFactory() == &m_factory)
        WDelegate::instance()->setWidgetFactory(nullptr);
    // The widget items go before the engine they were made in.
    delete m_pRootItem;
}

QQmlEngine* WidgetHarness::engine() const
{
    return m_pView->engine();
}

QQuickView* WidgetHarness::view() const
{
    return m_pView.get();
}

QObject* WidgetHarness::bridge() const
{
    return m_pView->bridge();
}

WWidget* WidgetHarness::create(const QString& type, CControl* pControl)
{
    WWidget* pWidget = m_factory.create(type);
    // No widget is configured or added to the control when the factory makes none.
    if (!pWidget)
        return nullptr;
    // The chassis is the control's bound node, or none without a control.
    pWidget->setChassis(pControl ? pControl->boundNode() : nullptr);
    pWidget->setControl(pControl);
    pWidget->setRootItem(m_factory.rootItem());
    pWidget->setType(type);
    if (pControl)
        pControl->addWidget(pWidget);
    return pWidget;
}

QUrl WidgetHarness::writeQml(const QString& fileName, const QByteArray& text)
{
    const QString path = m_folder.filePath(fileName);
    QFile file(path);
    // An empty URL means the file could not be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QUrl();
    file.write(text);
    return QUrl::fromLocalFile(path);
}

QPoint WidgetHarness::faderPoint(const QQuickItem* pFader, double position)
{
    const double minimum = pFader->property("minimumValue").toDouble();
    const double maximum = pFader->property("maximumValue").toDouble();
    const double knob = pFader->property("knobHeight").toDouble();
    const double travel = pFader->property("travel").toDouble();
    // The top of the travel is the maximum: with minimum 0, maximum 10, knob 20, travel 200 and
    // position 7.5, y = 10 + 200 × 0.25 = 60. The x is the item's middle. Maximum and minimum must
    // differ.
    const double y = knob / 2 + travel * (1 - (position - minimum) / (maximum - minimum));
    return pFader->mapToScene(QPointF(pFader->width() / 2, y)).toPoint();
}

} // namespace sra::test
