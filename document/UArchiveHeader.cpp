/*
 * Parses a package's member table and keeps the records for extraction and lookup. The table is
 * two big-endian words, the first not checked here and the second a count, then for each member a
 * big-endian name length, a UTF-16 little-endian name, a big-endian offset and a big-endian size.
 * readHeader checks every length against the file size before reading or allocating, and it
 * replaces the stored records only after the whole table has parsed. extractInto then passes each
 * record to one extractor, using the limits given earlier by setInflateLimits.
 */
#include "UArchiveHeader.h"

#include "UArchiveExtractor.h"
#include "UPlainPath.h"

#include <QIODevice>
#include <QSet>
#include <QtEndian>

namespace {
// Name length, offset and size, and a name of at least one code unit: the
// least a record takes in the file.
constexpr qint64 fixedRecordSize = 12;
// 14 bytes: the 12 fixed bytes plus one 2-byte code unit.
constexpr qint64 leastRecordSize = fixedRecordSize + 2;

bool readBigEndian(QIODevice& device, quint32& value)
{
    uchar bytes[4];
    if (device.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return false;
    value = qFromBigEndian<quint32>(bytes);
    return true;
}

// Reads the UTF-16 little-endian name straight into its string.
bool readName(QIODevice& device, quint32 length, QString& name)
{
    // Left uninitialized because the read below overwrites every code unit.
    name = QString(qsizetype(length), Qt::Uninitialized);
    const qint64 bytes = qint64(length) * 2;
    if (device.read(reinterpret_cast<char*>(name.data()), bytes) != bytes)
        return false;
    // On big-endian hosts, each code unit is byte-swapped in place.
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        qFromLittleEndian<quint16>(name.constData(), length, name.data());
    return true;
}

// Two names leading to the same file count as one name. The views point into
// the records' own strings, which stay where they are while the table grows.
class NameSet
{
public:
    explicit NameSet(qsizetype count)
    {
        m_paths.reserve(count);
    }
    // False when the record's name or file was seen before.
    bool insert(const UArchiveHeaderRecord& record)
    {
        // An extractable record is keyed by its relative path, so different names that lead to the
        // same file collide. A refused record has no such path, so it is keyed by its raw name in
        // a separate set.
        QSet<QStringView>& seen = record.isExtractable() ? m_paths : m_refused;
        const QStringView key = record.isExtractable() ? record.relativePath() : QStringView(record.name());
        if (seen.contains(key))
            return false;
        seen.insert(key);
        return true;
    }

private:
    QSet<QStringView> m_paths;
    QSet<QStringView> m_refused;
};
} // namespace

UArchiveHeader::UArchiveHeader() = default;

UArchiveHeader::~UArchiveHeader()
{
    clear();
}

void UArchiveHeader::clear()
{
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
    if (count > maxMembers)
        return fail(QStringLiteral("it declares %1 members, more than %2").arg(count).arg(maxMembers));
    // For example, 1000 members need at least 14,000 bytes after the 8 read so far, so a
    // 10,000-byte file is refused before reserve allocates anything.
    if (qint64(count) * leastRecordSize > packageSize - package.pos())
        return fail(QStringLiteral("it declares %1 members, more than the file can hold").arg(count));

    QList<UArchiveHeaderRecord> records;
    records.reserve(count);
    NameSet names(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 nameLength = 0;
        if (!readBigEndian(package, nameLength))
            return fail(QStringLiteral("member %1 is cut off").arg(i + 1));
        if (nameLength == 0)
            return fail(QStringLiteral("member %1 has an empty name").arg(i + 1));
        // The name, 2 bytes per unit, and the 8 bytes of offset and size must fit in what is left.
        // A 3-unit name needs 14 bytes.
        if (qint64(nameLength) * 2 + 8 > packageSize - package.pos())
            return fail(QStringLiteral("the name of member %1 does not fit the file").arg(i + 1));
        QString name;
        quint32 offset = 0;
        quint32 size = 0;
        if (!readName(package, nameLength, name) || !readBigEndian(package, offset) || !readBigEndian(package, size))
            return fail(QStringLiteral("member %1 is cut off").arg(i + 1));
        // Summed in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap in 32 bits and pass the
        // check.
        if (qint64(offset) + qint64(size) > packageSize)
            return fail(QStringLiteral("the data of member %1 (%2) lies beyond the end of the file").arg(i + 1).arg(name));
        records.append(UArchiveHeaderRecord(this, name, nameLength, offset, size));
        if (!names.insert(records.constLast()))
            return fail(QStringLiteral("member %1 (%2) repeats the name of an earlier member").arg(i + 1).arg(name));
    }
    // Reached only when every member parsed. Any earlier return leaves the previous records and
    // extraction folder as they were.
    clear();
    m_records.swap(records);
    return true;
}

void UArchiveHeader::extractInto(QIODevice& package, const QString& folder)
{
    m_extractionFolder = UPlainPath::absolute(folder);
    // One extractor for all the members, so the total limit and the folders it has made carry
    // across the members.
    UArchiveExtractor extractor(m_extractionFolder, m_memberLimit, m_totalLimit);
    for (UArchiveHeaderRecord& record : m_records)
        record.extract(package, extractor);
}

const UArchiveHeaderRecord* UArchiveHeader::findContaining(const QString& text) const
{
    // Returns the first match in table order. Records that cannot be extracted are skipped.
    for (const UArchiveHeaderRecord& record : m_records)
        if (record.isExtractable() && record.localPath().contains(text))
            return &record;
    return nullptr;
}

QStringList UArchiveHeader::names(UArchiveHeaderRecord::Outcome outcome) const
{
    QStringList found;
    // Names come in table order.
    for (const UArchiveHeaderRecord& record : m_records)
        if (record.outcome() == outcome)
            found << record.name();
    return found;
}
