/*
 * Checks package member names, turns them into paths below the extraction folder, and reads the
 * length that heads a member's data block. The constructor runs the name check once. It keeps the
 * cleaned path only when that differs from the name without its leading "/", so a record whose
 * name needs no cleaning stores one string. relativePath(name) and refusalText share nameFault, so
 * a refused name and its message always agree. Extraction is handed to the extractor, and its
 * result becomes the record's outcome.
 */
#include "UArchiveHeaderRecord.h"

#include "UArchiveExtractor.h"
#include "UArchiveHeader.h"
#include "UExtractionFolder.h"

#include <QDir>
#include <QIODevice>
#include <QtEndian>

namespace {
// Longer or deeper names are refused: no package needs them, and each
// folder level costs a folder on disk.
constexpr qsizetype maxNameLength = 1024;
constexpr qsizetype maxFolderDepth = 32;
} // namespace

UArchiveHeaderRecord::UArchiveHeaderRecord(UArchiveHeader* pHeader, const QString& name,
                                           quint32 nameLength, quint32 offset, quint32 size)
    : m_name(name)
    , m_offset(offset)
    , m_size(size)
    , m_nameLength(nameLength)
    , m_pHeader(pHeader)
{
    const QString cleaned = relativePath(name);
    m_extractable = !cleaned.isEmpty();
    // "/a/b.txt" cleans to "a/b.txt", which equals the name's mid(1), so nothing extra is stored;
    // "/a//b.txt" cleans to "a/b.txt" and is kept.
    if (m_extractable && cleaned != QStringView(m_name).mid(1))
        m_cleanedPath = cleaned;
}

QStringView UArchiveHeaderRecord::relativePath() const
{
    if (!m_extractable)
        return QStringView();
    // The view points into this record's own strings, so it is valid only while the record is
    // alive and unchanged.
    return m_cleanedPath.isEmpty() ? QStringView(m_name).mid(1) : QStringView(m_cleanedPath);
}

QString UArchiveHeaderRecord::localPath() const
{
    if (!m_extractable)
        return QString();
    // A copy of the folder is appended to. For example, folder "/x/Archive" and path "a/b.txt"
    // give "/x/Archive/a/b.txt".
    QString path = m_pHeader->extractionFolder();
    return path.append(QLatin1Char('/')).append(relativePath());
}

QString UArchiveHeaderRecord::fileName() const
{
    // With no "/", lastIndexOf gives -1, so the whole name is returned; "/dir/f.txt" gives
    // "f.txt". A "\" is not treated as a separator here.
    return m_name.mid(m_name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString UArchiveHeaderRecord::relativePath(const QString& name)
{
    QString cleaned;
    return nameFault(name, cleaned) == NameFault::None ? cleaned : QString();
}

QString UArchiveHeaderRecord::refusalText(const QString& name)
{
    QString cleaned;
    switch (nameFault(name, cleaned)) {
    case NameFault::None:
        return QString();
    case NameFault::TooLong:
        return QStringLiteral("its name is longer than %1 characters").arg(maxNameLength);
    case NameFault::TooDeep:
        return QStringLiteral("its name is nested %1 folders deep or more").arg(maxFolderDepth);
    case NameFault::Colon:
        return QStringLiteral("its name contains \":\", which names a drive, a stream or a resource, not a file");
    case NameFault::Outside:
        break;
    }
    return QStringLiteral("its name is no path inside the extraction folder");
}

UArchiveHeaderRecord::NameFault UArchiveHeaderRecord::nameFault(const QString& name, QString& cleaned)
{
    // The length is checked before the name is copied and rewritten.
    if (name.size() > maxNameLength)
        return NameFault::TooLong;
    QString path = name;
    // Backslashes become "/" first, so "\..\x" is caught like "/../x".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        return NameFault::Outside;
    // The leading "/" is required and then dropped; "//x" is left starting with "/" and is refused
    // below.
    path.remove(0, 1);
    const bool driveLetter = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')) || driveLetter
        || path.contains(QLatin1String("../")) || path.contains(QChar(0)))
        return NameFault::Outside;
    // Qt reads a path that starts with ":" as a resource, Windows one with
    // ":" inside as a drive or a stream: no file name of a package has one.
    if (path.contains(QLatin1Char(':')))
        return NameFault::Colon;
    // cleanPath collapses "a/./b" and "a//b" to "a/b", and "a/b/.." to "a".
    cleaned = QDir::cleanPath(path);
    // "a/.." cleans to "."; a first level naming the marker or the package copy is refused, so a
    // member cannot overwrite them.
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")) || cleaned.startsWith(QLatin1Char('/'))
        || UExtractionFolder::isReserved(cleaned))
        return NameFault::Outside;
    // The depth is the number of "/": "a/b/c" counts 2, and 32 or more is refused.
    if (cleaned.count(QLatin1Char('/')) >= maxFolderDepth)
        return NameFault::TooDeep;
    return NameFault::None;
}

qint64 UArchiveHeaderRecord::declaredLength(QIODevice& package) const
{
    uchar lengthField[lengthFieldSize];
    // The seek is needed because every member reads from the same device. A block shorter than 4
    // bytes cannot hold the length.
    if (m_size < lengthFieldSize || !package.seek(m_offset)
        || package.read(reinterpret_cast<char*>(lengthField), lengthFieldSize) != lengthFieldSize)
        return -1;
    // The bytes 00 00 01 00 read as 256.
    return qFromBigEndian<quint32>(lengthField);
}

void UArchiveHeaderRecord::extract(QIODevice& package, UArchiveExtractor& extractor)
{
    // Each extraction overwrites the previous outcome.
    m_outcome = extractor.extract(package, *this);
}
