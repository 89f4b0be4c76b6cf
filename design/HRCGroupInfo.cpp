/*
 * Keeps a device's room-combining record: rooms keyed by group and room number, and one RCGroup
 * per group number, made when its first room is added. A click runs roomClicked, then moveOrJoin
 * or leave, which under the write lock call removeRoomFromCombo and addRoomToCombo and return
 * command text; for free-combining rooms the group's full set command may replace it. The device's
 * GRC answer is parsed into room lists that become the group's combinations, after which every
 * room's combination index is recomputed. The last answer per group is remembered, so an exact
 * repeat is skipped until a click or clearLastGrcResponse clears it.
 */
#include "HRCGroupInfo.h"

#include "HChassis.h"
#include "RCCombo.h"
#include "RCGroup.h"
#include "RoomInfo.h"
#include "SraLog.h"

#include <QDebug>
#include <QSet>
#include <QTime>

namespace {

bool isRefusal(const QString& text)
{
    // Only a refusal at the very start counts, so a "split;refusal" string is not one.
    return text.startsWith(RCCombo::failurePrefix());
}

// The group number of a reply's head, "GRC g,"; 0 when the head is not one.
int replyGroupNumber(const QString& head)
{
    if (!head.endsWith(QLatin1Char(',')))
        return 0;
    // "GRC 3," gives 3; "GRC 3" without a comma, "GRC x,", "GRC 0," and "GRC  3," with two spaces
    // all give 0.
    const QStringList pieces = head.chopped(1).split(QLatin1Char(' '));
    if (pieces.size() != 2 || pieces.at(0) != QLatin1String("GRC"))
        return 0;
    bool ok = false;
    const int number = pieces.at(1).toInt(&ok, 10);
    return ok && number >= 1 ? number : 0;
}

} // namespace

HRCGroupInfo::HRCGroupInfo() = default;

HRCGroupInfo::~HRCGroupInfo()
{
    clear();
}

QString HRCGroupInfo::roomKey(int groupNumber, int roomNumber)
{
    // Group 2 room 5 gives "RK_2_5"; as QMap keys these sort as text, so "RK_10_1" comes before
    // "RK_2_1".
    return QStringLiteral("RK_%1_%2").arg(groupNumber).arg(roomNumber);
}

void HRCGroupInfo::addRoom(int roomNumber, const QString& name, int groupNumber, bool freeCombine, int nodeId,
                           const QList<int>& partnerRooms)
{
    auto* room = new RoomInfo(name, roomNumber, groupNumber, freeCombine, nodeId, partnerRooms);
    // A record already under the key is deleted before the insert replaces it; a new key gives
    // null, and deleting null does nothing.
    delete m_rooms.value(roomKey(groupNumber, roomNumber));
    m_rooms.insert(roomKey(groupNumber, roomNumber), room);
    // operator[] inserts a null slot for an unseen group, which is filled at once, so the group
    // exists as soon as any of its rooms does.
    RCGroup*& group = m_groups[groupNumber];
    if (!group)
        group = new RCGroup(groupNumber, this);
    group->addRoom(roomNumber);
}

void HRCGroupInfo::registerBlock(const RoomInfo& room)
{
    addRoom(room.roomNumber(), room.name(), room.groupNumber(), room.freeCombine(), room.nodeId(),
            room.partnerRooms());
}

void HRCGroupInfo::updateFromBlocks(HChassis* device, const QString& groupId)
{
    if (!device || m_rooms.isEmpty())
        return;
    // The target is the device's own record; copying into itself is skipped.
    HRCGroupInfo* target = device->roomCombineIndex();
    if (target == this)
        return;
    // A groupId that is not a number gives 0, matching only rooms registered under group 0.
    const int groupNumber = groupId.toInt();
    for (const RoomInfo* room : std::as_const(m_rooms)) {
        if (room->groupNumber() == groupNumber)
            target->registerBlock(*room);
    }
}

void HRCGroupInfo::setGroupName(int groupNumber, const QString& name)
{
    if (RCGroup* group = m_groups.value(groupNumber))
        group->setName(name);
}

void HRCGroupInfo::clear()
{
    // Rooms and groups are owned here; both are deleted and the maps emptied, which the destructor
    // relies on.
    qDeleteAll(m_rooms);
    m_rooms.clear();
    qDeleteAll(m_groups);
    m_groups.clear();
}

// --- Queries ---

RCGroup* HRCGroupInfo::findGroup(int groupNumber) const
{
    return m_groups.value(groupNumber);
}

const RoomInfo* HRCGroupInfo::roomInfo(int groupNumber, int roomNumber) const
{
    return mutableRoom(groupNumber, roomNumber);
}

RoomInfo* HRCGroupInfo::mutableRoom(int groupNumber, int roomNumber) const
{
    return m_rooms.value(roomKey(groupNumber, roomNumber));
}

QString HRCGroupInfo::roomName(int groupNumber, int roomNumber) const
{
    const RoomInfo* room = roomInfo(groupNumber, roomNumber);
    return room ? room->name() : QStringLiteral("UNKNOWN");
}

int HRCGroupInfo::roomField(int groupNumber, int roomNumber) const
{
    const RoomInfo* room = roomInfo(groupNumber, roomNumber);
    return room ? room->nodeId() : -1;
}

QStringList HRCGroupInfo::groupEntry(int groupNumber) const
{
    const RCGroup* group = findGroup(groupNumber);
    return group ? group->comboColors() : QStringList();
}

QString HRCGroupInfo::roomColor(int groupNumber, int roomNumber) const
{
    const RoomInfo* room = roomInfo(groupNumber, roomNumber);
    const RCGroup* group = findGroup(groupNumber);
    if (!room || !group)
        return RCGroup::defaultColor();
    // The combination index is read under the read lock because clicks and answers change it under
    // the write lock.
    const QReadLocker reading(&m_lock);
    const int index = room->comboIndex();
    // An index of -1, or past the colour list (such as 3 with three colours), gives the default
    // colour.
    return index >= 0 && index < group->comboColors().size() ? group->comboColors().at(index)
                                                              : RCGroup::defaultColor();
}

bool HRCGroupInfo::isRoomInCombo(int roomNumber, int groupNumber, int comboIndex) const
{
    const RCGroup* group = findGroup(groupNumber);
    if (!group)
        return false;
    const QReadLocker reading(&m_lock);
    const RCCombo* combo = group->combo(comboIndex);
    return combo && combo->holds(roomNumber);
}

void HRCGroupInfo::combinedRoomNames(int roomNumber, int groupNumber, QStringList& names) const
{
    // names is emptied first, so an unknown room or one in no combination leaves it empty.
    names.clear();
    const RoomInfo* room = roomInfo(groupNumber, roomNumber);
    const RCGroup* group = findGroup(groupNumber);
    if (!room || !group)
        return;
    const QReadLocker reading(&m_lock);
    const RCCombo* combo = group->combo(room->comboIndex());
    if (!combo)
        return;
    for (int other : combo->rooms()) {
        // The clicked room itself and rooms with no record are skipped.
        const RoomInfo* otherRoom = other == roomNumber ? nullptr : roomInfo(groupNumber, other);
        if (!otherRoom)
            continue;
        // "Hall-East" gives "East", while "Hall" and "A-B-C" are kept whole.
        const QStringList parts = otherRoom->name().split(QLatin1Char('-'));
        names << (parts.size() == 2 ? parts.at(1) : otherRoom->name());
    }
}

// --- The click ---

QString HRCGroupInfo::addRoomToCombo(int roomNumber, RCGroup& group, int comboIndex, RoomInfo* room)
{
    RCCombo* combo = group.combo(comboIndex);
    if (!combo)
        return QString();
    QString result;
    // The first room of an empty combination is taken without a command, so result stays empty.
    if (combo->rooms().isEmpty()) {
        combo->rooms().append(roomNumber);
    } else if (!combo->holds(roomNumber)) {
        bool accepted = true;
        result = combo->joinCommand(roomNumber, room, accepted);
        if (accepted)
            combo->rooms().append(roomNumber);
    }
    // The index is set unless the join text is a refusal, so the first room or an existing member
    // also gets it.
    if (room && !isRefusal(result))
        room->setComboIndex(comboIndex);
    return result;
}

QString HRCGroupInfo::removeRoomFromCombo(int roomNumber, RCGroup& group, int comboIndex, RoomInfo* room,
                                          bool* oneLeft)
{
    RCCombo* combo = group.combo(comboIndex);
    if (!combo)
        return QString();
    QString result;
    // removeAll returns how many copies went; none removed means no split command.
    const bool removed = combo->rooms().removeAll(roomNumber) > 0;
    // A split command is made only when rooms remain; oneLeft is true when exactly one does, as
    // when pair [2,5] loses 5.
    if (removed && !combo->rooms().isEmpty() && room) {
        result = combo->splitCommand(roomNumber, room);
        if (oneLeft)
            *oneLeft = combo->rooms().size() == 1;
    }
    // Listed or not, the room ends up in no combination.
    if (room)
        room->setComboIndex(-1);
    return result;
}

QString HRCGroupInfo::moveOrJoin(RoomInfo& room, RCGroup& group, int selectedCombo, QString& colour, bool& changed)
{
    const int roomNumber = room.roomNumber();
    QString split;
    QString add;
    {
        const QWriteLocker writing(&m_lock);
        // -1 means no combination; any other index is left first, and from roomClicked it always
        // differs from the selected one.
        const int current = room.comboIndex();
        if (current != -1) {
            qCDebug(lcDesign).noquote() << QStringLiteral("  removing from combo ") + QString::number(current);
            split = removeRoomFromCombo(roomNumber, group, current, &room, nullptr);
            changed = true;
        }
        add = addRoomToCombo(roomNumber, group, selectedCombo, &room);
        // With no earlier combination, changed is true only if the room now sits in the selected
        // one, so a refused join leaves it false.
        changed = changed || group.combo(selectedCombo)->holds(roomNumber);
    }
    qCDebug(lcDesign).noquote() << QStringLiteral("  adding to combo ") + QString::number(selectedCombo);
    // A room whose join was refused is in no combination any more.
    colour = isRefusal(add) ? RCGroup::defaultColor() : group.comboColors().at(selectedCombo);
    // Split "S" and join "J" give "S;J"; either alone is returned as is.
    if (split.isEmpty())
        return add;
    if (add.isEmpty())
        return split;
    return split + QLatin1Char(';') + add;
}

QString HRCGroupInfo::leave(RoomInfo& room, RCGroup& group, int selectedCombo, bool& oneLeft, bool& changed)
{
    qCDebug(lcDesign).noquote() << QStringLiteral("  removing from combo ") + QString::number(selectedCombo);
    const QWriteLocker writing(&m_lock);
    // changed is set even if the room was not listed, since roomClicked reaches here only after
    // isRoomInCombo found it.
    changed = true;
    return removeRoomFromCombo(room.roomNumber(), group, selectedCombo, &room, &oneLeft);
}

QString HRCGroupInfo::roomClicked(int roomNumber, int groupNumber, int selectedCombo, QString& colour)
{
    RoomInfo* room = mutableRoom(groupNumber, roomNumber);
    RCGroup* group = findGroup(groupNumber);
    // With any of these missing, nothing changes: colour is the room's current one and the command
    // is empty.
    if (!room || !group || !group->isComboIndex(selectedCombo)) {
        colour = roomColor(groupNumber, roomNumber);
        return QString();
    }
    qCDebug(lcDesign).noquote() << QStringLiteral("Group ") + QString::number(groupNumber) + QStringLiteral(" room ")
            + QString::number(roomNumber) + QStringLiteral(" (") + room->name() + QStringLiteral(") clicked.");
    qCDebug(lcDesign).noquote() << QStringLiteral("  currently in combo ") + QString::number(room->comboIndex());

    bool changed = false;
    bool oneLeft = false;
    QString result;
    // isRoomInCombo takes and releases the read lock before moveOrJoin or leave takes the write
    // lock, as the lock is not recursive.
    if (!isRoomInCombo(roomNumber, groupNumber, selectedCombo)) {
        result = moveOrJoin(*room, *group, selectedCombo, colour, changed);
    } else {
        colour = RCGroup::defaultColor();
        result = leave(*room, *group, selectedCombo, oneLeft, changed);
    }
    // For a free-combining room the group's full set command replaces the click's own text, unless
    // the click produced nothing, the full command ends in ",\r", or the leave left a single room.
    if (room->freeCombine()) {
        const QString full = group->buildSetCommand(m_lock);
        qCDebug(lcDesign).noquote() << QStringLiteral("command generated by click = ") + result;
        qCDebug(lcDesign).noquote() << QStringLiteral("fully specified command =        ") + full;
        if (!result.isEmpty() && !full.endsWith(QLatin1String(",\r")) && !oneLeft)
            result = full;
    }
    // The device's next answer shows what it made of the change, or what
    // it holds after a refusal: it is applied whatever the last one was.
    if (changed || result.contains(RCCombo::failurePrefix()))
        group->setLastGrcResponse(QString());
    return result;
}

// --- The device's answer ---

QList<QList<int>> HRCGroupInfo::validLists(const QStringList& parts, const RCGroup& group)
{
    QList<QList<int>> lists;
    // parts[0] is the "GRC g," head, so lists start at index 1; a part without a closing "]" is
    // dropped.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (!part.endsWith(QLatin1Char(']')))
            continue;
        QList<int> list;
        // With rooms 1 to 4 registered, "2,3,3,9]" gives [2,3], dropping the repeated 3 and
        // unknown 9, while "4]" gives one room and is dropped.
        for (const QString& piece : part.chopped(1).split(QLatin1Char(','))) {
            bool ok = false;
            const int room = piece.toInt(&ok, 10);
            if (ok && room >= 1 && group.hasRoom(room) && !list.contains(room))
                list.append(room);
        }
        if (list.size() >= 2)
            lists.append(list);
    }
    return lists;
}

void HRCGroupInfo::handleGrcResponse(const QString& reply)
{
    QString text = reply;
    // The CR is stripped only for parsing; the comparison and the stored answer use the reply as
    // received, so answers with and without it differ.
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const QStringList parts = text.split(QLatin1Char('['));
    RCGroup* group = findGroup(replyGroupNumber(parts.constFirst()));
    // An unparsable head, an unknown group or an exact repeat of the last answer ends here.
    if (!group || reply == group->lastGrcResponse())
        return;
    qCDebug(lcDesign).noquote() << QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"))
                                << QStringLiteral(" GRC response: ") + reply.trimmed();
    // The answer is remembered before the record is changed.
    group->setLastGrcResponse(reply);
    const QWriteLocker writing(&m_lock);
    // A reply with no lists, such as "GRC 2,", empties every combination of two or more rooms;
    // single-room ones are kept.
    if (parts.size() == 1) {
        for (RCCombo* combo : group->combos()) {
            if (combo->rooms().size() >= 2)
                combo->rooms().clear();
        }
    } else {
        // Otherwise the valid lists are handed to the group as its combinations.
        group->setCombos(validLists(parts, *group));
    }
    // Indexes are recomputed for rooms of every group in the record, still under the write lock.
    updateComboIndexes();
}

void HRCGroupInfo::clearLastGrcResponse(int groupNumber)
{
    if (RCGroup* group = findGroup(groupNumber))
        group->setLastGrcResponse(QString());
}

void HRCGroupInfo::updateComboIndexes()
{
    for (RoomInfo* room : std::as_const(m_rooms)) {
        const RCGroup* group = findGroup(room->groupNumber());
        // A room whose group is missing gets -1.
        room->setComboIndex(group ? group->comboIndexOf(room->roomNumber()) : -1);
    }
}
