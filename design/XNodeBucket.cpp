/*
 * Keeps one bucket as two runs of indices into its table's shared entry list: entries of untouched
 * tops, then entries of touched tops in stamp order. first and last trim lapsed entries off a
 * run's ends before answering; all filters them out without trimming.
 */
#include "XNodeBucket.h"

#include "HNode.h"

void XNodeBucket::append(Entries& entries, const Entry& entry)
{
    // Stamp 0 joins the untouched run only before any touched entry has come; the assert makes
    // callers insert every unstamped entry first.
    const bool untouched = entry.stamp == 0 && !m_hadTouched;
    Q_ASSERT(untouched || entry.stamp != 0);
    Run& run = untouched ? m_untouched : m_touched;
    m_hadTouched = m_hadTouched || !untouched;
    const auto at = qint32(entries.size());
    entries.append(entry);
    entries.last().previous = run.last;
    entries.last().next = -1;
    if (run.last >= 0)
        entries[run.last].next = at;
    else
        run.first = at;
    run.last = at;
}

const XNodeBucket::Entry* XNodeBucket::first(const Entries& entries, const Stamps& stamps)
{
    dropLapsed(m_untouched, entries, stamps, true);
    if (m_untouched.first >= 0)
        return &entries.at(m_untouched.first);
    dropLapsed(m_touched, entries, stamps, true);
    return m_touched.first >= 0 ? &entries.at(m_touched.first) : nullptr;
}

const XNodeBucket::Entry* XNodeBucket::last(const Entries& entries, const Stamps& stamps)
{
    dropLapsed(m_touched, entries, stamps, false);
    if (m_touched.last >= 0)
        return &entries.at(m_touched.last);
    dropLapsed(m_untouched, entries, stamps, false);
    return m_untouched.last >= 0 ? &entries.at(m_untouched.last) : nullptr;
}

QList<HNode*> XNodeBucket::all(const Entries& entries, const Stamps& stamps) const
{
    QList<HNode*> nodes;
    collect(m_untouched, entries, stamps, nodes);
    collect(m_touched, entries, stamps, nodes);
    return nodes;
}

bool XNodeBucket::isCurrent(const Entry& entry, const Stamps& stamps)
{
    // A top missing from the stamps reads as 0, so an untouched entry lapses once its top gets a
    // stamp.
    return entry.node && stamps.value(entry.top, 0) == entry.stamp;
}

// A lapsed entry never becomes current again, so it leaves the run for good.
void XNodeBucket::dropLapsed(Run& run, const Entries& entries, const Stamps& stamps, bool fromFront)
{
    for (;;) {
        qint32& end = fromFront ? run.first : run.last;
        if (end < 0 || isCurrent(entries.at(end), stamps))
            return;
        // The only entry left has lapsed, so the run becomes empty.
        if (run.first == run.last) {
            run = Run();
            return;
        }
        end = fromFront ? entries.at(end).next : entries.at(end).previous;
    }
}

void XNodeBucket::collect(const Run& run, const Entries& entries, const Stamps& stamps, QList<HNode*>& nodes)
{
    for (qint32 at = run.first; at >= 0; at = entries.at(at).next) {
        if (isCurrent(entries.at(at), stamps))
            nodes.append(entries.at(at).node.data());
        // Trimming the back leaves the new last's next pointing at the dropped entry, so the walk
        // stops at run.last rather than at -1.
        if (at == run.last)
            break;
    }
}
