#include "UArchiveHeader.h"

#include "UArchiveHeaderRecord.h"
#include "SraLog.h"
#include "coreString.h"
#include "version.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

namespace {
// Name length, offset and size: the fixed part of a record.
constexpr qint64 fixedRecordSize = 12;

bool readBigEndian(QIODevice& device, quint32& value)
{
    uchar bytes[4];
    if (device.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return false;
    value = qFromBigEndian<quint32>(bytes);
    return true;
}

QString utf16LittleEndian(const QByteArray& bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

enum class FolderStep { Done, NoParent, NotCreated, NotEntered };

// Creates the folder's last component in its existing parent.
FolderStep createFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        QDir parent = info.absoluteDir();
        if (!parent.exists())
            return FolderStep::NoParent;
        if (!parent.mkdir(info.fileName()))
            return FolderStep::NotCreated;
    }
    const QFileInfo created(folder);
    if (!created.isDir() || !created.isExecutable() || !created.isWritable())
        return FolderStep::NotEntered;
    return FolderStep::Done;
}

// A link named like the folder is removed itself: following it would empty
// a folder that is not ours.
bool removeFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink())
        return QFile::remove(folder);
    if (!info.isDir())
        return true;
    return QDir(folder).removeRecursively();
}
} // namespace

UArchiveHeader::UArchiveHeader() = default;

UArchiveHeader::~UArchiveHeader()
{
    clear();
}

void UArchiveHeader::clear()
{
    qDeleteAll(m_records);
    m_records.clear();
    m_extractionFolder.clear();
}

void UArchiveHeader::setInflateLimits(qint64 memberLimit, qint64 totalLimit)
{
    m_memberLimit = memberLimit;
    m_totalLimit = totalLimit;
}

bool UArchiveHeader::readHeader(QIODevice& package, qint64 packageSize, QString* pError)
{
    const auto fail = [pError](const QString& reason) {
        if (pError)
            *pError = reason;
        return false;
    };
    quint32 magic = 0;
    quint32 count = 0;
    if (!package.seek(0) || !readBigEndian(package, magic) || !readBigEndian(package, count))
        return fail(QStringLiteral("the file is too short for a member table"));
    if (qint64(count) * fixedRecordSize > packageSize - package.pos())
        return fail(QStringLiteral("it declares %1 members, more than the file can hold").arg(count));

    QList<UArchiveHeaderRecord*> records;
    const auto deleteRead = qScopeGuard([&records] { qDeleteAll(records); });
    for (quint32 i = 0; i < count; ++i) {
        quint32 nameLength = 0;
        if (!readBigEndian(package, nameLength))
            return fail(QStringLiteral("member %1 is cut off").arg(i + 1));
        const qint64 nameBytes = qint64(nameLength) * 2;
        if (nameBytes + 8 > packageSize - package.pos())
            return fail(QStringLiteral("the name of member %1 does not fit the file").arg(i + 1));
        const QByteArray rawName = package.read(nameBytes);
        quint32 offset = 0;
        quint32 size = 0;
        if (rawName.size() != nameBytes || !readBigEndian(package, offset) || !readBigEndian(package, size))
            return fail(QStringLiteral("member %1 is cut off").arg(i + 1));
        const QString name = utf16LittleEndian(rawName);
        if (qint64(offset) + qint64(size) > packageSize)
            return fail(QStringLiteral("the data of member %1 (%2) lies beyond the end of the file").arg(i + 1).arg(name));
        records.append(new UArchiveHeaderRecord(this, name, nameLength, offset, size));
    }
    clear();
    m_records.swap(records);
    return true;
}

bool UArchiveHeader::extractAll(QIODevice& package)
{
    m_folderError.clear();
    const QString folder = makeDirectory(archiveDirName(), true);
    if (folder.isEmpty()) {
        clear();
        return false;
    }
    extractInto(package, folder);
    return true;
}

void UArchiveHeader::extractInto(QIODevice& package, const QString& folder)
{
    m_extractionFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_inflatedTotal = 0;
    for (UArchiveHeaderRecord* pRecord : std::as_const(m_records)) {
        pRecord->setExtractionFolder(m_extractionFolder);
        pRecord->extract(package);
    }
}

QString UArchiveHeader::archiveDirName() const
{
    const QSettings settings(QStringLiteral("Tarvik"),
                             QStringLiteral("Sonmara Remote admin " VER_FILEVERSION_STR));
    QString folder = settings.value(QStringLiteral("Path/Archive")).toString();
    if (!folder.isEmpty()) {
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    }
    return folder + QStringLiteral("Archive");
}

QString UArchiveHeader::makeDirectory(const QString& path, bool remove)
{
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (remove && !removeFolder(folder))
        return prepareExtractDir(path, true);
    if (createFolder(folder) != FolderStep::Done)
        return prepareExtractDir(path, remove);
    return folder;
}

QString UArchiveHeader::prepareExtractDir(const QString& path, bool remove)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir::cleanPath(documents + QLatin1Char('/') + path);
    // The old folder stays in use when it cannot be removed.
    if (remove && !removeFolder(folder))
        reportDirectoryError(IDS_ARCHIVE_REMOVE_FAILED, folder);
    switch (createFolder(folder)) {
    case FolderStep::Done:
        return folder;
    case FolderStep::NoParent:
        reportDirectoryError(IDS_ARCHIVE_NO_PARENT, folder);
        break;
    case FolderStep::NotCreated:
        reportDirectoryError(IDS_ARCHIVE_CREATE_FAILED, folder);
        break;
    case FolderStep::NotEntered:
        reportDirectoryError(IDS_ARCHIVE_ENTER_FAILED, folder);
        break;
    }
    return QString();
}

void UArchiveHeader::reportDirectoryError(const QString& message, const QString& path)
{
    const QString text = message + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    qCWarning(lcDocument).noquote() << text;
    m_folderError = text + QStringLiteral("\n\n") + IDS_ARCHIVE_ADMIN_HINT;
}
