#include "ProcessUsage.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QByteArray readProcFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
} // namespace

qint64 ProcessUsage::residentBytes()
{
    const QList<QByteArray> fields = readProcFile("/proc/self/statm").split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

double ProcessUsage::cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1.0e6;
}

int ProcessUsage::threadCount()
{
    // The command name in parentheses may hold spaces: count from after it.
    const QByteArray stat = readProcFile("/proc/self/stat");
    const int end = stat.lastIndexOf(')');
    if (end < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
    // Field 20 of the whole line, the 18th after the name.
    return fields.size() > 17 ? fields.at(17).toInt() : 0;
}

void ProcessUsage::releaseFreedMemory()
{
    malloc_trim(0);
}
