#ifndef VQMLFRAME_H
#define VQMLFRAME_H

#include <QPointer>
#include <QQuickView>

#include <memory>

class MModel;
class MQmlInterface;
class QQmlComponent;
class QQmlEngine;

// The view in which the whole panel is drawn. Registers the system's classes
// as QML types and publishes the QML bridge "intrf" to the screens.
class VQmlFrame : public QQuickView
{
    Q_OBJECT

public:
    // The scene takes the size at once, not when the window system next
    // reports the window's size: what is laid out next is laid out at it.
    void setSceneSize(const QSize& size);
    static constexpr const char* bridgeUrl = "qrc:/qml/QmlInterface.qml";

    // Starts loading the bridge and the desktop screens before it waits for
    // the graphics driver: see startEngine().
    explicit VQmlFrame(QWindow* parent = nullptr);
    ~VQmlFrame() override;

    void registerQmlTypes(bool initialise);
    // Creates and publishes the bridge once; while a bridge exists, a further
    // call keeps it, since the screens and the model are wired to it.
    void createQmlInterface(QQmlEngine* pEngine);
    void setModel(MModel* pModel);
    void setSetupMenu(const QString& entries);
    double logicalDpi() const;

    MQmlInterface* bridge() const { return m_pInterface.get(); }
    MModel* model() const;

    static void printQmlErrors(const QQmlComponent* pComponent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Escape (Back) that no element took closes the open modal element: it
    // is the one on top, whichever item held the keys when it opened.
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    VQmlFrame(QQmlEngine* pEngine, QWindow* parent);

    static void registerTypesOnce();
    static QQmlEngine* startEngine();

    // Freed before the base class frees the engine that created it.
    std::unique_ptr<MQmlInterface> m_pInterface;
    QPointer<MModel> m_pModel;
};

#endif // VQMLFRAME_H
