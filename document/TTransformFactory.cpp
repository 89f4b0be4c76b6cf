#include "TTransformFactory.h"

#include "TBin8.h"
#include "TChrL.h"
#include "TGrpV.h"
#include "THexL.h"
#include "TPassThrough.h"
#include "TStrL.h"
#include "TStrV.h"
#include "TText.h"

namespace {
// Touched only from the GUI thread.
QList<CControl*>& registry()
{
    static QList<CControl*> controls;
    return controls;
}
} // namespace

TTransform* TTransformFactory::create(const QString& name) const
{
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
    return registry();
}

void TTransformFactory::registerControl(CControl* pControl)
{
    if (pControl)
        registry().append(pControl);
}

void TTransformFactory::unregisterControl(CControl* pControl)
{
    registry().removeOne(pControl);
}
