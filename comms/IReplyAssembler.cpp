/*
 * Turns received chunks into replies ended by a carriage return or a semicolon. Everything up to
 * the last end is split into replies at once, and the rest waits for later bytes unless the
 * awaited kind marks it as a reply. A tail longer than MaxPendingBytes is dropped, and the bytes
 * that follow are skipped up to the next end.
 */
#include "IReplyAssembler.h"

#include "SraLog.h"

#include <QDebug>

#include <algorithm>

namespace {

qsizetype lastReplyEnd(const QByteArray& bytes)
{
    // Each lastIndexOf is -1 when absent, so the maximum is the later end found, or -1 when
    // neither is present.
    return std::max(bytes.lastIndexOf('\r'), bytes.lastIndexOf(';'));
}

qsizetype firstReplyEnd(const QByteArray& bytes)
{
    const qsizetype cr = bytes.indexOf('\r');
    const qsizetype semicolon = bytes.indexOf(';');
    // With one missing, the maximum is the one found, or -1 when neither is present; with both
    // found, the earlier one ends the reply.
    if (cr < 0 || semicolon < 0)
        return std::max(cr, semicolon);
    return std::min(cr, semicolon);
}

} // namespace

QList<QByteArray> IReplyAssembler::add(const QByteArray& received, Awaited awaited)
{
    QByteArray bytes = received;
    QList<QByteArray> replies;
    // While skipping, a chunk without any end is discarded whole; with one, only the bytes up to
    // it go.
    if (m_skippingOverlong && !skipOverlongReply(bytes))
        return replies;
    m_pending.append(bytes);

    const qsizetype end = lastReplyEnd(m_pending);
    if (end >= 0) {
        // Example: pending "A;B\rC" has its last end at index 3, giving replies "A" and "B" and
        // leaving "C" pending.
        splitEnded(m_pending.left(end + 1), replies);
        m_pending.remove(0, end + 1);
    }
    // A tail with no end counts as a reply when an acknowledgement is awaited. When anything is
    // awaited, it counts only if every byte passes isAcknowledgement.
    const bool tailIsReply = awaited == Awaited::Acknowledgement
        || (awaited == Awaited::Anything && isOnlyAcknowledgements(m_pending));
    if (!m_pending.isEmpty() && tailIsReply) {
        replies.append(m_pending);
        m_pending.clear();
    }
    if (m_pending.size() > MaxPendingBytes) {
        qCWarning(lcComms) << "Reply without end dropped after" << m_pending.size() << "bytes";
        m_pending.clear();
        m_skippingOverlong = true;
    }
    return replies;
}

void IReplyAssembler::clear()
{
    m_pending.clear();
    m_skippingOverlong = false;
}

bool IReplyAssembler::skipOverlongReply(QByteArray& bytes)
{
    const qsizetype end = firstReplyEnd(bytes);
    if (end < 0)
        return false;
    bytes.remove(0, end + 1);
    m_skippingOverlong = false;
    return true;
}

void IReplyAssembler::splitEnded(const QByteArray& ended, QList<QByteArray>& replies)
{
    QByteArray text = ended;
    // One trailing carriage return and then one trailing semicolon are cut, so "A;B;\r" becomes
    // "A;B".
    if (text.endsWith('\r'))
        text.chop(1);
    if (text.endsWith(';'))
        text.chop(1);
    if (text.isEmpty())
        return;
    // Example: "A;B" gives the two replies "A" and "B".
    replies.append(text.split(';'));
}

bool IReplyAssembler::isOnlyAcknowledgements(const QByteArray& bytes)
{
    // The emptiness test is needed because all_of holds for an empty range.
    return !bytes.isEmpty() && std::all_of(bytes.cbegin(), bytes.cend(), isAcknowledgement);
}
