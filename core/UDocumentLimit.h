#ifndef UDOCUMENTLIMIT_H
#define UDOCUMENTLIMIT_H

#include <QString>
#include <QtGlobal>

// The largest panel or design file the program reads. Both are read whole,
// and more than once, on the way to the screen while the window waits; one
// past the limit is refused before a byte of it is read, or in a package
// before it is inflated. The largest real ones, installations of hundreds
// of devices, hold a few megabytes.
class UDocumentLimit
{
public:
    static constexpr qint64 maxBytes = qint64(16) * 1024 * 1024;

    static bool exceeds(qint64 size) { return size > maxBytes; }
    // Tells the user how large the file is, and how large one may be.
    static QString tooLargeText(qint64 size);
};

#endif // UDOCUMENTLIMIT_H
