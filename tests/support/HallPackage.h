#ifndef HALLPACKAGE_H
#define HALLPACKAGE_H

#include "UArchiveWriter.h"

#include <QByteArray>
#include <QString>

namespace sra::test {

// The hall of the application tests as a package: its panel (two scenes,
// four pages), its design and an image.
struct HallPackage
{
    // A file of the application tests' data folder.
    static QByteArray fixture(const QString& name);
    static UArchiveWriter writer();
    static QByteArray bytes();
    // Writes the package to the path; false when it cannot.
    static bool write(const QString& path);
};

} // namespace sra::test

#endif // HALLPACKAGE_H
