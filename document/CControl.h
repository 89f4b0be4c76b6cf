#ifndef CCONTROL_H
#define CCONTROL_H

#include "CAttributes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CControlWidget;
class HNode;
class MModelServices;
class TTransform;

// One control of the panel tree: bound to a design node, described by its
// binding attributes and converted through its value transform. Composites
// (scenes, panels) derive from it.
//
// This is the part the attributes, transforms and widgets rely on:
// identity, name and type, the parent link, the bound node, the model, the
// transform and the widget list.
class CControl : public QObject
{
    Q_OBJECT

public:
    CControl();
    ~CControl() override;

    // Null for id 0, else this control when the id is its own.
    virtual CControl* findControlById(quint32 id);
    virtual void setChassis(HNode* pNode);
    virtual void setModel(MModelServices* pModel);
    // The tool tip of the first widget that has one; empty when none has.
    virtual QString getToolTip() const;

    HNode* boundNode() const;
    CControl* parentControl() const { return m_pParentControl; }
    // Set by the composite that takes this control in.
    void setParentControl(CControl* pParent) { m_pParentControl = pParent; }
    // Topmost control reached through the parent links.
    CControl* getRoot();

    MModelServices* model() const;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The control type from the panel file ("Slider", "Button" ...).
    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }

    // The control's widgets in file order; a widget whose item is already
    // gone reads as null.
    const QList<QPointer<CControlWidget>>& widgets() const { return m_widgets; }
    void addWidget(CControlWidget* pWidget);

    quint32 id() const { return m_id; }
    void setId(quint32 id) { m_id = id; }

    CAttributes& attributes() { return m_attributes; }
    const CAttributes& attributes() const { return m_attributes; }
    bool setAttribute(const QString& blockType, const QString& key, const QString& value);
    void computePrecision();

    TTransform* transform() const { return m_pTransform; }

protected:
    TTransform* m_pTransform = nullptr;

private:
    // The design tree may be closed before the panel tree.
    QPointer<HNode> m_pBoundNode;
    CControl* m_pParentControl = nullptr;
    QPointer<MModelServices> m_pModel;
    QString m_name;
    QString m_type;
    QList<QPointer<CControlWidget>> m_widgets;
    quint32 m_id;
    CAttributes m_attributes;
};

#endif // CCONTROL_H
