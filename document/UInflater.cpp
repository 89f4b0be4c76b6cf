/*
 * Inflates one zlib stream from a device into another in 64 KiB chunks. Each inflate call resets
 * the shared zlib state and refills input from at most `available` bytes. Output is limited to the
 * remaining expected length plus one byte, and the outcome is classified by where the stream ends
 * relative to the declared length.
 */
#include "UInflater.h"

#include <QIODevice>

namespace {
constexpr qint64 chunkSize = 64 * 1024;
}

UInflater::UInflater()
    : m_input(chunkSize, Qt::Uninitialized)
    , m_output(chunkSize, Qt::Uninitialized)
{
    // If initialisation fails, every inflate call returns Corrupt.
    m_ready = inflateInit(&m_stream) == Z_OK;
}

UInflater::~UInflater()
{
    if (m_ready)
        inflateEnd(&m_stream);
}

bool UInflater::refill(QIODevice& in, qint64& available)
{
    // No block bytes left, or a failed read, means the stream was cut off, which the caller sees
    // as Corrupt.
    if (available <= 0)
        return false;
    const qint64 count = in.read(m_input.data(), qMin(available, chunkSize));
    if (count <= 0)
        return false;
    available -= count;
    m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
    m_stream.avail_in = uInt(count);
    return true;
}

UInflater::Result UInflater::inflate(QIODevice& in, qint64 available, QIODevice& out, qint64 expected,
                                     qint64& produced)
{
    produced = 0;
    if (!m_ready || inflateReset(&m_stream) != Z_OK)
        return Corrupt;
    // Leftover input from the previous member is dropped, so the first read comes from this
    // member's block.
    m_stream.avail_in = 0;
    for (;;) {
        if (m_stream.avail_in == 0 && !refill(in, available))
            return Corrupt;
        // Room for one byte past the expected length tells a longer stream
        // without inflating it.
        const qint64 room = qMin(chunkSize, expected + 1 - produced);
        m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data());
        // With expected 10 and nothing produced yet, room is 11.
        m_stream.avail_out = uInt(room);
        const int status = ::inflate(&m_stream, Z_NO_FLUSH);
        // A stream stuck with input and room left would never end.
        if (status != Z_OK && status != Z_STREAM_END && !(status == Z_BUF_ERROR && m_stream.avail_in == 0))
            return Corrupt;
        const qint64 got = room - m_stream.avail_out;
        // If 11 bytes come out with expected 10, 10 are written, produced becomes 11, and the
        // result is TooLong.
        const qint64 kept = qMin(got, expected - produced);
        produced += got;
        if (kept > 0 && out.write(m_output.constData(), kept) != kept)
            return WriteFailed;
        if (produced > expected)
            return TooLong;
        if (status == Z_STREAM_END)
            return produced == expected ? Done : TooShort;
    }
}
