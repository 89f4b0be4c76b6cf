/*
 * Reads the process's read and write byte counts from /proc/self/io, finding each field by its
 * name.
 */
#include "ProcessIo.h"

#include <QByteArray>
#include <QFile>

namespace sra::test {

namespace {
qint64 counter(const QByteArray& name)
{
    QFile io(QStringLiteral("/proc/self/io"));
    // Returns -1 when the file cannot be opened.
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().toLongLong();
    return -1;
}
} // namespace

qint64 ProcessIo::bytesRead()
{
    return counter("rchar");
}

qint64 ProcessIo::bytesWritten()
{
    return counter("wchar");
}

} // namespace sra::test
