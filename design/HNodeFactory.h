#ifndef HNODEFACTORY_H
#define HNODEFACTORY_H

#include <QString>

class HNode;

// Turns the type name of a design-file element into a new design node of
// the right class. Names match exactly and case-sensitively; a name that
// no entry knows gives a block.
class HNodeFactory
{
public:
    HNodeFactory() = default;
    virtual ~HNodeFactory();

    // A new node owned by the caller, or null for an empty name and for the
    // node types the design does not keep. cardType goes to the I/O cards.
    HNode* create(const QString& typeName, const QString& cardType) const;
};

#endif // HNODEFACTORY_H
