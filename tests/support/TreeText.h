#ifndef TREETEXT_H
#define TREETEXT_H

#include <QString>

namespace sra::test {

// The whole text file; empty when it cannot be read.
QString readText(const QString& path);

// Compares a tree dump with the expected one line by line, so that a
// failure names the first line that differs; the whole tree read is logged
// for the fixture's author. For use inside a test function.
void compareTree(const QString& actual, const QString& expected);

} // namespace sra::test

#endif // TREETEXT_H
