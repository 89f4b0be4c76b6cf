#ifndef UARCHIVEHEADERRECORD_H
#define UARCHIVEHEADERRECORD_H

#include <QString>
#include <QStringView>
#include <QtGlobal>

class QIODevice;
class UArchiveExtractor;
class UArchiveHeader;

// One member of a control-panel package: its name as stored, where its
// compressed data block lies in the package, and what became of it when it
// was extracted. Held by value in the member table, which may have tens of
// thousands of them.
class UArchiveHeaderRecord
{
public:
    enum Outcome {
        NotExtracted, // not yet, or the folder could not take it
        Extracted,    // its file holds exactly the member's bytes
        Refused,      // its name leads outside the folder; no file
        Emptied       // its data is damaged or too large; the file is empty
    };

    // The inflated length that heads every data block.
    static constexpr qint64 lengthFieldSize = 4;

    UArchiveHeaderRecord(UArchiveHeader* pHeader, const QString& name,
                         quint32 nameLength, quint32 offset, quint32 size);

    const QString& name() const { return m_name; }
    quint32 nameLength() const { return m_nameLength; }
    quint32 offset() const { return m_offset; }
    quint32 size() const { return m_size; }
    UArchiveHeader* header() const { return m_pHeader; }

    // The path below the extraction folder; empty when the name is refused.
    QStringView relativePath() const;
    // The extracted file; empty when the name is refused.
    QString localPath() const;
    bool isExtractable() const { return m_extractable; }
    // The part of the name after its last "/".
    QString fileName() const;
    Outcome outcome() const { return m_outcome; }

    // The name as a path below the extraction folder, "\" read as "/";
    // empty when the name is refused (no leading "/", "../", an absolute
    // name or drive letter, a ":" anywhere, an empty name, a name the folder
    // keeps for itself, more than 1024 characters or 32 levels of folders).
    static QString relativePath(const QString& name);
    // Why the name is refused, plainly; empty when it is not.
    static QString refusalText(const QString& name);

    // The length the member's data block declares for its inflated bytes;
    // -1 when the block is too short to declare one or cannot be read. The
    // package is left past the length, where the compressed stream starts.
    qint64 declaredLength(QIODevice& package) const;

    // Writes the member's inflated bytes to its file below the folder the
    // extractor writes to.
    void extract(QIODevice& package, UArchiveExtractor& extractor);

private:
    enum class NameFault { None, Outside, Colon, TooLong, TooDeep };
    // What is wrong with the name; the path it makes when nothing is.
    static NameFault nameFault(const QString& name, QString& cleaned);

    QString m_name;
    // Kept only when it is not the name without its leading "/".
    QString m_cleanedPath;
    quint32 m_offset = 0;
    quint32 m_size = 0;
    quint32 m_nameLength = 0;
    Outcome m_outcome = NotExtracted;
    bool m_extractable = false;
    UArchiveHeader* m_pHeader = nullptr;
};

#endif // UARCHIVEHEADERRECORD_H
