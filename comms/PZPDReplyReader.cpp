/*
 * Turns one reply line into a value on the transform that waits for it, chosen by the transform's
 * struct type. read hands the line to one reader per command shape, and each reader cleans the
 * line the same way first. Addressed replies must have as many '>' in their address as the shape
 * expects and must quote the object the transform names; macro-shaped replies also give the
 * indices they answer. Meter replies yield one item out of a bracketed list, picked by rules on
 * the node's title, label and position. A reader that rejects a line returns without touching the
 * transform.
 */
#include "PZPDReplyReader.h"

#include "CAttributes.h"
#include "HNode.h"
#include "TTransform.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Lines that begin with this byte turn into the sync-error word; lines that begin with kNak are
// dropped unread.
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;

// One final CR removed, then cut before the first ";".
QString cleanedReply(const QByteArray& line)
{
    QString text = QString::fromUtf8(line);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const int semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        text.truncate(semicolon);
    return text;
}

QString syncErrorText()
{
    // In the protocol's context: the call display compares with its word.
    return QCoreApplication::translate("PZPDProtocol", "SYNC_ERROR");
}

// The object between the first two double quotes, when the reply has one.
bool objectMatches(const QString& text, const QString& expected)
{
    // At least two quotes, one character between them and something before the first quote need
    // five characters. For example, in GA "Mix">1=-3 the quotes sit at 3 and 7, so the object is
    // Mix.
    if (text.size() < 5)
        return false;
    const int open = text.indexOf(QLatin1Char('"'));
    if (open <= 0)
        return false;
    const int close = text.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0 || close - open < 2)
        return false;
    return text.mid(open + 1, close - open - 1) == expected;
}

int expectedAddressSeparators(int structType)
{
    // Shapes 2, 3 and 8 carry two '>' in their address and every other shape carries one, so a
    // reply meant for another shape is ignored.
    return (structType == 2 || structType == 3 || structType == 8) ? 2 : 1;
}

// The item at index, or nothing when the index lies outside the list.
bool itemAt(const QStringList& items, qsizetype index, QString& value)
{
    if (index < 0 || index >= items.size())
        return false;
    value = items.at(index);
    return true;
}

// Chooses the meter value for the node from the reply's items. False when
// the rule that applies points outside the list: the transform keeps its
// value.
bool chooseMeterValue(const HNode& node, const TTransform& transform, const QStringList& items,
                      const QString& wholeText, QString& value)
{
    const qsizetype n = items.size();
    const QString ownTitle = node.title();
    const QString nodeText = ownTitle == QLatin1String("Amp Output") ? node.label() : ownTitle;
    const HNode* pParent = node.parentNode();
    const QString parentTitle = pParent ? pParent->title() : QString();

    // A two-item PSTN reply holds the input first and the output second.
    if (nodeText == QLatin1String("PSTN Out") && n == 2)
        return itemAt(items, 1, value);
    if (nodeText == QLatin1String("PSTN In") && n == 2)
        return itemAt(items, 0, value);
    // USB items are the inputs followed by the outputs. With 8 items and an index offset of 1, Out
    // reads item 5 and In reads item 1.
    if (nodeText == QLatin1String("USB Out"))
        return itemAt(items, n / 2 + transform.indexOffset(), value);
    if (nodeText == QLatin1String("USB In"))
        return itemAt(items, transform.indexOffset(), value);
    // A four-item VoIP reply serves two pins. Out reads items 2 and 3, In reads items 0 and 1, and
    // any other pin gets 0 with no item read.
    if (nodeText.startsWith(QLatin1String("VoIP")) && n == 4) {
        const bool out = nodeText.endsWith(QLatin1String("Out"));
        const int s = node.pinIndex();
        if (s == 0 || s == 1)
            return itemAt(items, (out ? 2 : 0) + s, value);
        value = QStringLiteral("0");
        return true;
    }
    if ((nodeText == QLatin1String("Analog In") || nodeText == QLatin1String("Digital In"))
        && (parentTitle.startsWith(QLatin1String("TQ")) || parentTitle.startsWith(QLatin1String("GW"))))
        return itemAt(items, node.pinIndex(), value);
    // Four items repeat across ports 0 to 15, so port 6 reads item 2. A port outside that range
    // gets the whole reply text.
    if (n == 4) {
        const int c = node.portIndex();
        if (c >= 0 && c <= 15)
            return itemAt(items, c % 4, value);
        value = wholeText;
        return true;
    }
    if (n == 8) {
        if (ownTitle == QLatin1String("Amp Output"))
            return itemAt(items, node.portIndex(), value);
        // Other eight-item meters find their item through the channel name's second '-' piece,
        // taken as a label of the node; a name with no '-' leaves the value as it was.
        const QStringList pieces = transform.channelName().split(QLatin1Char('-'));
        if (pieces.size() < 2)
            return false;
        return itemAt(items, node.indexOfLabel(pieces.at(1)), value);
    }
    if (n > 8 && ownTitle.startsWith(QLatin1String("Dante "))) {
        // Dante lists of 32, 64 or 128 items hold the outputs in their second half, so pin 5 of an
        // Out node in a 64-item list reads item 37.
        qsizetype i = transform.cardPin();
        if (nodeText.contains(QLatin1String("Out")) && (n == 32 || n == 64 || n == 128))
            i += n / 2;
        return itemAt(items, i, value);
    }
    // No rule fits, so the whole cleaned text is the value.
    value = wholeText;
    return true;
}

} // namespace

void PZPDReplyReader::read(const QByteArray& line, int structType, TTransform* pTransform, bool getAsked) const
{
    // Struct types not listed here leave the transform untouched.
    switch (structType) {
    case 4:
        readStatus(line, pTransform);
        break;
    case 5:
    case 6:
        readGroup(line, pTransform);
        break;
    case 9:
        readPassThrough(line, pTransform);
        break;
    case 10:
        readMeter(line, pTransform);
        break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
        readAddressed(line, structType, pTransform, getAsked);
        break;
    default:
        break;
    }
}

void PZPDReplyReader::readAddressed(const QByteArray& line, int structType, TTransform* pTransform, bool getAsked)
{
    if (!pTransform || line.isEmpty() || line.at(0) == kNak)
        return;
    if (line.at(0) == kAck) {
        pTransform->setReplyValue(syncErrorText());
        return;
    }
    const QString text = cleanedReply(line);
    if (!text.startsWith(QLatin1String("GA")))
        return;
    const int equals = text.indexOf(QLatin1Char('='));
    const QString address = equals >= 0 ? text.left(equals) : text;
    if (address.count(QLatin1Char('>')) != expectedAddressSeparators(structType))
        return;
    const HNode* pNode = pTransform->node();
    const QString object = structType == 7 ? (pTransform->attributes() ? pTransform->attributes()->channelLabel()
                                                                       : QString())
                                           : (pNode ? pNode->label() : QString());
    if (!objectMatches(text, object))
        return;
    // Indices are read only while the protocol's own get is under way and the address has exactly
    // two '>'. Both stay -1 when the middle piece is not a number. For GA "M">4>7x they are 4 and
    // 7. When the last piece does not start with a digit, the second index stays -1.
    if (structType == 8) {
        const QStringList pieces = address.split(QLatin1Char('>'));
        int index1 = -1;
        int index2 = -1;
        bool numeric = false;
        if (pieces.size() == 3 && getAsked) {
            index1 = pieces.at(1).toInt(&numeric);
            if (numeric && !pieces.at(2).isEmpty() && pieces.at(2).at(0).isDigit())
                index2 = pieces.at(2).at(0).digitValue();
            if (!numeric)
                index1 = -1;
        }
        pTransform->setReplyIndices(numeric ? index1 : -1, numeric ? index2 : -1);
    }
    // A reply with no '=' gives an empty value, not the address.
    pTransform->setReplyValue(equals >= 0 ? text.mid(equals + 1) : QString());
}

void PZPDReplyReader::readGroup(const QByteArray& line, TTransform* pTransform)
{
    const QString text = cleanedReply(line);
    const int comma = text.indexOf(QLatin1Char(','));
    // The value is everything after the first comma, so a reply with no comma is ignored.
    if (comma < 0 || !(text.startsWith(QLatin1String("GG")) || text.startsWith(QLatin1String("GN"))))
        return;
    pTransform->setReplyValue(text.mid(comma + 1));
}

void PZPDReplyReader::readStatus(const QByteArray& line, TTransform* pTransform)
{
    const QString text = cleanedReply(line);
    if (!text.startsWith(QLatin1String("S ")))
        return;
    // The word after the first space gets a 0x prefix, so S 1F becomes 0x1F.
    pTransform->setReplyValue(QStringLiteral("0x") + text.mid(text.indexOf(QLatin1Char(' ')) + 1));
}

void PZPDReplyReader::readPassThrough(const QByteArray& line, TTransform* pTransform)
{
    if (line.isEmpty() || line.at(0) == kNak)
        return;
    if (line.at(0) == kAck) {
        pTransform->setReplyValue(syncErrorText());
        return;
    }
    // The whole cleaned line becomes the reply text, not the reply value.
    pTransform->setReplyText(cleanedReply(line));
}

void PZPDReplyReader::readMeter(const QByteArray& line, TTransform* pTransform)
{
    const HNode* pNode = pTransform->node();
    if (!pNode)
        return;
    const QString text = cleanedReply(line);
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    // The third whitespace-separated piece must be the bracketed list. With X Y [1,2,3,4] the
    // items are 1, 2, 3 and 4, and the whole cleaned text stays at hand for rules that report it.
    const QStringList pieces = text.split(whiteSpace);
    if (pieces.size() < 3)
        return;
    const QString list = pieces.at(2);
    if (list.size() < 2 || !list.startsWith(QLatin1Char('[')) || !list.endsWith(QLatin1Char(']')))
        return;
    const QStringList items = list.mid(1, list.size() - 2).split(QLatin1Char(','));
    QString value;
    if (chooseMeterValue(*pNode, *pTransform, items, text, value))
        pTransform->setReplyValue(value);
}
