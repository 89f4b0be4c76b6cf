#ifndef PZPDREPLYREADER_H
#define PZPDREPLYREADER_H

#include <QByteArray>

class TTransform;

// Reads one reply line of the processor protocol into a transform that
// waits on it, by the transform's command shape (its struct type): the
// value after "=" of an addressed get, a group's or a status word, a
// pass-through's whole text, or a meter's item out of its list. A line the
// shape does not expect leaves the transform's value as it was.
class PZPDReplyReader
{
public:
    // getAsked: the protocol has a get of its own under way, which lets a
    // macro reply carry the indices it answers.
    void read(const QByteArray& line, int structType, TTransform* pTransform, bool getAsked) const;

private:
    static void readAddressed(const QByteArray& line, int structType, TTransform* pTransform, bool getAsked);
    static void readGroup(const QByteArray& line, TTransform* pTransform);
    static void readStatus(const QByteArray& line, TTransform* pTransform);
    static void readPassThrough(const QByteArray& line, TTransform* pTransform);
    static void readMeter(const QByteArray& line, TTransform* pTransform);
};

#endif // PZPDREPLYREADER_H
