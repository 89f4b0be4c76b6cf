#ifndef DESIGNPROPERTY_H
#define DESIGNPROPERTY_H

#include <QString>

class HNode;

namespace sra::test {

// A Property element of the design file applied to the node.
void setDesignProperty(HNode& node, const QString& name, const QString& value);

} // namespace sra::test

#endif // DESIGNPROPERTY_H
