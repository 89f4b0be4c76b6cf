/*
 * Reads a processing block's design properties: channel names, labels, input and background-music
 * counts, and room name. On completion, a block survives only if its title is in a fixed list or
 * starts with a fixed prefix. Room routers and combiners then hand their room to the device's
 * room-combining record. A router also passes its partner rooms, parsed from its roomCombine text.
 * Labels are reshaped when the music count arrives, so they use whatever input count and label
 * list were read before it.
 */
#include "HBlock.h"

#include "HRCGroupInfo.h"
#include "coreString.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Counts come from the design file: a text that is not a number, and a
// negative number, count as 0.
int count(const QString& text)
{
    return std::max(0, text.toInt(nullptr, 10));
}

// Exact titles must match in full; prefixes match any suffix, so "AMM 4" passes but "Gain 2" does
// not. "Logic" passes only when its script file names toggleff.
bool isAcceptedTitle(const QString& title, const QString& scriptFile)
{
    static const QStringList exact = { QStringLiteral("Gain"),
                                       QStringLiteral("Selector"),
                                       QStringLiteral("Conference Room Router"),
                                       QStringLiteral("General Purpose Room Combiner"),
                                       QStringLiteral("Standard Room Combiner"),
                                       QStringLiteral("Tone EQ"),
                                       QStringLiteral("ToneEQ") };
    static const QStringList prefixes = { QStringLiteral("AMM"),         QStringLiteral("Virtual GPI"),
                                          QStringLiteral("Logic Input"), QStringLiteral("Virtual GPO"),
                                          QStringLiteral("Logic Output"), QStringLiteral("LDQ57V") };
    if (exact.contains(title))
        return true;
    for (const QString& prefix : prefixes) {
        if (title.startsWith(prefix))
            return true;
    }
    return title == QLatin1String("Logic") && scriptFile.contains(QLatin1String("toggleff"));
}

// Entries that are not decimal numbers, such as the empty piece in "1,,2", are dropped.
void appendDecimal(const QString& text, QList<int>& rooms)
{
    bool ok = false;
    const int room = text.toInt(&ok, 10);
    if (ok)
        rooms.append(room);
}

// "{a|b}" or "{a+b}": the other room of a pair that holds this one.
void addPairPartner(const QString& pair, int roomNumber, QList<int>& rooms)
{
    static const QRegularExpression separator(QStringLiteral("[|+]"));
    const QStringList numbers = pair.split(separator);
    // "2|5|6" yields three pieces and adds nothing. "2|5" with room 5 adds 2; with room 7 it adds
    // nothing.
    if (numbers.size() != 2)
        return;
    bool firstOk = false;
    bool secondOk = false;
    const int first = numbers.at(0).toInt(&firstOk, 10);
    const int second = numbers.at(1).toInt(&secondOk, 10);
    if (!firstOk || !secondOk)
        return;
    if (first == roomNumber)
        rooms.append(second);
    else if (second == roomNumber)
        rooms.append(first);
}

} // namespace

HBlock::HBlock() = default;

void HBlock::parseProperty(const QXmlAttributes& attributes)
{
    const QString name = xmlAttribute(QStringLiteral("name"), attributes);
    const QString value = xmlAttribute(QStringLiteral("value"), attributes);
    if (name.startsWith(QLatin1String("name")) || name.startsWith(QLatin1String("inLchName"))) {
        // Each name is appended with a trailing comma, so two names give "A,B,".
        setInLchNames(inLchNames() + value + QLatin1Char(','));
    } else if (name == QLatin1String("leftLabelList")) {
        m_labels = value.split(QLatin1Char(','));
    } else if (name == QLatin1String("inputCount")) {
        m_inputCount = count(value);
    } else if (name == QLatin1String("bgmCount")) {
        m_bgmCount = count(value);
        setBlockFlag(true);
        // A label list read after this point replaces the reshaped one.
        reshapeLabels();
    } else if (name == QLatin1String("roomName")) {
        m_roomName = value;
    }
    // The base parse runs for every property, matched here or not.
    HNode::parseProperty(attributes);
}

// The label list of a block with background-music inputs: "None" followed by
// the music inputs, which come after the block's other inputs.
void HBlock::reshapeLabels()
{
    if (m_bgmCount == 0) {
        m_labels = QStringList(QStringLiteral("None"));
        return;
    }
    // With labels [a,b,c,m1,m2], 3 inputs and 2 music inputs, this takes [m1,m2], giving
    // [None,m1,m2]. A start past the end yields an empty list, leaving the labels untouched.
    const QStringList music = m_labels.mid(std::min<qsizetype>(m_inputCount, m_labels.size()), m_bgmCount);
    if (music.isEmpty())
        return;
    m_labels = QStringList(QStringLiteral("None")) + music;
}

bool HBlock::completeParse()
{
    HNode::completeParse();
    // Only the title test decides the result.
    return isAcceptedTitle(title(), scriptFile());
}

void HBlock::updateFrom(HNode*) {}

void HBlock::registerRoomCombiner(HRCGroupInfo* roomCombiner)
{
    // A router's room joins only combinations that hold one of its partner
    // rooms; a combiner's room joins any.
    const bool router = title() == QLatin1String("Conference Room Router");
    const bool combiner = title() == QLatin1String("General Purpose Room Combiner")
        || title() == QLatin1String("Standard Room Combiner");
    // A null record, or any other title, registers nothing.
    if (!roomCombiner || (!router && !combiner))
        return;
    // The room is captioned label + "-" + room name. Only a router passes partner rooms.
    roomCombiner->addRoom(roomNumber(), label() + QLatin1Char('-') + m_roomName, rcGroupNumber(), combiner, nodeID(),
                          router ? linkedRooms(roomCombine(), roomNumber()) : QList<int>());
}

QList<int> HBlock::linkedRooms(const QString& roomCombine, int roomNumber)
{
    // The text is split only on the opening character of its first group. With "{1|2}{1+3}", the
    // pieces are "1|2}" and "1+3}", so room 1 yields [2,3].
    const QChar opening = roomCombine.startsWith(QLatin1Char('{')) ? QLatin1Char('{') : QLatin1Char('[');
    QList<int> rooms;
    const QStringList parts = roomCombine.split(opening, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.endsWith(QLatin1Char('}'))) {
            addPairPartner(part.chopped(1), roomNumber, rooms);
        } else if (part.endsWith(QLatin1Char(']'))) {
            // "[2,3]" becomes "2,3" and yields [2,3] whatever the room number.
            const QStringList numbers = part.chopped(1).split(QLatin1Char(','));
            for (const QString& number : numbers)
                appendDecimal(number, rooms);
        }
    }
    return rooms;
}

QString HBlock::getCategory() const
{
    return IDS_CATEGORY_BLOCKS;
}

bool HBlock::takeLabels(QStringList& labels) const
{
    // Always succeeds, handing over the reshaped list or the raw one.
    labels = m_labels;
    return true;
}
