#ifndef IREPLYASSEMBLER_H
#define IREPLYASSEMBLER_H

#include <QByteArray>
#include <QList>

// Cuts the byte stream of a device connection into replies. A reply ends at
// ";" or at a carriage return; bytes after the last end wait for the rest of
// their reply, however the network split it. What has ended is cut the way
// the devices write it: one trailing carriage return and then one trailing
// ";" are dropped and the rest is split at ";", so that "A;B;\r" gives "A"
// and "B" and lines of one reply stay together ("A\rB"). What an unended
// tail means depends on what the message in flight waits for (Awaited). An
// unended reply longer than MaxPendingBytes is dropped up to its end.
class IReplyAssembler
{
public:
    static constexpr int MaxPendingBytes = 64 * 1024;

    enum class Awaited {
        // Nothing in particular: an acknowledgement byte (ACK 0x06 or NAK
        // 0x15) standing alone is a whole reply.
        Anything,
        // A reply line, which may come after its acknowledgement byte.
        ReplyLine,
        // One acknowledgement byte: whatever has come is the reply.
        Acknowledgement
    };

    // Takes the bytes received; returns the replies that are now complete,
    // in order.
    QList<QByteArray> add(const QByteArray& bytes, Awaited awaited);
    // Forgets a reply begun and not ended.
    void clear();
    qsizetype pendingSize() const { return m_pending.size(); }

    static bool isAcknowledgement(char byte) { return byte == 0x06 || byte == 0x15; }

private:
    // Drops bytes up to the end of a reply that was too long; false when the
    // end has not come yet.
    bool skipOverlongReply(QByteArray& bytes);
    static void splitEnded(const QByteArray& ended, QList<QByteArray>& replies);
    static bool isOnlyAcknowledgements(const QByteArray& bytes);

    QByteArray m_pending;
    bool m_skippingOverlong = false;
};

#endif // IREPLYASSEMBLER_H
