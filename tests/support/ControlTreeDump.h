#ifndef CONTROLTREEDUMP_H
#define CONTROLTREEDUMP_H

#include <QString>

class CControl;

namespace sra::test {

// A deterministic text picture of a panel tree, one line per control,
// children indented by two blanks, each control followed by its widgets
// and its attributes: kind, type, name and id, the bound node, the
// transform (numbered T1, T2 ... in tree order, so that sharing and links
// show), each widget's type, id, link and rectangle (a fake widget also its
// settings in file order and whom it was linked to), and the attributes
// that differ from their start values.
QString dumpControlTree(const CControl* root);

} // namespace sra::test

#endif // CONTROLTREEDUMP_H
