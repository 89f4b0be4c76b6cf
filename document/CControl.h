#ifndef CCONTROL_H
#define CCONTROL_H

#include "CAttributes.h"

#include <QObject>
#include <QPointer>

class HNode;
class TTransform;

// One control of the panel tree: bound to a design node, described by its
// binding attributes and converted through its value transform. Composites
// (scenes, panels) derive from it.
//
// This is the part the attributes and transforms rely on: identity, the
// parent link, the bound node and the transform.
class CControl : public QObject
{
    Q_OBJECT

public:
    CControl();
    ~CControl() override;

    // Null for id 0, else this control when the id is its own.
    virtual CControl* findControlById(quint32 id);
    virtual void setChassis(HNode* pNode);

    HNode* boundNode() const;
    CControl* parentControl() const { return m_pParentControl; }
    // Set by the composite that takes this control in.
    void setParentControl(CControl* pParent) { m_pParentControl = pParent; }
    // Topmost control reached through the parent links.
    CControl* getRoot();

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
    quint32 m_id;
    CAttributes m_attributes;
};

#endif // CCONTROL_H
