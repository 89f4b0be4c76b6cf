#ifndef CCANVAS_H
#define CCANVAS_H

#include <QString>

class MModelServices;
class QQuickView;

// Page settings of the open project: the simulated device screen from which
// the canvas size in pixels follows, the skin and accent, and two layout
// flags. One instance lives with the main window for the whole run.
class CCanvas
{
public:
    CCanvas() = default;
    virtual ~CCanvas();

    // One attribute of the panel file's "Canvas" element.
    void setAttribute(const QString& name, const QString& value);
    // Called when a canvas attribute element ends.
    void propertyChanged(const QString& name);

    void setSkin(const QString& name);
    // One of the accents compiled in; another name takes the default.
    void setAccent(const QString& name);
    void applySkin();
    void updateSize();
    void resetFields();
    void reset();
    bool setView(QQuickView* pView);
    void setItemProperty(const QString& name, const QString& value);
    QString getItemProperty(const QString& name) const;
    void resetFocus() {}

    void setModel(MModelServices* pModel) { m_pModel = pModel; }
    MModelServices* model() const { return m_pModel; }

    // Screen density used by updateSize; 0 means the view's screen.
    void overrideLogicalDpi(double dpi) { m_dpiOverride = dpi; }

    const QString& device() const { return m_device; }
    float size() const { return m_size; }
    float aspect() const { return m_aspect; }
    int orientation() const { return m_orientation; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool horizcenter() const { return m_horizcenter; }
    const QString& skin() const { return m_skin; }
    const QString& accent() const { return m_accent; }
    const QString& text() const { return m_text; }
    bool multiplyScaleFactor() const { return m_multiplyScaleFactor; }
    QQuickView* view() const { return m_pView; }

private:
    double logicalDpi() const;

    QString m_device;
    float m_size = 6.0f;
    float m_aspect = 16.0f / 9.0f;
    int m_orientation = 1;
    int m_width = 200;
    int m_height = 300;
    bool m_horizcenter = true;
    QString m_skin = "Light";
    QString m_accent = "Blue";
    QString m_text;
    MModelServices* m_pModel = nullptr;
    bool m_multiplyScaleFactor = false;
    QQuickView* m_pView = nullptr;
    double m_dpiOverride = 0.0;
};

#endif // CCANVAS_H
