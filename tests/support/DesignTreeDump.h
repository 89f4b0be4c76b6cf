#ifndef DESIGNTREEDUMP_H
#define DESIGNTREEDUMP_H

#include <QString>

class HNode;

namespace sra::test {

// A deterministic text picture of a design tree, one line per node,
// children indented by two blanks: class, category, the identifying texts,
// the flags word and what each kind of node was given by the design file.
// Fields still at their initial value are left out.
QString dumpDesignTree(const HNode* node);

} // namespace sra::test

#endif // DESIGNTREEDUMP_H
