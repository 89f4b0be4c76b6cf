#ifndef UARCHIVE_H
#define UARCHIVE_H

#include "UArchiveHeader.h"

#include <QString>

// The process-wide reader of control-panel packages. It tells a package from
// a bare panel file by its first bytes, extracts the package's members, and
// then finds the extracted panel and design files and the images the panel
// names.
class UArchive
{
public:
    enum Error {
        NoError,
        NotAPackage,       // a bare panel file, or a file that cannot be read
        CannotOpen,
        Damaged,           // the member table does not fit the file
        NoExtractionFolder // the user was told why
    };

    static UArchive* instance();

    // A package unless the first or the fourth byte has all the bits 0x3C
    // set, which an XML file starting with "<" (after any byte-order mark)
    // always has. Files shorter than four bytes are no package.
    static bool isArchive(const QString& path);

    // Extracts the package; false when the file is no package, cannot be
    // read, is damaged or has no folder to go to (see error()). A file that
    // is no package or is damaged changes nothing.
    bool open(const QString& path);
    Error error() const { return m_error; }
    // The user-facing reason of the last failed open; empty after success.
    QString errorString() const { return m_errorString; }

    // The extracted file of the first member whose local path contains the
    // text; empty when none does.
    QString findFileContaining(const QString& text) const;
    // Replaces the name by the file URL of the member with the same file
    // name (the part after the last "/", which both must have).
    bool findFile(QString& name) const;

    const QString& path() const { return m_path; }
    UArchiveHeader& header() { return m_header; }
    const UArchiveHeader& header() const { return m_header; }

private:
    UArchive() = default;
    bool fail(Error error, const QString& text);

    QString m_path;
    UArchiveHeader m_header;
    Error m_error = NoError;
    QString m_errorString;
};

#endif // UARCHIVE_H
