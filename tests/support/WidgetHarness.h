#ifndef WIDGETHARNESS_H
#define WIDGETHARNESS_H

#include "WWidgetFactory.h"

#include <QByteArray>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class CControl;
class QQmlEngine;
class QQuickView;
class VQmlFrame;
class WWidget;

namespace sra::test {

// The panel scene without the shell: the program's view (its QML types and
// the bridge "intrf" the widget files style themselves with), a root item
// standing for the panel area, and the real widget factory set up on them
// and handed out by the delegate, so that widgets come from the real QML
// files exactly as the controls will get them.
class WidgetHarness
{
public:
    WidgetHarness();
    ~WidgetHarness();

    QQmlEngine* engine() const;
    // The view the root item lies in; tests that click or drag show it.
    QQuickView* view() const;
    // The QML bridge "intrf", as the widget files see it.
    QObject* bridge() const;
    QQuickItem* rootItem() const { return m_pRootItem; }
    WWidgetFactory& factory() { return m_factory; }

    // A widget of the type, given to the control as a control takes a new
    // widget (bound node, control, root item, type) and added to its list;
    // null when the factory makes none.
    WWidget* create(const QString& type, CControl* pControl = nullptr);
    // Writes a QML document of the test's own into a private folder.
    QUrl writeQml(const QString& fileName, const QByteArray& text);
    // The scene point of a knob position of a vertical fader's item.
    static QPoint faderPoint(const QQuickItem* pFader, double position);

private:
    std::unique_ptr<VQmlFrame> m_pView;
    QPointer<QQuickItem> m_pRootItem;
    WWidgetFactory m_factory;
    QTemporaryDir m_folder;
};

} // namespace sra::test

#endif // WIDGETHARNESS_H
