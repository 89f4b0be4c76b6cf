#ifndef PRECEIVEDFILECHECK_H
#define PRECEIVEDFILECHECK_H

#include <QString>

// Tells whether a file that came over the network arrived whole. The
// transfer has no length of its own and a sender that is cut off closes its
// connection just as one that has finished, so the file is asked instead: a
// package must hold every member its table names, a panel file must be XML
// that runs to its end (one larger than any real panel is not read: opening
// it refuses it for its size).
class PReceivedFileCheck
{
public:
    // False with the reason when the file is cut short or cannot be read.
    static bool isComplete(const QString& path, QString* pReason = nullptr);
};

#endif // PRECEIVEDFILECHECK_H
