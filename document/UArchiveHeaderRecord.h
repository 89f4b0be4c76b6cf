#ifndef UARCHIVEHEADERRECORD_H
#define UARCHIVEHEADERRECORD_H

#include <QString>
#include <QtGlobal>

class QIODevice;
class UArchiveHeader;

// One member of a control-panel package: its name as stored, where its
// compressed data block lies in the package, and the file it is extracted to.
class UArchiveHeaderRecord
{
public:
    UArchiveHeaderRecord(UArchiveHeader* pHeader, const QString& name,
                         quint32 nameLength, quint32 offset, quint32 size);
    virtual ~UArchiveHeaderRecord();

    const QString& name() const { return m_name; }
    quint32 nameLength() const { return m_nameLength; }
    quint32 offset() const { return m_offset; }
    quint32 size() const { return m_size; }
    UArchiveHeader* header() const { return m_pHeader; }

    // The extracted file; empty when the name was refused.
    const QString& localPath() const { return m_localPath; }
    bool isExtractable() const { return !m_localPath.isEmpty(); }
    // The part of the name after its last "/".
    QString fileName() const;

    // Gives the record its file under the extraction folder; a name that
    // would lead outside that folder gets none and is never written.
    void setExtractionFolder(const QString& folder);

    // The name as a path below the extraction folder, "\" read as "/";
    // empty when the name is refused (no leading "/", "../", an absolute
    // name or drive letter, an empty name).
    static QString relativePath(const QString& name);

    // Writes the member's inflated bytes to its file. A block that does not
    // inflate, or inflates past the limits, leaves an empty file.
    void extract(QIODevice& package) const;

private:
    bool prepareTarget() const;

    QString m_localPath;
    QString m_name;
    quint32 m_offset = 0;
    quint32 m_size = 0;
    quint32 m_nameLength = 0;
    UArchiveHeader* m_pHeader = nullptr;
};

#endif // UARCHIVEHEADERRECORD_H
