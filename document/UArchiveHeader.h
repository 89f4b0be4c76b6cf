#ifndef UARCHIVEHEADER_H
#define UARCHIVEHEADER_H

#include <QList>
#include <QString>
#include <QtGlobal>

class QFile;
class QIODevice;
class UArchiveHeaderRecord;

// The member table of a control-panel package and the folder its members
// are extracted to.
//
// The package starts with a magic word (16, little-endian, not checked) and
// the big-endian member count N, followed by N records: the name length L in
// UTF-16 code units (big-endian), the name in UTF-16 little-endian, and the
// big-endian offset and size of the member's data block. A data block is the
// member compressed as qCompress writes it: the big-endian length of the
// inflated data followed by a zlib stream.
class UArchiveHeader
{
public:
    // A member inflates to at most this much, and all members of a package
    // together to at most the total; past that the member is left empty.
    static constexpr qint64 defaultMemberLimit = qint64(256) * 1024 * 1024;
    static constexpr qint64 defaultTotalLimit = qint64(1024) * 1024 * 1024;

    UArchiveHeader();
    virtual ~UArchiveHeader();
    UArchiveHeader(const UArchiveHeader&) = delete;
    UArchiveHeader& operator=(const UArchiveHeader&) = delete;

    // Deletes the records and forgets the extraction folder.
    void clear();

    // Reads the member table of a package of the given size. Every count,
    // name length, offset and size is checked against the size before
    // anything is allocated; a table that does not fit leaves the records as
    // they were and returns false with the reason in pError.
    bool readHeader(QIODevice& package, qint64 packageSize, QString* pError = nullptr);

    // The program's extraction: a fresh extraction folder (see
    // archiveDirName), then every member into it. False when no folder could
    // be made; the records are then dropped.
    bool extractAll(QIODevice& package);
    // Extracts every member into the given existing folder.
    void extractInto(QIODevice& package, const QString& folder);

    // "Archive" under the folder of the setting "Path/Archive", or the
    // relative "Archive" when that is not set.
    QString archiveDirName() const;
    // Makes the folder (relative paths start at the working folder),
    // removing an existing one first when asked. Falls back to the same path
    // under the Documents folder; the absolute folder, or empty when it could
    // not be made there either (the reason is in folderError).
    QString makeDirectory(const QString& path, bool remove);
    QString prepareExtractDir(const QString& path, bool remove);
    void reportDirectoryError(const QString& message, const QString& path);
    // Why the last extraction found no folder, as the user is to read it.
    const QString& folderError() const { return m_folderError; }

    const QList<UArchiveHeaderRecord*>& records() const { return m_records; }
    const QString& extractionFolder() const { return m_extractionFolder; }

    // Inflation limits; lowered by tests and the fuzzer to keep them quick.
    void setInflateLimits(qint64 memberLimit, qint64 totalLimit);
    qint64 memberLimit() const { return m_memberLimit; }
    // What the members extracted so far leave of the total limit.
    qint64 remainingTotal() const { return m_totalLimit - m_inflatedTotal; }
    void addInflated(qint64 bytes) { m_inflatedTotal += bytes; }

private:
    QList<UArchiveHeaderRecord*> m_records;
    QString m_extractionFolder;
    QString m_folderError;
    qint64 m_memberLimit = defaultMemberLimit;
    qint64 m_totalLimit = defaultTotalLimit;
    qint64 m_inflatedTotal = 0;
};

#endif // UARCHIVEHEADER_H
