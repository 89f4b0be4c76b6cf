#ifndef UARCHIVEEXTRACTOR_H
#define UARCHIVEEXTRACTOR_H

#include "UArchiveHeaderRecord.h"
#include "UInflater.h"

#include <QSet>
#include <QString>

class QFile;
class QIODevice;

// Writes the members of one package below one folder, holding the package to
// its limits: no member past its declared length or the member limit, and
// every byte inflated, kept or not, counted against the total.
//
// Names are checked as text (UArchiveHeaderRecord::relativePath), so the
// folders on the way must be the extractor's own: it makes each one itself,
// once, and never writes through a folder or over a file it did not make.
// Every path it makes or writes is the absolute folder joined with a member's
// path, never a name handed to Qt to resolve.
class UArchiveExtractor
{
public:
    UArchiveExtractor(const QString& folder, qint64 memberLimit, qint64 totalLimit);

    UArchiveHeaderRecord::Outcome extract(QIODevice& package, const UArchiveHeaderRecord& record);

private:
    QString pathOf(QStringView relativePath) const;
    bool makeFolderOf(QStringView relativePath);
    // Empty when the member's bytes are in the file; else what is wrong.
    QString inflateMember(QIODevice& package, const UArchiveHeaderRecord& record, QFile& file);

    QString m_folder;
    qint64 m_memberLimit;
    qint64 m_totalLimit;
    qint64 m_inflated = 0;
    UInflater m_inflater;
    QSet<QString> m_madeFolders;
};

#endif // UARCHIVEEXTRACTOR_H
