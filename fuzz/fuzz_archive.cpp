// Feeds arbitrary bytes to the package reader: the member table is read and
// checked, and every member it accepts is extracted into a scratch folder.
// Nothing may crash, hang, allocate without bound or write outside the
// folder.

#include "UArchiveHeader.h"
#include "UArchiveHeaderRecord.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir scratch;
    static const QString folder = scratch.path() + QStringLiteral("/Archive");

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer package(&bytes);
    package.open(QIODevice::ReadOnly);
    UArchiveHeader header;
    // Small limits keep each run quick; the checks are the same.
    header.setInflateLimits(1 << 20, 4 << 20);
    if (!header.readHeader(package, package.size()))
        return 0;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    header.extractInto(package, folder);
    for (const UArchiveHeaderRecord* pRecord : header.records())
        if (pRecord->isExtractable() && !pRecord->localPath().startsWith(folder + QLatin1Char('/')))
            abort();
    return 0;
}
