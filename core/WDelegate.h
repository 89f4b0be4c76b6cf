#ifndef WDELEGATE_H
#define WDELEGATE_H

#include <QString>
#include <QtGlobal>

class CControlWidgetFactory;
class QWidget;

// Application context shared by the panel classes: the widget factory, the
// view scale and aspect, the main window, the panel file being read and the
// counter that numbers the panel controls.
class WDelegate
{
public:
    virtual ~WDelegate();

    // Created on first use; deleting it clears the instance, so the next call
    // makes a fresh one.
    static WDelegate* instance();
    static bool exists();

    // The widget factory as the controls see it (the widget library
    // implements it). The model owns the factory; the delegate only hands it
    // out, and is null before the model has set up its canvas.
    CControlWidgetFactory* widgetFactory() const { return m_pWidgetFactory; }
    void setWidgetFactory(CControlWidgetFactory* pFactory) { m_pWidgetFactory = pFactory; }

    const QString& panelPath() const { return m_panelPath; }
    void setPanelPath(const QString& path) { m_panelPath = path; }

    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }

    QWidget* mainWindow() const { return m_pMainWindow; }
    void setMainWindow(QWidget* pWindow) { m_pMainWindow = pWindow; }

    float aspect() const { return m_aspect; }
    void setAspect(float aspect) { m_aspect = aspect; }

    // Next control id: unique within a run, wraps after 0xFFFFFFFF.
    quint32 nextControlId();
    quint32 lastControlId() const { return m_controlIdCounter; }
    void setLastControlId(quint32 id) { m_controlIdCounter = id; }

private:
    WDelegate();

    CControlWidgetFactory* m_pWidgetFactory = nullptr;
    QString m_panelPath;
    float m_scale = 1.0f;
    QWidget* m_pMainWindow = nullptr;
    quint32 m_controlIdCounter = 0;
    float m_aspect = 0.0f;

    static WDelegate* s_pInstance;
};

#endif // WDELEGATE_H
