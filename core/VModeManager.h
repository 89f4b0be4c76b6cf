#ifndef VMODEMANAGER_H
#define VMODEMANAGER_H

#include <QObject>
#include <QPointer>

// Remembers the desktop screen's canvas object and the QML element that is
// open modally, so that any command can tell that element to close first.
// Both are QML objects that the scene may destroy at any time, hence the
// guarded pointers.
class VModeManager
{
public:
    virtual ~VModeManager();

    // Created on first use; deleting it clears the instance.
    static VModeManager* instance();
    static bool exists();

    QObject* canvasObject() const { return m_pCanvasObject; }
    void setCanvasObject(QObject* pObject) { m_pCanvasObject = pObject; }

    QObject* modalObject() const { return m_pModalObject; }
    void setModalObject(QObject* pObject) { m_pModalObject = pObject; }

    // Sets "cancel" on the open modal element, which then closes itself.
    void cancelModal();

private:
    VModeManager() = default;

    QPointer<QObject> m_pCanvasObject;
    QPointer<QObject> m_pModalObject;

    static VModeManager* s_pInstance;
};

#endif // VMODEMANAGER_H
