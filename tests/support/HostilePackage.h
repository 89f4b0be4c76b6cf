#ifndef HOSTILEPACKAGE_H
#define HOSTILEPACKAGE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace sra::test {

// Builds packages that lie, for the reader's hostile set: records that share
// one data block, a member count that is not the number of records, names
// the format forbids, blocks whose declared length is not what they inflate
// to. Offsets and sizes are the true ones of the layout.
class HostilePackage
{
public:
    // A member holding the content, compressed as the writer does.
    HostilePackage& add(const QString& name, const QByteArray& content);
    // A member whose data block is taken as it is.
    HostilePackage& addBlock(const QString& name, const QByteArray& block);
    // `copies` members named `pattern`.arg(1 ... copies), every record
    // pointing at the one block.
    HostilePackage& addShared(const QString& pattern, int copies, const QByteArray& block);
    // The count field says this, whatever the number of records.
    HostilePackage& declareCount(quint32 count);

    QByteArray bytes() const;

    // A data block that declares `declared` bytes and holds a zlib stream of
    // `zeros` zero bytes, deflated a chunk at a time.
    static QByteArray zeroBlock(quint32 declared, qint64 zeros);
    // A data block that declares `declared` bytes and holds the content.
    static QByteArray lyingBlock(quint32 declared, const QByteArray& content);

private:
    struct Entry
    {
        QString name;
        int block = 0;
    };
    QList<Entry> m_entries;
    QList<QByteArray> m_blocks;
    qint64 m_count = -1;
};

} // namespace sra::test

#endif // HOSTILEPACKAGE_H
