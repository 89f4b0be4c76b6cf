#include "UArchiveHeaderRecord.h"

#include "SraLog.h"
#include "UArchiveHeader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

#include <zlib.h>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
// The inflated length that heads every data block.
constexpr qint64 lengthFieldSize = 4;

bool isInside(const QString& canonicalPath, const QString& canonicalFolder)
{
    return !canonicalFolder.isEmpty()
        && (canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')));
}

QString nearestExistingFolder(QString path)
{
    while (!QFileInfo(path).isDir() && !QDir(path).isRoot())
        path = QFileInfo(path).absolutePath();
    return path;
}

enum class Inflated { Done, Corrupt, TooLarge, WriteFailed };

// Inflates the zlib stream of `available` bytes from the package into the
// file in chunks, so that memory stays small whatever the member claims.
Inflated inflateInto(QIODevice& in, qint64 available, QFile& out, qint64 limit, qint64& written)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return Inflated::Corrupt;
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    QByteArray input(chunkSize, Qt::Uninitialized);
    QByteArray output(chunkSize, Qt::Uninitialized);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            const qint64 count = available > 0 ? in.read(input.data(), qMin(available, chunkSize)) : 0;
            if (count <= 0)
                return Inflated::Corrupt;
            available -= count;
            stream.next_in = reinterpret_cast<Bytef*>(input.data());
            stream.avail_in = uInt(count);
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(chunkSize);
        status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = chunkSize - stream.avail_out;
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && stream.avail_in == 0))
            return Inflated::Corrupt;
        if (produced > limit - written)
            return Inflated::TooLarge;
        if (out.write(output.constData(), produced) != produced)
            return Inflated::WriteFailed;
        written += produced;
    }
    return Inflated::Done;
}
} // namespace

UArchiveHeaderRecord::UArchiveHeaderRecord(UArchiveHeader* pHeader, const QString& name,
                                           quint32 nameLength, quint32 offset, quint32 size)
    : m_name(name)
    , m_offset(offset)
    , m_size(size)
    , m_nameLength(nameLength)
    , m_pHeader(pHeader)
{
}

UArchiveHeaderRecord::~UArchiveHeaderRecord() = default;

QString UArchiveHeaderRecord::fileName() const
{
    return m_name.mid(m_name.lastIndexOf(QLatin1Char('/')) + 1);
}

QString UArchiveHeaderRecord::relativePath(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        return QString();
    path.remove(0, 1);
    const bool driveLetter = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')) || driveLetter
        || path.contains(QLatin1String("../")) || path.contains(QChar(0)))
        return QString();
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")) || cleaned.startsWith(QLatin1Char('/')))
        return QString();
    return cleaned;
}

void UArchiveHeaderRecord::setExtractionFolder(const QString& folder)
{
    const QString relative = relativePath(m_name);
    if (relative.isEmpty()) {
        m_localPath.clear();
        qCWarning(lcDocument).noquote() << "Package member" << m_name << "is not extracted: its name leads outside the extraction folder";
        return;
    }
    m_localPath = folder + QLatin1Char('/') + relative;
}

// The member's folder is made below the extraction folder; a link met on the
// way (in a folder left over from an earlier package) must not carry the
// file elsewhere.
bool UArchiveHeaderRecord::prepareTarget() const
{
    if (m_localPath.isEmpty())
        return false;
    const QString canonicalFolder = QFileInfo(m_pHeader->extractionFolder()).canonicalFilePath();
    const QFileInfo target(m_localPath);
    const QString parent = target.absolutePath();
    bool inside = isInside(QFileInfo(nearestExistingFolder(parent)).canonicalFilePath(), canonicalFolder);
    inside = inside && QDir().mkpath(parent) && isInside(QFileInfo(parent).canonicalFilePath(), canonicalFolder);
    if (!inside || target.isSymLink()) {
        qCWarning(lcDocument).noquote() << "Package member" << m_name << "is not extracted: its folder lies outside the extraction folder";
        return false;
    }
    return true;
}

void UArchiveHeaderRecord::extract(QIODevice& package) const
{
    if (!prepareTarget())
        return;
    QFile file(m_localPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCDebug(lcDocument).noquote() << "Package member" << m_name << "skipped:" << file.errorString();
        return;
    }
    QString problem;
    uchar lengthField[lengthFieldSize];
    const qint64 limit = qMin(m_pHeader->memberLimit(), m_pHeader->remainingTotal());
    if (m_size < lengthFieldSize || !package.seek(m_offset)
        || package.read(reinterpret_cast<char*>(lengthField), lengthFieldSize) != lengthFieldSize) {
        problem = QStringLiteral("does not decompress");
    } else if (qint64(qFromBigEndian<quint32>(lengthField)) > limit) {
        problem = QStringLiteral("declares %1 bytes, more than the limit of %2").arg(qFromBigEndian<quint32>(lengthField)).arg(limit);
    } else if (m_size > lengthFieldSize || qFromBigEndian<quint32>(lengthField) != 0) {
        qint64 written = 0;
        switch (inflateInto(package, m_size - lengthFieldSize, file, limit, written)) {
        case Inflated::Done:
            m_pHeader->addInflated(written);
            break;
        case Inflated::Corrupt:
            problem = QStringLiteral("does not decompress");
            break;
        case Inflated::TooLarge:
            problem = QStringLiteral("inflates past the limit of %1 bytes").arg(limit);
            break;
        case Inflated::WriteFailed:
            problem = QStringLiteral("could not be written: ") + file.errorString();
            break;
        }
    }
    if (!problem.isEmpty()) {
        file.resize(0);
        qCWarning(lcDocument).noquote() << "Package member" << m_name << problem << "and is left empty";
    }
}
