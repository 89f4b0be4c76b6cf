#include "UArchive.h"

#include "SraLog.h"
#include "UArchiveHeaderRecord.h"
#include "UDocumentLimit.h"
#include "UExtractionFolder.h"
#include "coreString.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace {
// The members the program cannot do without: the panel and the design, as
// the application model finds them.
const char* const keyMemberTexts[] = { ".cpf", ".mvt" };
// The first word of every package the designer writes.
constexpr quint32 packageWord = 16;
// The first word of a ZIP archive ("PK" and a record type): a folder zipped
// by any common tool and named ".cpz".
constexpr quint32 zipWords[] = { 0x04034B50, 0x06054B50, 0x08074B50 };
// The user is told at most this many names of each kind.
constexpr qsizetype listedMembers = 20;

// A name longer than this is shown by its start and its end, so that one
// hostile name cannot fill the box.
constexpr qsizetype shownNameLength = 80;

QString shownName(const QString& name)
{
    if (name.size() <= shownNameLength)
        return name;
    const qsizetype head = shownNameLength / 2;
    return name.left(head) + QChar(0x2026) + name.right(shownNameLength - head - 1);
}

// A refused member with what is wrong with it. A name the folder would
// take was refused by the disk.
QString withRefusal(const QString& name)
{
    const QString refusal = UArchiveHeaderRecord::refusalText(name);
    return shownName(name) + QStringLiteral(": ") + (refusal.isEmpty() ? IDS_ARCHIVE_MEMBER_UNWRITTEN : refusal);
}

QString memberList(const QString& heading, const QStringList& names,
                   const std::function<QString(const QString&)>& describe = {})
{
    if (names.isEmpty())
        return QString();
    QStringList listed = names.mid(0, listedMembers);
    if (describe)
        std::transform(listed.begin(), listed.end(), listed.begin(), describe);
    QString text = heading + QLatin1Char('\n') + listed.join(QLatin1Char('\n'));
    if (names.size() > listedMembers)
        text += QLatin1Char('\n') + IDS_ARCHIVE_MORE_MEMBERS.arg(names.size() - listedMembers);
    return text;
}
} // namespace

// A package read and extracted beside the open one, not yet in its place.
struct UArchive::Staged
{
    UExtractionFolder folder;
    std::unique_ptr<UArchiveHeader> header;
    QString sourcePath;
    QString openedPath;
};

UArchive::UArchive()
    : m_pHeader(std::make_unique<UArchiveHeader>())
{
}

UArchive::~UArchive() = default;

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
    return stage(path) && commitStaged();
}

bool UArchive::stage(const QString& path)
{
    discardStaged();
    m_warningString.clear();
    if (!isArchive(path))
        return fail(NotAPackage, QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(CannotOpen, IDS_ARCHIVE_CANNOT_OPEN + path);
    auto incoming = std::make_unique<UArchiveHeader>();
    incoming->setInflateLimits(m_pHeader->memberLimit(), m_pHeader->totalLimit());
    QString text;
    QString reason;
    if (const Error error = readMemberTable(file, path, *incoming, &text, &reason); error != NoError) {
        qCWarning(lcDocument).noquote() << (error == Damaged ? "Damaged package" : "Not a package") << path << ":"
                                        << reason;
        return fail(error, text);
    }

    auto pStaged = std::make_unique<Staged>();
    UExtractionFolder& folder = pStaged->folder;
    if (!folder.prepare())
        return fail(NoExtractionFolder, folder.errorText());
    // The panel and the design are found as they will be once extracted.
    incoming->setExtractionFolder(folder.targetPath());
    qint64 declared = 0;
    if (const UArchiveHeaderRecord* pLarge = oversizedKeyMember(file, *incoming, declared)) {
        qCWarning(lcDocument).noquote() << "Package" << path << "not opened: its member" << pLarge->name()
                                        << "would inflate to" << declared << "bytes, more than"
                                        << UDocumentLimit::maxBytes;
        return fail(TooLarge, IDS_ARCHIVE_TOO_LARGE + path + QLatin1Char('\n')
                                  + IDS_ARCHIVE_LARGE_MEMBER.arg(pLarge->name()) + QLatin1Char(' ')
                                  + UDocumentLimit::tooLargeText(declared));
    }
    incoming->extractInto(file, folder.stagingPath());
    incoming->setExtractionFolder(folder.targetPath());
    if (const UArchiveHeaderRecord* pDamaged = damagedKeyMember(*incoming)) {
        qCWarning(lcDocument).noquote() << "Damaged package" << path << ": its member" << pDamaged->name()
                                        << "could not be extracted";
        return fail(Damaged, IDS_ARCHIVE_DAMAGED + path + QLatin1Char('\n')
                                 + IDS_ARCHIVE_DAMAGED_MEMBER.arg(pDamaged->name()));
    }
    // The folder the package lies in is about to go: a copy goes with the
    // new one.
    pStaged->openedPath = path;
    if (folder.holds(path)) {
        const QString copy = UExtractionFolder::packageFolderName() + QLatin1Char('/') + QFileInfo(path).fileName();
        if (!QDir(folder.stagingPath()).mkdir(UExtractionFolder::packageFolderName())
            || !QFile::copy(path, folder.stagingPath() + QLatin1Char('/') + copy))
            return fail(CannotOpen, IDS_ARCHIVE_CANNOT_OPEN + path);
        pStaged->openedPath = folder.targetPath() + QLatin1Char('/') + copy;
    }
    pStaged->sourcePath = path;
    pStaged->header = std::move(incoming);
    m_pStaged = std::move(pStaged);
    m_error = NoError;
    m_errorString.clear();
    return true;
}

bool UArchive::isStaged(const QString& path) const
{
    return m_pStaged && m_pStaged->sourcePath == path;
}

bool UArchive::commitStaged()
{
    if (!m_pStaged)
        return fail(CannotOpen, QString());
    const std::unique_ptr<Staged> pStaged = std::move(m_pStaged);
    if (!pStaged->folder.commit())
        return fail(NoExtractionFolder, pStaged->folder.errorText());
    m_pHeader = std::move(pStaged->header);
    m_path = pStaged->openedPath;
    m_warningString = warningFor(*m_pHeader);
    m_error = NoError;
    m_errorString.clear();
    return true;
}

bool UArchive::stagedHolds(const QString& text) const
{
    return m_pStaged && m_pStaged->header->findContaining(text);
}

QString UArchive::stagedFileContaining(const QString& text) const
{
    const UArchiveHeaderRecord* pRecord = m_pStaged ? m_pStaged->header->findContaining(text) : nullptr;
    if (!pRecord || pRecord->localPath().isEmpty())
        return QString();
    return m_pStaged->folder.stagingPath() + QLatin1Char('/') + pRecord->relativePath().toString();
}

void UArchive::discardStaged()
{
    m_pStaged.reset();
}

UArchive::Error UArchive::readMemberTable(QIODevice& file, const QString& path, UArchiveHeader& header,
                                          QString* pText, QString* pReason)
{
    const quint32 word = firstWord(file);
    const auto refuse = [&](Error error, const QString& text, const QString& reason) {
        if (pText)
            *pText = text + path;
        if (pReason)
            *pReason = reason;
        return error;
    };
    if (std::find(std::begin(zipWords), std::end(zipWords), word) != std::end(zipWords))
        return refuse(NotRecognised, IDS_ARCHIVE_IS_ZIP, QStringLiteral("it is a ZIP archive"));
    QString reason;
    if (!file.seek(0) || !header.readHeader(file, file.size(), &reason)) {
        // Without the package's first word it was never a package at all.
        return refuse(word == packageWord ? Damaged : NotRecognised,
                      word == packageWord ? IDS_ARCHIVE_DAMAGED : IDS_NOT_A_PANEL_FILE, reason);
    }
    return NoError;
}

quint32 UArchive::firstWord(QIODevice& file)
{
    uchar bytes[4];
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return 0;
    return qFromLittleEndian<quint32>(bytes);
}

void UArchive::forget()
{
    auto pEmpty = std::make_unique<UArchiveHeader>();
    pEmpty->setInflateLimits(m_pHeader->memberLimit(), m_pHeader->totalLimit());
    m_pHeader = std::move(pEmpty);
    m_path.clear();
    m_warningString.clear();
}

const UArchiveHeaderRecord* UArchive::damagedKeyMember(const UArchiveHeader& incoming)
{
    for (const char* text : keyMemberTexts) {
        const UArchiveHeaderRecord* pRecord = incoming.findContaining(QLatin1String(text));
        if (pRecord && pRecord->outcome() != UArchiveHeaderRecord::Extracted)
            return pRecord;
    }
    return nullptr;
}

// The panel and the design are read whole, and more than once, before the
// panel shows: one larger than any real one is refused before anything is
// inflated, by the length its data block declares (it never inflates past).
const UArchiveHeaderRecord* UArchive::oversizedKeyMember(QIODevice& package, const UArchiveHeader& incoming,
                                                         qint64& declared)
{
    for (const char* text : keyMemberTexts) {
        const UArchiveHeaderRecord* pRecord = incoming.findContaining(QLatin1String(text));
        if (pRecord && UDocumentLimit::exceeds(declared = pRecord->declaredLength(package)))
            return pRecord;
    }
    return nullptr;
}

QString UArchive::warningFor(const UArchiveHeader& incoming)
{
    QStringList parts { memberList(IDS_ARCHIVE_MEMBERS_EMPTIED, incoming.names(UArchiveHeaderRecord::Emptied)),
                        memberList(IDS_ARCHIVE_MEMBERS_REFUSED, incoming.names(UArchiveHeaderRecord::Refused), withRefusal) };
    parts.removeAll(QString());
    return parts.join(QStringLiteral("\n\n"));
}

QString UArchive::findFileContaining(const QString& text) const
{
    const UArchiveHeaderRecord* pRecord = m_pHeader->findContaining(text);
    return pRecord ? pRecord->localPath() : QString();
}

bool UArchive::findFile(QString& name) const
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString fileName = name.mid(slash + 1);
    for (const UArchiveHeaderRecord& record : m_pHeader->records()) {
        if (record.isExtractable() && record.name().contains(QLatin1Char('/')) && record.fileName() == fileName) {
            name = QUrl::fromLocalFile(record.localPath()).toString();
            return true;
        }
    }
    return false;
}
