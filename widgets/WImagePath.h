#ifndef WIMAGEPATH_H
#define WIMAGEPATH_H

#include <QString>

// Where a widget's picture comes from. A panel names its pictures; the
// opened package supplies them, and the program's own images
// ("../images/...", beside the widget files) may be named too. Anything
// else (a file elsewhere on the disk, a URL) is not loaded: a package from
// someone else must not make the panel read or fetch what it likes.
class WImagePath
{
public:
    static const QString& defaultImage();
    // The packaged file of the path's file name, else the path when it is
    // one of the program's images, else the default image (with a warning).
    static QString resolve(const QString& path);
};

#endif // WIMAGEPATH_H
