#ifndef UARCHIVEHEADER_H
#define UARCHIVEHEADER_H

#include "UArchiveHeaderRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QIODevice;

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
    // together to at most the total; a member that would pass either is
    // left empty.
    static constexpr qint64 defaultMemberLimit = qint64(256) * 1024 * 1024;
    static constexpr qint64 defaultTotalLimit = qint64(1024) * 1024 * 1024;
    // A table of more members is damaged.
    static constexpr quint32 maxMembers = 65536;

    UArchiveHeader();
    virtual ~UArchiveHeader();
    UArchiveHeader(const UArchiveHeader&) = delete;
    UArchiveHeader& operator=(const UArchiveHeader&) = delete;

    // Deletes the records and forgets the extraction folder.
    void clear();

    // Reads the member table of a package of the given size. Every count,
    // name length, offset and size is checked against the size before
    // anything is allocated, and a name that is empty or repeats an earlier
    // one (or leads to the same file) makes the table damaged. A damaged
    // table leaves the records as they were and returns false with the
    // reason in pError.
    bool readHeader(QIODevice& package, qint64 packageSize, QString* pError = nullptr);

    // Extracts every member into the given folder, which becomes the
    // extraction folder; each record then tells its outcome. The folder must
    // hold nothing a member could be written through: the program's fresh
    // staging folder, or an empty one.
    void extractInto(QIODevice& package, const QString& folder);
    // The folder the extracted files are found in (after it was moved).
    void setExtractionFolder(const QString& folder) { m_extractionFolder = folder; }
    const QString& extractionFolder() const { return m_extractionFolder; }

    const QList<UArchiveHeaderRecord>& records() const { return m_records; }
    // The first record in member order whose local path contains the text.
    const UArchiveHeaderRecord* findContaining(const QString& text) const;
    // The names of the members with the outcome, in member order.
    QStringList names(UArchiveHeaderRecord::Outcome outcome) const;

    // Inflation limits; lowered by tests and the fuzzer to keep them quick.
    void setInflateLimits(qint64 memberLimit, qint64 totalLimit);
    qint64 memberLimit() const { return m_memberLimit; }
    qint64 totalLimit() const { return m_totalLimit; }

private:
    QList<UArchiveHeaderRecord> m_records;
    QString m_extractionFolder;
    qint64 m_memberLimit = defaultMemberLimit;
    qint64 m_totalLimit = defaultTotalLimit;
};

#endif // UARCHIVEHEADER_H
