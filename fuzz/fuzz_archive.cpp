// Feeds arbitrary bytes to the package reader: the member table is read and
// checked, and every member it accepts is extracted into a scratch folder.
// Nothing may crash, hang, allocate without bound, write more than the total
// limit, or make or write anything outside the scratch folder: the run's own
// folder holds the scratch folder and an empty working folder, the current
// one, where a name read as anything but a path below the scratch folder
// would land.

#include "UArchiveHeader.h"
#include "UArchiveHeaderRecord.h"
#include "UPlainPath.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Small limits keep each run quick; the checks are the same.
constexpr qint64 memberLimit = 1 << 20;
constexpr qint64 totalLimit = 4 << 20;
constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The reader's warnings about each hostile member would drown the fuzzer's
// own lines and slow every run.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

qint64 bytesBelow(const QString& folder)
{
    qint64 total = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        total += QFileInfo(files.next()).size();
    return total;
}

// The run's folder: the scratch folder, and the empty working folder.
struct RunFolder
{
    QTemporaryDir root;
    QString scratch = root.path() + QStringLiteral("/scratch");
    QString work = root.path() + QStringLiteral("/work");
    QString archive = scratch + QStringLiteral("/Archive");
};

RunFolder& runFolder()
{
    static RunFolder folder;
    return folder;
}

// libFuzzer reads its corpus folders and writes what it finds after this
// runs, from the working folder this makes the run's own: the folders named
// on the command line, and the findings, stay where they were started from.
void keepPathsOfStart(int* argc, char*** argv)
{
    static std::vector<QByteArray> arguments;
    static std::vector<char*> pointers;
    bool prefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        QByteArray argument = (*argv)[i];
        if (i > 0 && !argument.startsWith('-'))
            argument = QFile::encodeName(UPlainPath::absolute(QFile::decodeName(argument)));
        prefixGiven = prefixGiven || argument.startsWith("-artifact_prefix=");
        arguments.push_back(argument);
    }
    if (!prefixGiven)
        arguments.push_back("-artifact_prefix=" + QFile::encodeName(QDir::currentPath()) + '/');
    for (QByteArray& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = int(arguments.size());
    *argv = pointers.data();
}

void failWhenNot(const QStringList& entries, const QString& folder, const QStringList& expected)
{
    if (entries == expected)
        return;
    fprintf(stderr, "%s holds %s, not only %s\n", qPrintable(folder),
            qPrintable(entries.join(QLatin1Char(' '))), qPrintable(expected.join(QLatin1Char(' '))));
    abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(dropMessage);
    keepPathsOfStart(argc, argv);
    RunFolder& folder = runFolder();
    if (!folder.root.isValid() || !QDir().mkdir(folder.scratch) || !QDir().mkdir(folder.work)
        || !QDir::setCurrent(folder.work))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RunFolder& folder = runFolder();

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer package(&bytes);
    package.open(QIODevice::ReadOnly);
    UArchiveHeader header;
    header.setInflateLimits(memberLimit, totalLimit);
    if (!header.readHeader(package, package.size()))
        return 0;
    QDir(folder.archive).removeRecursively();
    QDir().mkpath(folder.archive);
    header.extractInto(package, folder.archive);
    for (const UArchiveHeaderRecord& record : header.records())
        if (record.isExtractable() && !record.localPath().startsWith(folder.archive + QLatin1Char('/')))
            abort();
    failWhenNot(QDir(folder.work).entryList(everyEntry), folder.work, {});
    failWhenNot(QDir(folder.scratch).entryList(everyEntry), folder.scratch, { QStringLiteral("Archive") });
    failWhenNot(QDir(folder.root.path()).entryList(everyEntry), folder.root.path(),
                { QStringLiteral("scratch"), QStringLiteral("work") });
    if (bytesBelow(folder.archive) > totalLimit)
        abort();
    return 0;
}
