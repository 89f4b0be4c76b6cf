/*
 * Assembles deliberately inconsistent archives. add, addBlock and addShared append data blocks,
 * plus name entries that point at a block by its index, and declareCount overrides the member
 * count. bytes lays the blocks out at their true offsets and hands the records to
 * UArchiveWriter::serialize. zeroBlock and lyingBlock make data blocks whose leading four-byte
 * length disagrees with what they inflate to.
 */
#include "HostilePackage.h"

#include "UArchiveWriter.h"

#include <QtEndian>

#include <zlib.h>

namespace sra::test {

HostilePackage& HostilePackage::add(const QString& name, const QByteArray& content)
{
    // qCompress at its default level prefixes the data with a four-byte big-endian uncompressed
    // length.
    return addBlock(name, qCompress(content, -1));
}

HostilePackage& HostilePackage::addBlock(const QString& name, const QByteArray& block)
{
    return addShared(name, 1, block);
}

HostilePackage& HostilePackage::addShared(const QString& pattern, int copies, const QByteArray& block)
{
    m_blocks.append(block);
    for (int i = 1; i <= copies; ++i)
        m_entries.append({ copies == 1 ? pattern : pattern.arg(i), int(m_blocks.size() - 1) });
    return *this;
}

HostilePackage& HostilePackage::declareCount(quint32 count)
{
    m_count = count;
    return *this;
}

// The records go through the writer's serialisation: each block is written
// once, after the record that uses it first, and the later records point
// back at it.
QByteArray HostilePackage::bytes() const
{
    // position starts at 8 and grows by 12 plus 2 per name character for each record. For example,
    // names "a" and "bc" put the first block at 8 + 14 + 16 = 38.
    quint32 position = 8;
    for (const Entry& entry : m_entries)
        position += 12 + 2 * quint32(entry.name.size());
    // -1 marks a block not yet placed. The first entry that uses a block carries its bytes and
    // moves position on; later entries only reuse the offset.
    QList<qint64> blockOffsets(m_blocks.size(), -1);
    QList<UArchiveWriter::Record> records;
    records.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        UArchiveWriter::Record record;
        record.name = entry.name;
        record.nameLength = quint32(entry.name.size());
        record.size = quint32(m_blocks.at(entry.block).size());
        if (blockOffsets.at(entry.block) < 0) {
            blockOffsets[entry.block] = position;
            record.block = m_blocks.at(entry.block);
            position += record.size;
        }
        record.offset = quint32(blockOffsets.at(entry.block));
        records.append(record);
    }
    // m_count stays -1 until declareCount is called, so by default the count written is the true
    // number of records.
    return UArchiveWriter::serialize(m_count < 0 ? quint32(records.size()) : quint32(m_count), records);
}

QByteArray HostilePackage::zeroBlock(quint32 declared, qint64 zeros)
{
    z_stream stream {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // The same mebibyte of zeros is fed over and over, so a total far larger than that never has
    // to be held in memory.
    const QByteArray input(1 << 20, '\0');
    QByteArray block(4, Qt::Uninitialized);
    // The first four bytes hold the declared length, big-endian like qCompress's prefix, and the
    // raw zlib stream follows them.
    qToBigEndian(declared, block.data());
    char output[1 << 16];
    int flush = Z_NO_FLUSH;
    do {
        const qint64 take = qMin<qint64>(zeros, input.size());
        zeros -= take;
        // Z_FINISH goes with the last chunk. When zeros is 0 from the start, the first pass
        // finishes at once and gives a stream with no data.
        flush = zeros == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(take);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output);
            stream.avail_out = sizeof(output);
            deflate(&stream, flush);
            block.append(output, qsizetype(sizeof(output) - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return block;
}

QByteArray HostilePackage::lyingBlock(quint32 declared, const QByteArray& content)
{
    QByteArray block = qCompress(content, -1);
    // This overwrites qCompress's own length prefix with the declared length and leaves the
    // compressed data unchanged.
    qToBigEndian(declared, block.data());
    return block;
}

} // namespace sra::test
