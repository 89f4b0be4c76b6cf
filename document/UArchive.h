#ifndef UARCHIVE_H
#define UARCHIVE_H

#include "UArchiveHeader.h"

#include <QString>
#include <QStringList>

class QIODevice;

#include <memory>

// The process-wide reader of control-panel packages. It tells a package from
// a bare panel file by its first bytes, extracts the package's members, and
// then finds the extracted panel and design files and the images the panel
// names.
//
// A package is extracted beside the current one and replaces it only when it
// opens: whatever makes `open` fail leaves the package opened before, its
// records and its files, as they were.
class UArchive
{
public:
    enum Error {
        NoError,
        NotAPackage,       // a bare panel file, or a file that cannot be read
        CannotOpen,
        Damaged,           // the member table, the panel or the design
        NoExtractionFolder, // no folder could be made for the files
        NotRecognised,      // neither a package nor a panel file
        TooLarge            // the panel or the design, larger than any real one
    };

    static UArchive* instance();

    // A package unless the first or the fourth byte has all the bits 0x3C
    // set, which an XML file starting with "<" (after any byte-order mark)
    // always has. Files shorter than four bytes are no package.
    static bool isArchive(const QString& path);

    // Reads the member table of a file that isArchive took for a package,
    // as open does. On failure, NotRecognised (a file of another kind, a
    // ZIP archive among them) or Damaged, with the text the user is shown
    // in pText and the detail for the log in pReason.
    static Error readMemberTable(QIODevice& file, const QString& path, UArchiveHeader& header, QString* pText,
                                 QString* pReason);

    // Extracts the package; false when the file is no package, cannot be
    // read, has a damaged member table, panel or design member, a panel or
    // design that would inflate past UDocumentLimit (told before anything
    // is inflated), or has no folder to go to (see error()). Other damaged members are left empty
    // and the package opens; warningString() names them.
    bool open(const QString& path);
    // The first half of open: reads and extracts the package beside the one
    // open now, which stays as it is (files, members, path) until
    // commitStaged() puts the new one in its place. Fails as open does.
    bool stage(const QString& path);
    // Whether the package staged last was read from that file.
    bool isStaged(const QString& path) const;
    bool commitStaged();
    // Whether a member of the staged package has the text in its path.
    bool stagedHolds(const QString& text) const;
    // Where the staged member with the text in its path lies until the
    // package is committed; empty when there is none.
    QString stagedFileContaining(const QString& text) const;
    // Removes a staged package's files.
    void discardStaged();
    // Forgets the package opened last: what is opened next without a
    // package (a bare panel file) finds none of its members or images.
    // The extracted files stay on disk.
    void forget();
    Error error() const { return m_error; }
    // The user-facing reason of the last failed open; empty after success.
    QString errorString() const { return m_errorString; }
    // After an open that left members empty or out, the text the shell
    // shows the user, once; empty when every member was extracted.
    QString warningString() const { return m_warningString; }

    // The extracted file of the first member whose local path contains the
    // text; empty when none does.
    QString findFileContaining(const QString& text) const;
    // Replaces the name by the file URL of the member with the same file
    // name (the part after the last "/", which both must have).
    bool findFile(QString& name) const;

    // The package last opened. One that lay inside the extraction folder is
    // a copy kept in the new folder, since the old one is gone.
    const QString& path() const { return m_path; }
    UArchiveHeader& header() { return *m_pHeader; }
    const UArchiveHeader& header() const { return *m_pHeader; }

private:
    struct Staged;

    UArchive();
    ~UArchive();
    static quint32 firstWord(QIODevice& file);
    bool fail(Error error, const QString& text);
    static const UArchiveHeaderRecord* damagedKeyMember(const UArchiveHeader& incoming);
    static const UArchiveHeaderRecord* oversizedKeyMember(QIODevice& package, const UArchiveHeader& incoming,
                                                          qint64& declared);
    static QString warningFor(const UArchiveHeader& incoming);

    QString m_path;
    std::unique_ptr<UArchiveHeader> m_pHeader;
    Error m_error = NoError;
    QString m_errorString;
    QString m_warningString;
    std::unique_ptr<Staged> m_pStaged;
};

#endif // UARCHIVE_H
