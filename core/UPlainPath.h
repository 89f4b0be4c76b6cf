#ifndef UPLAINPATH_H
#define UPLAINPATH_H

#include <QString>

// A path read from a file, a setting or a command line, made absolute as the
// file system reads it. Qt takes a path that starts with ":" for one of the
// program's resources, and QDir and QFileInfo leave such a path as it is
// instead of putting it under the working folder; a folder made or a file
// written through it then lands in the working folder under another name.
class UPlainPath
{
public:
    // The path below the working folder unless it is absolute, cleaned.
    static QString absolute(const QString& path);
};

#endif // UPLAINPATH_H
