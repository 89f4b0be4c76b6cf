#ifndef DESKTOPVIEW_H
#define DESKTOPVIEW_H

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class MModel;
class MQmlInterface;
class QQuickItem;
class VQmlFrame;

namespace sra::test {

// The real desktop screen in a shown view, wired to a model as the main
// window wires it, at a canvas size the test picks.
class DesktopView
{
public:
    static constexpr const char* setupEntries =
        "About Sonmara Remote...,Project Information...,Network Status...,Layout...";

    explicit DesktopView(const QSize& size = QSize(300, 500));
    ~DesktopView();

    VQmlFrame* view() const { return m_pView.get(); }
    MModel* model() const { return m_pModel.get(); }
    MQmlInterface* bridge() const;
    QQuickItem* canvas() const;
    QQuickItem* topRow() const;
    QQuickItem* bottomRow() const;
    // The first item of that object name below the canvas.
    QQuickItem* item(const QString& objectName) const;
    // The first item of that object name below the given one.
    static QQuickItem* itemBelow(QQuickItem* pFrom, const QString& objectName);
    // Every item of that object name below the given one, in tree order
    // (repeated entries, which are not children of their QML declaration).
    static QList<QQuickItem*> itemsBelow(QQuickItem* pFrom, const QString& objectName);

    // Waits for the next frame: items laid out by a positioner or created
    // since the last frame are then in place.
    bool settle();

    QPoint centreOf(const QQuickItem* pItem) const;
    // A click or a press first waits for the frame that lays its target
    // out; a release goes at once, so that it ends the press it belongs to.
    void click(const QQuickItem* pItem);
    void press(const QQuickItem* pItem);
    void release(const QQuickItem* pItem);

    // Publishes scene names as the model does after an open.
    void setScenes(const QStringList& names);

private:
    std::unique_ptr<MModel> m_pModel;
    std::unique_ptr<VQmlFrame> m_pView;
};

} // namespace sra::test

#endif // DESKTOPVIEW_H
