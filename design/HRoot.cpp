/*
 * The top node of the tree; over a composite it adds only the category Root.
 */
#include "HRoot.h"

HRoot::HRoot() = default;

QString HRoot::getCategory() const
{
    return QStringLiteral("Root");
}
