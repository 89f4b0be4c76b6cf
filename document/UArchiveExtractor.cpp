#include "UArchiveExtractor.h"

#include "SraLog.h"
#include "UPlainPath.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {
constexpr qint64 lengthFieldSize = UArchiveHeaderRecord::lengthFieldSize;
// As many folders as a package may have members: past that a package makes
// folders for their own sake.
constexpr qsizetype maxFolders = 65536;
} // namespace

UArchiveExtractor::UArchiveExtractor(const QString& folder, qint64 memberLimit, qint64 totalLimit)
    : m_folder(UPlainPath::absolute(folder))
    , m_memberLimit(memberLimit)
    , m_totalLimit(totalLimit)
{
}

UArchiveHeaderRecord::Outcome UArchiveExtractor::extract(QIODevice& package, const UArchiveHeaderRecord& record)
{
    const QStringView relative = record.relativePath();
    if (relative.isEmpty()) {
        qCWarning(lcDocument).noquote() << "Package member" << record.name() << "is not extracted:"
                                        << UArchiveHeaderRecord::refusalText(record.name());
        return UArchiveHeaderRecord::Refused;
    }
    if (!makeFolderOf(relative)) {
        qCWarning(lcDocument).noquote() << "Package member" << record.name()
                                        << "is not extracted: its folder could not be made";
        return UArchiveHeaderRecord::Refused;
    }
    QFile file(pathOf(relative));
    // Unbuffered: the inflater writes whole chunks, and a buffer per member
    // would be made and dropped 65,536 times.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        qCWarning(lcDocument).noquote() << "Package member" << record.name() << "is not extracted:" << file.errorString();
        return UArchiveHeaderRecord::Refused;
    }
    const QString problem = inflateMember(package, record, file);
    if (problem.isEmpty())
        return UArchiveHeaderRecord::Extracted;
    file.resize(0);
    qCWarning(lcDocument).noquote() << "Package member" << record.name() << problem << "and is left empty";
    return UArchiveHeaderRecord::Emptied;
}

// Joined as text to the absolute folder: QDir and QFile never see a relative
// name, which they would read as a resource when it starts with ":".
QString UArchiveExtractor::pathOf(QStringView relativePath) const
{
    QString path = m_folder;
    return path.append(QLatin1Char('/')).append(relativePath);
}

// The folders of a path are made from the deepest one already made down, each
// with mkdir, which fails on anything already there.
bool UArchiveExtractor::makeFolderOf(QStringView relativePath)
{
    QList<qsizetype> missing;
    qsizetype end = relativePath.lastIndexOf(QLatin1Char('/'));
    while (end > 0 && !m_madeFolders.contains(relativePath.left(end).toString())) {
        missing.prepend(end);
        end = relativePath.lastIndexOf(QLatin1Char('/'), end - 1);
    }
    if (m_madeFolders.size() + missing.size() > maxFolders)
        return false;
    for (const qsizetype length : std::as_const(missing)) {
        const QString folder = relativePath.left(length).toString();
        if (!QDir().mkdir(pathOf(folder)))
            return false;
        m_madeFolders.insert(folder);
    }
    return true;
}

QString UArchiveExtractor::inflateMember(QIODevice& package, const UArchiveHeaderRecord& record, QFile& file)
{
    const qint64 declared = record.declaredLength(package);
    if (declared < 0)
        return QStringLiteral("does not decompress");
    const qint64 limit = qMin(m_memberLimit, qMax<qint64>(0, m_totalLimit - m_inflated));
    if (declared > limit)
        return QStringLiteral("declares %1 bytes, more than the limit of %2").arg(declared).arg(limit);
    // Nothing compressed is the length field alone.
    if (declared == 0 && record.size() == lengthFieldSize)
        return QString();
    qint64 produced = 0;
    const UInflater::Result result =
        m_inflater.inflate(package, record.size() - lengthFieldSize, file, declared, produced);
    m_inflated += produced;
    switch (result) {
    case UInflater::Done:
        return QString();
    case UInflater::Corrupt:
        return QStringLiteral("does not decompress");
    case UInflater::TooLong:
        return QStringLiteral("inflates past its declared %1 bytes").arg(declared);
    case UInflater::TooShort:
        return QStringLiteral("inflates to %1 bytes, not its declared %2").arg(produced).arg(declared);
    case UInflater::WriteFailed:
        return QStringLiteral("could not be written: ") + file.errorString();
    }
    return QString();
}
