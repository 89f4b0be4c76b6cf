/*
 * Collects package members in memory and turns them into package bytes. The add methods only
 * append records. layout fills in each record's table fields. serialize writes a little-endian
 * magic word, a big-endian count, the member table, then every block. write stores the result
 * through a QSaveFile. Members keep the order in which they were added.
 */
#include "UArchiveWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace {
void appendBigEndian(QByteArray& bytes, quint32 value)
{
    uchar field[4];
    qToBigEndian(value, field);
    bytes.append(reinterpret_cast<const char*>(field), 4);
}

void appendLittleEndian(QByteArray& bytes, quint32 value)
{
    uchar field[4];
    qToLittleEndian(value, field);
    bytes.append(reinterpret_cast<const char*>(field), 4);
}
} // namespace

void UArchiveWriter::addMember(const QString& name, const QByteArray& content)
{
    // Level -1 is zlib's default. The block is qCompress output, so it begins with the content's
    // length as a four-byte big-endian number.
    addBlock(name, qCompress(content, -1));
}

void UArchiveWriter::addBlock(const QString& name, const QByteArray& block)
{
    Record record;
    record.name = name;
    record.block = block;
    m_records.append(record);
}

bool UArchiveWriter::addFolder(const QString& folder, QString* pError)
{
    const QDir root(QFileInfo(folder).absoluteFilePath());
    QStringList paths;
    QDirIterator files(root.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << files.next();
    // A fixed member order makes the same folder give the same package.
    paths.sort();
    for (const QString& path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (pError)
                *pError = path + QStringLiteral(": ") + file.errorString();
            // Members added before the unreadable file stay in the writer.
            return false;
        }
        // For root /data and file /data/img/a.png the member is named /img/a.png.
        addMember(QLatin1Char('/') + root.relativeFilePath(path), file.readAll());
    }
    return true;
}

QList<UArchiveWriter::Record> UArchiveWriter::layout() const
{
    QList<Record> records = m_records;
    quint32 position = 8;
    for (Record& record : records) {
        record.nameLength = quint32(record.name.size());
        // A table entry takes 4 bytes of name length, 2 bytes per UTF-16 unit of name, then 4 of
        // offset and 4 of size, after the 8-byte header. For one member named /a the table ends at
        // 8 + 12 + 4 = 24, which becomes its block's offset.
        position += 12 + 2 * record.nameLength;
    }
    // A second pass is needed because no offset is known until every name has been counted.
    for (Record& record : records) {
        record.offset = position;
        record.size = quint32(record.block.size());
        position += record.size;
    }
    return records;
}

QByteArray UArchiveWriter::serialize(quint32 count, const QList<Record>& records)
{
    QByteArray bytes;
    appendLittleEndian(bytes, 16);
    // The count is taken as given rather than from records, so it may disagree with the table.
    appendBigEndian(bytes, count);
    for (const Record& record : records) {
        appendBigEndian(bytes, record.nameLength);
        for (const QChar unit : record.name) {
            bytes.append(char(unit.unicode() & 0xFF));
            bytes.append(char(unit.unicode() >> 8));
        }
        appendBigEndian(bytes, record.offset);
        appendBigEndian(bytes, record.size);
    }
    for (const Record& record : records)
        bytes.append(record.block);
    return bytes;
}

QByteArray UArchiveWriter::toByteArray() const
{
    const QList<Record> records = layout();
    return serialize(quint32(records.size()), records);
}

bool UArchiveWriter::write(const QString& path, QString* pError) const
{
    QSaveFile file(path);
    // The target is replaced only when commit succeeds; a failure at any step leaves it as it was.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(toByteArray()) >= 0 && file.commit();
    if (!written && pError)
        *pError = path + QStringLiteral(": ") + file.errorString();
    return written;
}
