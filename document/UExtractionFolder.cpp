/*
 * Places the folder packages are extracted to. prepare chooses the configured "Archive" folder, or
 * the one in Documents, removes crash leftovers beside it, and creates a marked staging sibling
 * with a random suffix. The caller fills stagingPath and then calls commit. commit renames the
 * current folder aside, renames staging into its place and deletes the old one. The marker file
 * decides ownership and is checked again in commit. Only marked folders that are not links are
 * renamed or removed by the leftover sweep and commit. Without a commit, the destructor deletes
 * the staging folder.
 */
#include "UExtractionFolder.h"

#include "SraLog.h"
#include "UPlainPath.h"
#include "coreString.h"
#include "version.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Siblings are named like "Archive.new-<random>" and "Archive.old-<random>"; removeLeftovers
// matches both patterns.
const char stagingKind[] = ".new-";
const char replacedKind[] = ".old-";
// A staging folder younger than this may still be filled by another
// running instance; older ones were left by a crash.
constexpr qint64 leftoverAgeSeconds = 3600;

QString archiveSetting()
{
    // The application name includes the file version, so the setting is read separately for each
    // version.
    const QSettings settings(QStringLiteral("Tarvik"),
                             QStringLiteral("Sonmara Remote admin " VER_FILEVERSION_STR));
    return settings.value(QStringLiteral("Path/Archive")).toString();
}

bool writeMarker(const QString& folder)
{
    QFile marker(folder + QLatin1Char('/') + UExtractionFolder::markerName());
    // NewOnly makes the open fail when the name already exists, so nothing already there is
    // written through. A write of zero bytes counts as failure.
    return marker.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        && marker.write("Packages opened by Sonmara Remote admin are extracted here.\n"
                        "The folder is replaced whenever another package is opened.\n") > 0;
}
} // namespace

UExtractionFolder::UExtractionFolder() = default;

UExtractionFolder::~UExtractionFolder()
{
    // Once committed, the staging folder has become the target and must stay.
    if (!m_committed && !m_staging.isEmpty())
        QDir(m_staging).removeRecursively();
}

QString UExtractionFolder::markerName()
{
    return QStringLiteral(".sra-extraction");
}

QString UExtractionFolder::packageFolderName()
{
    return QStringLiteral(".sra-package");
}

bool UExtractionFolder::isReserved(const QString& relativePath)
{
    // Only the first level is compared: ".sra-package/x" is reserved, "dir/.sra-extraction" is
    // not.
    const QString first = relativePath.section(QLatin1Char('/'), 0, 0);
    return first == markerName() || first == packageFolderName();
}

QString UExtractionFolder::archiveDirName()
{
    QString folder = archiveSetting();
    // With no setting and no data location, the result is empty, and prepare goes straight to
    // Documents.
    if (folder.isEmpty()) {
        const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        return own.isEmpty() ? QString() : own + QStringLiteral("/Archive");
    }
    // "D:\Data" becomes "D:/Data/Archive" before it is made absolute.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return UPlainPath::absolute(folder + QStringLiteral("Archive"));
}

bool UExtractionFolder::prepare()
{
    m_errorText.clear();
    const QString chosen = archiveDirName();
    if (!chosen.isEmpty()) {
        // The program's own data folder may not exist yet; a folder the user
        // chose is not made for them.
        if (archiveSetting().isEmpty())
            QDir().mkpath(QFileInfo(chosen).absolutePath());
        const Problem problem = tryPlace(chosen);
        if (problem == NoProblem)
            return true;
        // The first failure is only logged; errorText describes the fallback's failure.
        qCWarning(lcDocument).noquote() << "Package not extracted to" << chosen << ":" << problemText(problem)
                                        << "- trying the Documents folder";
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fallback = QDir::cleanPath(documents + QStringLiteral("/Archive"));
    const Problem problem = tryPlace(fallback);
    if (problem == NoProblem)
        return true;
    report(problem, fallback);
    return false;
}

UExtractionFolder::Problem UExtractionFolder::tryPlace(const QString& target)
{
    const QString parent = QFileInfo(target).absolutePath();
    // tryPlace never creates the parent, so a missing one ends this place.
    if (!QFileInfo(parent).isDir())
        return NoParent;
    // A real folder without the marker gives NotOurs. A file or link gives NotCreated. A marked
    // folder, or a free name, goes on.
    if (isTaken(target) && !isOurs(target))
        return QFileInfo(target).isDir() && !QFileInfo(target).isSymLink() ? NotOurs : NotCreated;
    removeLeftovers(target);
    const QString staging = freeSibling(target, QLatin1String(stagingKind));
    // mkdir fails if the name was taken since freeSibling checked it, so another instance's folder
    // is never reused.
    if (staging.isEmpty() || !QDir().mkdir(staging))
        return NotCreated;
    // Without the marker, commit and removeLeftovers would not treat the folder as ours, so it is
    // removed at once.
    if (!writeMarker(staging)) {
        QDir(staging).removeRecursively();
        return NotEntered;
    }
    // Set only on success, so a failed first place leaves no half-filled state before the fallback
    // is tried.
    m_target = target;
    m_staging = staging;
    return NoProblem;
}

QString UExtractionFolder::problemText(Problem problem)
{
    switch (problem) {
    case NoParent:
        return IDS_ARCHIVE_NO_PARENT;
    case NotOurs:
        return IDS_ARCHIVE_REMOVE_FAILED;
    case NotCreated:
        return IDS_ARCHIVE_CREATE_FAILED;
    case NotEntered:
        return IDS_ARCHIVE_ENTER_FAILED;
    case NoProblem:
        break;
    }
    return QString();
}

void UExtractionFolder::report(Problem problem, const QString& target)
{
    const QString text = problemText(problem) + QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    qCWarning(lcDocument).noquote() << text;
    // Privileges do not help with a folder of the user's: it is kept.
    m_errorText = text + QStringLiteral("\n\n") + (problem == NotOurs ? IDS_ARCHIVE_NOT_OURS : IDS_ARCHIVE_ADMIN_HINT);
}

bool UExtractionFolder::isOurs(const QString& folder)
{
    const QFileInfo info(folder);
    const QFileInfo marker(folder + QLatin1Char('/') + markerName());
    // A link to a marked folder, or a marker that is a link, does not count.
    return info.isDir() && !info.isSymLink() && marker.isFile() && !marker.isSymLink();
}

// A dangling link does not exist but still takes the name.
bool UExtractionFolder::isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString UExtractionFolder::freeSibling(const QString& target, const QString& kind)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The mask keeps 48 random bits, written in base 36; the value 35 writes "z". After 16
        // taken names the result is empty.
        const QString candidate =
            target + kind + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 36);
        if (!isTaken(candidate))
            return candidate;
    }
    return QString();
}

void UExtractionFolder::removeLeftovers(const QString& target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    const QDir parent = info.absoluteDir();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The patterns look like "Archive.new-*". Hidden lists names starting with "."; links are
    // skipped.
    const QStringList leftovers =
        parent.entryList({ name + QLatin1String(stagingKind) + QLatin1Char('*'),
                           name + QLatin1String(replacedKind) + QLatin1Char('*') },
                         QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& leftover : leftovers) {
        const QString path = parent.filePath(leftover);
        // A marked leftover 3601 seconds old is removed; one 3600 seconds old is kept for a
        // possibly running instance.
        if (isOurs(path) && QFileInfo(path).lastModified().secsTo(now) > leftoverAgeSeconds) {
            qCDebug(lcDocument).noquote() << "Removing the leftover extraction folder" << path;
            QDir(path).removeRecursively();
        }
    }
}

bool UExtractionFolder::holds(const QString& path) const
{
    // Canonical paths resolve links and are empty for missing files. A missing target therefore
    // holds nothing. The added "/" keeps "/x/Archive2/f" from matching "/x/Archive".
    const QString folder = QFileInfo(m_target).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

bool UExtractionFolder::commit()
{
    QString replaced;
    // When nothing holds the target name, the staging folder is simply renamed into place.
    if (isTaken(m_target)) {
        // Checked again: the folder may have changed hands since prepare.
        if (!isOurs(m_target)) {
            report(NotOurs, m_target);
            return false;
        }
        // The old folder is moved aside rather than deleted, so it can be put back if the next
        // rename fails.
        replaced = freeSibling(m_target, QLatin1String(replacedKind));
        if (replaced.isEmpty() || !QDir().rename(m_target, replaced)) {
            report(NotOurs, m_target);
            return false;
        }
    }
    if (!QDir().rename(m_staging, m_target)) {
        if (!replaced.isEmpty())
            QDir().rename(replaced, m_target);
        report(NotCreated, m_target);
        return false;
    }
    // Marked first, so the destructor leaves the new folder alone. If removing the old one fails,
    // it remains a marked ".old-" sibling that a later prepare removes once it is an hour old.
    m_committed = true;
    if (!replaced.isEmpty())
        QDir(replaced).removeRecursively();
    return true;
}
