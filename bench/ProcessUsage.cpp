#include "ProcessUsage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
// The fields of a stat line after the command name, which is in
// parentheses and may hold spaces.
QList<QByteArray> statFields(const QString& path)
{
    const QByteArray stat = readProcFile(path);
    const int end = stat.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>() : stat.mid(end + 2).split(' ');
}

// The index in statFields of the stat line's field (counted from 1).
int statField(int field)
{
    return field - 3;
}
} // namespace

qint64 ProcessUsage::residentBytes()
{
    const QList<QByteArray> fields = readProcFile(QStringLiteral("/proc/self/statm")).split(' ');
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
    // Field 20 of the whole line.
    return statFields(QStringLiteral("/proc/self/stat")).value(statField(20)).toInt();
}

double ProcessUsage::threadCpuSeconds(int threadId)
{
    const QList<QByteArray> fields = statFields(QStringLiteral("/proc/self/task/%1/stat").arg(threadId));
    // User and system time, fields 14 and 15, in clock ticks.
    const double ticks = fields.value(statField(14)).toDouble() + fields.value(statField(15)).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

QHash<QString, double> ProcessUsage::cpuSecondsByThreadName()
{
    QHash<QString, double> byName;
    const QStringList threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        const QString name = QString::fromUtf8(readProcFile(QStringLiteral("/proc/self/task/%1/comm").arg(thread)))
                                 .trimmed();
        byName[name] += threadCpuSeconds(thread.toInt());
    }
    return byName;
}

void ProcessUsage::releaseFreedMemory()
{
    malloc_trim(0);
}
