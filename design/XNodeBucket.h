#ifndef XNODEBUCKET_H
#define XNODEBUCKET_H

#include <QHash>
#include <QList>
#include <QPointer>

class HNode;

// The nodes that the design reader's index knows by one key below one
// device, in the order the device's children will have once the read is
// done: first the nodes below children the read left alone, in tree order,
// then those below children it added or moved, in the order it did.
//
// Each entry carries the stamp of its top, the device's child it lies in,
// as it was when the entry was made; touching that child again gives it a
// new stamp and the index new entries, so the old one lapses, and so does
// an entry whose node is destroyed. Lapsed entries are stepped over once and
// for all, which keeps the first and the last node constant in time on
// average.
//
// The entries of all buckets of one table lie in one list, linked both
// ways bucket by bucket, so that a bucket costs no memory of its own.
class XNodeBucket
{
public:
    using Stamps = QHash<const HNode*, qint32>;

    struct Entry
    {
        QPointer<HNode> node;
        const HNode* top = nullptr;
        // 0 for a top the read has not touched.
        qint32 stamp = 0;
        // Order among the entries of one stamp.
        qint32 sub = 0;
        qint32 previous = -1;
        qint32 next = -1;
    };
    using Entries = QList<Entry>;

    // Entries of untouched tops come before all others.
    void append(Entries& entries, const Entry& entry);

    // The current entries, or null when there is none; the pointers last
    // until the next append.
    const Entry* first(const Entries& entries, const Stamps& stamps);
    const Entry* last(const Entries& entries, const Stamps& stamps);
    QList<HNode*> all(const Entries& entries, const Stamps& stamps) const;

private:
    struct Run
    {
        qint32 first = -1;
        qint32 last = -1;
    };

    static bool isCurrent(const Entry& entry, const Stamps& stamps);
    static void dropLapsed(Run& run, const Entries& entries, const Stamps& stamps, bool fromFront);
    static void collect(const Run& run, const Entries& entries, const Stamps& stamps, QList<HNode*>& nodes);

    Run m_untouched;
    Run m_touched;
    bool m_hadTouched = false;
};

// An entry moves as plain bytes when its list grows; copying each one would
// touch every node's guard, far apart in memory in a large design.
Q_DECLARE_TYPEINFO(XNodeBucket::Entry, Q_RELOCATABLE_TYPE);

#endif // XNODEBUCKET_H
