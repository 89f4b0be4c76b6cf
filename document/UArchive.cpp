#include "UArchive.h"

#include "SraLog.h"
#include "UArchiveHeaderRecord.h"
#include "coreString.h"

#include <QDebug>
#include <QFile>
#include <QUrl>
#include <QtEndian>

UArchive* UArchive::instance()
{
    static UArchive archive;
    return &archive;
}

bool UArchive::isArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    uchar bytes[4];
    if (file.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return false;
    const quint32 word = qFromLittleEndian<quint32>(bytes);
    return (word & 0x3C000000u) != 0x3C000000u && (word & 0x3Cu) != 0x3Cu;
}

bool UArchive::fail(Error error, const QString& text)
{
    m_error = error;
    m_errorString = text;
    return false;
}

bool UArchive::open(const QString& path)
{
    if (!isArchive(path))
        return fail(NotAPackage, QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CannotOpen, IDS_ARCHIVE_CANNOT_OPEN + path);
    QString reason;
    if (!m_header.readHeader(file, file.size(), &reason)) {
        qCWarning(lcDocument).noquote() << "Damaged package" << path << ":" << reason;
        return fail(Damaged, IDS_ARCHIVE_DAMAGED + path);
    }
    m_path = path;
    if (!m_header.extractAll(file))
        return fail(NoExtractionFolder,
                    m_header.folderError().isEmpty() ? QString(IDS_ARCHIVE_NO_FOLDER) : m_header.folderError());
    m_error = NoError;
    m_errorString.clear();
    return true;
}

QString UArchive::findFileContaining(const QString& text) const
{
    for (const UArchiveHeaderRecord* pRecord : m_header.records())
        if (pRecord->isExtractable() && pRecord->localPath().contains(text))
            return pRecord->localPath();
    return QString();
}

bool UArchive::findFile(QString& name) const
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString fileName = name.mid(slash + 1);
    for (const UArchiveHeaderRecord* pRecord : m_header.records()) {
        if (pRecord->isExtractable() && pRecord->name().contains(QLatin1Char('/'))
            && pRecord->fileName() == fileName) {
            name = QUrl::fromLocalFile(pRecord->localPath()).toString();
            return true;
        }
    }
    return false;
}
