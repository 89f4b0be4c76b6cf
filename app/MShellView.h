#ifndef MSHELLVIEW_H
#define MSHELLVIEW_H

#include <QStringList>
#include <QVariant>

class CCanvas;
class QObject;
class QQmlContext;
class QWidget;

// What the model's collaborators see of the window around them: the QML
// bridge's properties, the item the panel is drawn in, the page settings,
// the QML context and the window their boxes belong to. The shell's model
// implements it; a test may give a collaborator a fake.
class MShellView
{
public:
    virtual ~MShellView() = default;

    // Without the bridge nothing is shown and nothing opens.
    virtual bool hasBridge() const = 0;
    // A bridge property by name; false, changing nothing, without a bridge.
    virtual bool setViewProperty(const char* name, const QVariant& value) = 0;
    virtual QVariant viewProperty(const char* name) const = 0;
    // The item the page is drawn in; null without a bridge.
    virtual QObject* viewItem() const = 0;
    // The bridge itself, for the receive box's cancel; null without one.
    virtual QObject* bridge() const = 0;
    // The names the scene menu offers.
    virtual void showSceneNames(const QStringList& names) = 0;
    // The page settings; null before the window set them.
    virtual CCanvas* canvas() const = 0;
    virtual QQmlContext* context() const = 0;
    // The parent of the boxes; null shows them on their own.
    virtual QWidget* mainWindow() const = 0;

protected:
    MShellView() = default;
    MShellView(const MShellView&) = default;
    MShellView& operator=(const MShellView&) = default;
};

#endif // MSHELLVIEW_H
