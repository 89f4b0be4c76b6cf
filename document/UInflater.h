#ifndef UINFLATER_H
#define UINFLATER_H

#include <QByteArray>
#include <QtGlobal>

#include <zlib.h>

class QIODevice;

// Inflates the zlib streams of package members into their files, a chunk at
// a time, so that memory stays small whatever a member claims. One inflater
// serves every member of a package: its buffers and its zlib state are made
// once.
class UInflater
{
public:
    enum Result {
        Done,        // exactly the expected bytes, then the end of the stream
        Corrupt,     // not a zlib stream, or cut off before its end
        TooLong,     // the stream goes on past the expected length
        TooShort,    // the stream ends before the expected length
        WriteFailed
    };

    UInflater();
    ~UInflater();
    UInflater(const UInflater&) = delete;
    UInflater& operator=(const UInflater&) = delete;

    // Inflates the stream in the next `available` bytes of `in` into `out`,
    // never writing more than `expected` bytes and never inflating more than
    // one byte past them. `produced` receives every byte inflated, written or
    // not.
    Result inflate(QIODevice& in, qint64 available, QIODevice& out, qint64 expected, qint64& produced);

private:
    bool refill(QIODevice& in, qint64& available);

    z_stream m_stream {};
    bool m_ready = false;
    QByteArray m_input;
    QByteArray m_output;
};

#endif // UINFLATER_H
