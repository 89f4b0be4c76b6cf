// Feeds arbitrary bytes to the package reader: the member table is read and
// checked, and every member it accepts is extracted into a scratch folder.
// Nothing may crash, hang, allocate without bound, write outside the folder
// or write more than the total limit.

#include "UArchiveHeader.h"
#include "UArchiveHeaderRecord.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
// Small limits keep each run quick; the checks are the same.
constexpr qint64 memberLimit = 1 << 20;
constexpr qint64 totalLimit = 4 << 20;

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
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir scratch;
    static const QString folder = scratch.path() + QStringLiteral("/Archive");

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer package(&bytes);
    package.open(QIODevice::ReadOnly);
    UArchiveHeader header;
    header.setInflateLimits(memberLimit, totalLimit);
    if (!header.readHeader(package, package.size()))
        return 0;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    header.extractInto(package, folder);
    for (const UArchiveHeaderRecord& record : header.records())
        if (record.isExtractable() && !record.localPath().startsWith(folder + QLatin1Char('/')))
            abort();
    if (QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        != QStringList { QStringLiteral("Archive") })
        abort();
    if (bytesBelow(folder) > totalLimit)
        abort();
    return 0;
}
