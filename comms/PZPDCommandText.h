#ifndef PZPDCOMMANDTEXT_H
#define PZPDCOMMANDTEXT_H

#include <QString>

class TTransform;

// The command texts of the processor protocol's addressed struct types (0 to
// 3, 7 and 8): "SA"/"GA"/"MA" on a named object and its indices. A set writes
// the alternative indices, a get reads the own ones.
class PZPDCommandText
{
public:
    // The parameter a command addresses, after its command word.
    QString addressOf(const TTransform* pTransform, int structType, bool get) const;

    // The set command, CR included, and the key a newer set replaces it by
    // (empty when nothing may replace it).
    QString setCommand(const TTransform* pTransform, int structType) const;
    QString setReplaceKey(const TTransform* pTransform, int structType) const;

    // The reply a get of the parameter would bring with the value just set.
    QString setAsReply(const TTransform* pTransform, int structType) const;

    // The get command, CR included, and the start of its reply.
    QString getCommand(const TTransform* pTransform, int structType) const;
    QString getReplyPrefix(const TTransform* pTransform, int structType) const;

    // The transform's value as the command text carries it; empty without one.
    static QString dataTextOf(const TTransform* pTransform);

private:
    static QString macroParameter(const TTransform* pTransform);
    static QString getWord(int structType);
    static QString setWord(int structType);
};

#endif // PZPDCOMMANDTEXT_H
