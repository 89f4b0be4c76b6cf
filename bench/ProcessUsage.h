#ifndef PROCESSUSAGE_H
#define PROCESSUSAGE_H

#include <QHash>
#include <QString>

// What this process uses now, read from the kernel: resident memory, the
// CPU time of all its threads and its thread count. Linux only.
namespace ProcessUsage {
// Resident set size in bytes (/proc/self/statm).
qint64 residentBytes();
// User plus system CPU time of every thread, in seconds (getrusage).
double cpuSeconds();
// Threads of the process (/proc/self/stat).
int threadCount();
// CPU seconds of one thread of this process, by its kernel id.
double threadCpuSeconds(int threadId);
// CPU seconds of the threads of this process, summed by thread name.
QHash<QString, double> cpuSecondsByThreadName();
// Hands freed heap back to the system, so that the next resident size
// counts what is in use rather than what the allocator keeps.
void releaseFreedMemory();
} // namespace ProcessUsage

#endif // PROCESSUSAGE_H
