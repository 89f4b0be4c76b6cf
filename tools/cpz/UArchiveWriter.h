#ifndef UARCHIVEWRITER_H
#define UARCHIVEWRITER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Builds control-panel packages: the member table, then each member
// compressed as qCompress writes it. The program itself only reads packages;
// this serves the command-line tool and the tests.
class UArchiveWriter
{
public:
    // One record of the member table and the data block it points to. The
    // header fields are what gets written, so a test can make them lie.
    struct Record
    {
        QString name;
        quint32 nameLength = 0;
        quint32 offset = 0;
        quint32 size = 0;
        QByteArray block;
    };

    // A member with its file's bytes, compressed on writing.
    void addMember(const QString& name, const QByteArray& content);
    // A member whose data block is taken as it is.
    void addBlock(const QString& name, const QByteArray& block);
    // Every file below the folder, named "/" + its path relative to it;
    // false (with the reason) when a file cannot be read.
    bool addFolder(const QString& folder, QString* pError = nullptr);

    // The records with their true lengths, offsets and sizes.
    QList<Record> layout() const;
    // Magic word, count, records, then the blocks back to back in record
    // order (where a true layout places them).
    static QByteArray serialize(quint32 count, const QList<Record>& records);
    QByteArray toByteArray() const;
    bool write(const QString& path, QString* pError = nullptr) const;

private:
    QList<Record> m_records;
};

#endif // UARCHIVEWRITER_H
