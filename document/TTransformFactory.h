#ifndef TTRANSFORMFACTORY_H
#define TTRANSFORMFACTORY_H

#include <QList>
#include <QString>

class CControl;
class HNode;
class TTransform;

// Makes a value transform from the name a control's "transform" attribute
// gives, and keeps the process-wide list of the controls that own one, so
// that controls bound to the same parameter can share a transform.
class TTransformFactory
{
public:
    // A new transform (owned by the caller), or null for an unknown name.
    // Names are case-sensitive.
    TTransform* create(const QString& name) const;

    static QList<CControl*> registeredControls();
    // A null control is ignored; a control already listed is listed again.
    static void registerControl(CControl* pControl);
    // Removes the first entry of the control, if any.
    static void unregisterControl(CControl* pControl);
    static bool isRegistered(const CControl* pControl);
    // The control registered last that is bound to the node (null included)
    // under the name and type and still has its transform; null when none.
    // Found without walking the whole list, so that binding a panel stays
    // linear in its controls.
    static CControl* findRegistered(const HNode* pNode, const QString& name, const QString& type);
};

#endif // TTRANSFORMFACTORY_H
