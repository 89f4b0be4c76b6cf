/*
 * Makes a transform from a name and keeps one process-wide registry of controls, indexed by the
 * node they are bound to, their name and their type. registerControl files a control three times:
 * in a list kept in order, in a bucket under its key, and in keysOf under the control itself.
 * unregisterControl then finds the bucket by the stored key, not by the control's current values.
 * findRegistered reads one bucket, so its cost depends on that bucket's size, not on the whole
 * registry.
 */
#include "TTransformFactory.h"

#include "CControl.h"

#include "TBin8.h"
#include "TChrL.h"
#include "TGrpV.h"
#include "THexL.h"
#include "TPassThrough.h"
#include "TStrL.h"
#include "TStrV.h"
#include "TText.h"

#include <QHash>

namespace {

// What a control is shared by: its node, name and type.
QString sharingKey(const HNode* pNode, const QString& name, const QString& type)
{
    // The node pointer in hex, then name, then type, with 0x1f between the parts, so ("ab", "c")
    // and ("a", "bc") give different keys.
    return QString::number(quintptr(pNode), 16) + QLatin1Char('\x1f') + name + QLatin1Char('\x1f') + type;
}

struct Registry
{
    // In registration order, a control once per registration.
    QList<CControl*> controls;
    // The same entries by the key each had when it was registered.
    QHash<QString, QList<CControl*>> byKey;
    // For each control, the keys of its registrations, oldest first. A control registered twice
    // has two keys here and two entries in its bucket.
    QHash<const CControl*, QList<QString>> keysOf;
};

// Touched only from the GUI thread.
Registry& registry()
{
    // A function-local static, built on the first call.
    static Registry entries;
    return entries;
}

} // namespace

TTransform* TTransformFactory::create(const QString& name) const
{
    // Both names give the same transform type.
    if (name == "bin8" || name == "idx8")
        return new TBin8;
    if (name == "strV")
        return new TStrV;
    if (name == "grpV")
        return new TGrpV;
    if (name == "chrL")
        return new TChrL;
    if (name == "hexL")
        return new THexL;
    if (name == "strL")
        return new TStrL;
    if (name == "text")
        return new TText;
    if (name == "passThrough")
        return new TPassThrough;
    return nullptr;
}

QList<CControl*> TTransformFactory::registeredControls()
{
    return registry().controls;
}

void TTransformFactory::registerControl(CControl* pControl)
{
    if (!pControl)
        return;
    Registry& entries = registry();
    const QString key = sharingKey(pControl->boundNode(), pControl->name(), pControl->type());
    entries.controls.append(pControl);
    entries.byKey[key].append(pControl);
    entries.keysOf[pControl].append(key);
}

void TTransformFactory::unregisterControl(CControl* pControl)
{
    Registry& entries = registry();
    auto keys = entries.keysOf.find(pControl);
    if (keys == entries.keysOf.end())
        return;
    // Takes the key saved at the control's oldest registration rather than computing one now, so
    // the entry is found even if the control's node, name or type has changed since.
    const QString key = keys->takeFirst();
    if (keys->isEmpty())
        entries.keysOf.erase(keys);
    // Not checked against end: each key in keysOf was added to byKey at the same time, and a
    // bucket is erased only when it is empty.
    auto sharers = entries.byKey.find(key);
    sharers->removeOne(pControl);
    if (sharers->isEmpty())
        entries.byKey.erase(sharers);
    entries.controls.removeOne(pControl);
}

bool TTransformFactory::isRegistered(const CControl* pControl)
{
    return registry().keysOf.contains(pControl);
}

CControl* TTransformFactory::findRegistered(const HNode* pNode, const QString& name, const QString& type)
{
    // An unknown key gives an empty list, so the loop does not run and the result is null.
    const QList<CControl*> sharers = registry().byKey.value(sharingKey(pNode, name, type));
    for (auto it = sharers.crbegin(); it != sharers.crend(); ++it) {
        CControl* pControl = *it;
        // Checked again because the bucket was chosen by the key at registration, and the control
        // may since have been rebound or renamed.
        if (pControl->boundNode() == pNode && pControl->name() == name && pControl->type() == type
            && pControl->transform())
            return pControl;
    }
    return nullptr;
}
