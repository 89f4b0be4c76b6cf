#ifndef CCONTROL_H
#define CCONTROL_H

#include "CAttributes.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

class CControlWidget;
class HNode;
class MModelServices;
class TTransform;

// One control of the panel tree (a fader with its label, a button, a
// meter ...): bound to a design node, described by its binding attributes,
// converted through its value transform and drawn by its widgets. The
// composites (root, scenes, panels) derive from it; a control belongs to the
// composite that holds it, not to a QObject parent.
//
// The transform may be shared with other controls bound to the same node
// under the same name and type. Its use count says how many controls use it
// now; it is freed only when no control keeps it any more (a control taken
// out of its panel still keeps it).
class CControl : public QObject
{
    Q_OBJECT

public:
    CControl();
    ~CControl() override;

    // Wires the widgets to each other, to the transform and to the device's
    // protocol, polls once and lets the widgets show the value.
    virtual void bind();
    // Deselects the bound node and removes every widget with its QML item.
    virtual void clearWidgets();
    // Asks the device for the value when the transform says it is due;
    // always true.
    virtual bool getState();
    // True when the next getState may ask the device for something; the
    // panel's poll sweep waits between such controls only.
    virtual bool pollDueNext() const;
    virtual QRectF boundingRect() const;
    virtual void setVisible(bool visible);
    // The widgets multiply y and height by the factor, and x and width by it
    // (scaleX) or divide them by it; size is what a panel fits itself to.
    virtual void applyScaleFactor(float factor, float size, bool scaleX);
    // Nothing while a drop site holds the control: the site moves it.
    virtual void moveBy(const QPointF& offset);
    // Centres the control in the width when its type is the type.
    virtual bool horizCenter(const QString& type, float width);
    virtual void linkTransform(int mode);
    virtual CControlWidget* findWidgetById(int id) const;
    virtual CControlWidget* findWidgetByType(const QString& type) const;
    virtual CControl* findControlByName(const QString& name);
    // Null for id 0, else this control when the id is its own.
    virtual CControl* findControlById(quint32 id);
    virtual bool contains(const CControl* pControl) const;
    virtual void addChild(CControl* pChild);
    virtual void removeChild(CControl* pChild, bool deleteChild);
    // Widgets gone and the control out of the transform registry.
    virtual void clearAll();
    virtual CControl* getCurrent(const QString& type);
    virtual bool setCurrent(const QString& type, const QString& name);
    // Takes this control's name off the front of a backslash path and shows
    // the widgets; the path is left as it was when the name does not match.
    virtual bool selectPath(QString& path);
    virtual int countBound() const;
    // The tool tip of the first widget that has one; empty when none has.
    virtual QString getToolTip() const;
    // The path of names from this control down to the target; empty when
    // the target is not in this subtree.
    virtual QString getPath(const CControl* pTarget) const;
    virtual void setChassis(HNode* pNode);
    virtual void setModel(MModelServices* pModel);

    // The types of the panel tree's containers, each the kind of children it
    // holds and the panel file's section of them: the root is typed
    // "Scenes", a scene "Panels" and a panel "Controls".
    static const QString& scenesType();
    static const QString& panelsType();
    static const QString& controlsType();

    // "Control", "Scene" or "Panel"; a scene is typed panelsType() and a panel
    // controlsType(), both named after the kind until the reader names them.
    void setTypeName(const QString& kind);
    const QString& kind() const { return m_kind; }

    HNode* boundNode() const;
    // The name of the bound node; empty without one.
    QString getChassisName() const;
    CControl* parentControl() const { return m_pParentControl; }
    // Set by the composite that takes this control in.
    void setParentControl(CControl* pParent) { m_pParentControl = pParent; }
    // Topmost control reached through the parent links.
    CControl* getRoot();

    MModelServices* model() const;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The control type from the panel file ("Slider", "Button" ...); for a
    // composite the kind of its children.
    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

    // The control whose drop site holds this one; set and cleared by the
    // drop site.
    CControl* dropHost() const { return m_pDropHost; }
    void setDropHost(CControl* pHost) { m_pDropHost = pHost; }
    // Shows the host's drop site as free (true) or occupied (false).
    void enableDrop(bool enable);

    // One setting of a widget element of the panel file; the first setting
    // makes the widget. False when the setting was not taken, or no widget
    // could be made for the type (the next setting tries again).
    bool parseWidgetSetting(const QString& widgetType, const QString& setting, const QString& value);
    // The widget element ended: the widget read joins the list.
    void finishWidget(const QString& name);
    // The control's widgets in file order; a widget whose item is already
    // gone reads as null.
    const QList<QPointer<CControlWidget>>& widgets() const { return m_widgets; }
    void addWidget(CControlWidget* pWidget);
    // Moves the widgets even while a drop site holds the control.
    void moveWidgetsBy(const QPointF& offset);
    bool hasWidgetProperties() const;
    void showWidgetProperties();
    void setLinkTarget(CControl* pTarget);
    void dump() const;

    CAttributes& attributes() { return m_attributes; }
    const CAttributes& attributes() const { return m_attributes; }
    bool setAttribute(const QString& blockType, const QString& key, const QString& value);
    void computePrecision();

    TTransform* transform() const;
    // Makes the transform the attributes name, or shares the one of a
    // registered control bound to the same node under the same name and
    // type (unless the node counts its settings itself).
    void ensureTransform();
    // Counts this control among the transform's users again, or no more.
    void retainTransform();
    void releaseTransform();

    // Two minimum extents the room-combining widgets raise and read.
    void updateExtent(int a, int b);
    int extent1() const { return m_extent1; }
    int extent2() const { return m_extent2; }

protected:
    // A child of this control is being destroyed.
    virtual void childDestroyed(CControl* pChild);
    // Sets every widget's visibility (the control's own, not its children's).
    void setWidgetsVisible(bool visible);

    // Kept by the control; see the class comment. A transform freed by
    // someone else reads as null.
    QPointer<TTransform> m_pTransform;

private:
    // Links each widget with an id to the widget its link names, looked up
    // in the source: this control for links below 32768, the parent for
    // links above it.
    void linkWidgetsThrough(const CControl& source, bool parentLinks);
    void attachChildControls();
    TTransform* findSharedTransform() const;
    // Gives up the uses this control counted and its hold on the transform;
    // the last holder frees it.
    void letGoOfTransform();
    // Detaches the widget and schedules its QML item, and so the widget,
    // for deletion.
    static void removeWidget(CControlWidget* pWidget);

    // The design tree may be closed before the panel tree.
    QPointer<HNode> m_pBoundNode;
    QPointer<CControl> m_pParentControl;
    QPointer<MModelServices> m_pModel;
    QString m_name;
    QString m_type;
    QString m_kind;
    quint32 m_id;
    QPointer<CControl> m_pDropHost;
    QPointer<CControlWidget> m_pWidgetBeingRead;
    CAttributes m_attributes;
    // How many of the transform's uses this control added.
    int m_transformUses = 0;
    QList<QPointer<CControlWidget>> m_widgets;
    int m_extent1 = 15;
    int m_extent2 = 15;
};

#endif // CCONTROL_H
