/*
 * Builds the text commands for the addressed struct types from a transform's node label, indices
 * and data text. Every command is a word ("SA", "GA" or "MA") followed by the address from
 * addressOf, so a get's command and its reply prefix share the same address and differ only in the
 * ending: a carriage return for the command, "=" for the prefix. For example, a struct 2 get with
 * label Mix and indices 1 and 2 gives GA"Mix">1>2 plus CR, and its replies begin GA"Mix">1>2=.
 */
#include "PZPDCommandText.h"

#include "CAttributes.h"
#include "HNode.h"
#include "TTransform.h"

namespace {

QString dec(int n)
{
    return QString::number(n, 10);
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QString PZPDCommandText::dataTextOf(const TTransform* pTransform)
{
    QString text;
    if (pTransform)
        pTransform->getDataText(text);
    return text;
}

QString PZPDCommandText::addressOf(const TTransform* pTransform, int structType, bool get) const
{
    const CAttributes* pAttributes = pTransform->attributes();
    const QString name = quoted(pTransform->node()->label());
    // A get addresses the transform's own indices and a set its alternative ones, so a set may
    // write a different place from the one its control reads.
    const int index1 = get ? pTransform->getIndex1() : pTransform->getAltIndex1();
    const int index2 = get ? pTransform->getIndex2() : pTransform->getAltIndex2();
    switch (structType) {
    case 2:
        return name + QLatin1Char('>') + dec(index1) + QLatin1Char('>') + dec(index2);
    // A missing partner gives an empty middle part, since dataTextOf returns empty for null; a set
    // takes its second index from the attributes rather than the alternative index.
    case 3:
        return name + QLatin1Char('>') + dataTextOf(pTransform->partner()) + QLatin1Char('>')
            + dec(get ? pTransform->getIndex2() : pAttributes->index2());
    case 7:
        return quoted(pAttributes->channelLabel()) + QLatin1Char('>')
            + dec(get ? pTransform->getIndex2() : pAttributes->index2());
    case 8:
        return name + QStringLiteral(">0>") + dec(pTransform->getIndex2());
    default:
        return name + QLatin1Char('>') + dec(index1);
    }
}

// A macro set without a value runs the macro; only one with a value may be
// replaced by a newer one.
QString PZPDCommandText::setCommand(const TTransform* pTransform, int structType) const
{
    const QString value = dataTextOf(pTransform);
    if (structType == 8) {
        const QString parameter = macroParameter(pTransform);
        // A valueless macro becomes MA "Name">n plus CR, and one with value v becomes MA
        // "Name">n=v plus CR.
        return (value.isEmpty() ? parameter : parameter + QLatin1Char('=') + value) + QLatin1Char('\r');
    }
    return setWord(structType) + addressOf(pTransform, structType, false) + QLatin1Char('=') + value
        + QLatin1Char('\r');
}

QString PZPDCommandText::setReplaceKey(const TTransform* pTransform, int structType) const
{
    if (structType == 8)
        return dataTextOf(pTransform).isEmpty() ? QString() : macroParameter(pTransform);
    // The key leaves out "=value", so a later set to the same address carries the same key
    // whatever its value.
    return setWord(structType) + addressOf(pTransform, structType, false);
}

QString PZPDCommandText::setAsReply(const TTransform* pTransform, int structType) const
{
    return getWord(structType) + addressOf(pTransform, structType, false) + QLatin1Char('=')
        + dataTextOf(pTransform);
}

QString PZPDCommandText::getCommand(const TTransform* pTransform, int structType) const
{
    return getWord(structType) + addressOf(pTransform, structType, true) + QLatin1Char('\r');
}

QString PZPDCommandText::getReplyPrefix(const TTransform* pTransform, int structType) const
{
    return getWord(structType) + addressOf(pTransform, structType, true) + QLatin1Char('=');
}

QString PZPDCommandText::macroParameter(const TTransform* pTransform)
{
    return QStringLiteral("MA ") + quoted(pTransform->node()->label()) + QLatin1Char('>')
        + dec(pTransform->getAltIndex1());
}

QString PZPDCommandText::getWord(int structType)
{
    // Only struct 3 gets a space after GA and only struct 7 loses it after SA, so the spacing of
    // the word depends on the struct type.
    return structType == 3 ? QStringLiteral("GA ") : QStringLiteral("GA");
}

QString PZPDCommandText::setWord(int structType)
{
    return structType == 7 ? QStringLiteral("SA") : QStringLiteral("SA ");
}
