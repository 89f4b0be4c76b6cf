#ifndef PROCESSIO_H
#define PROCESSIO_H

#include <QtGlobal>

namespace sra::test {

// The bytes the process has handed to read and write calls so far, files
// and sockets alike; -1 where the system does not tell. A test reads them
// before and after a step to show that the step read or wrote no more than
// it should.
class ProcessIo
{
public:
    static qint64 bytesRead();
    static qint64 bytesWritten();
};

} // namespace sra::test

#endif // PROCESSIO_H
