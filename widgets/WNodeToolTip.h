#ifndef WNODETOOLTIP_H
#define WNODETOOLTIP_H

#include <QString>

class HNode;

// The tool tip of a widget bound to a design node: the node's name, led by
// its parent's name and, for a tone control, followed by the band the
// control's name picks.
class WNodeToolTip
{
public:
    // Empty without a node.
    static QString text(const HNode* pNode, const QString& controlName);

private:
    // ":Low", ":Mid" or ":High" by the start of the control's name; empty
    // for any other name.
    static QString toneBandSuffix(const QString& controlName);
};

#endif // WNODETOOLTIP_H
