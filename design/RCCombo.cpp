/*
 * Builds one room's join or split command against this combination. A free room pairs with the
 * room that joined first; a routed room gets one command per partner present, separated by
 * semicolons, and a routed join with no partner present is refused.
 */
#include "RCCombo.h"

#include "RoomInfo.h"

namespace {

const char* const JoinFormat = "SRC %1,%2,%3,J\r";
const char* const SplitFormat = "SRC %1,%2,%3,S\r";

} // namespace

RCCombo::RCCombo(int groupNumber, QObject* parent)
    : QObject(parent)
    , m_groupNumber(groupNumber)
{
}

// A free room names the combination by its first room; a router names each
// partner it reaches the combination through.
QString RCCombo::commandFor(const char* format, int roomNumber, const RoomInfo& room) const
{
    const QString pattern = QLatin1String(format);
    if (room.freeCombine()) {
        if (m_rooms.isEmpty())
            return QString();
        // Example: group 2 with rooms [3,5] and free room 7 joining gives SRC 2,3,7,J.
        return pattern.arg(m_groupNumber).arg(m_rooms.constFirst()).arg(roomNumber);
    }
    QStringList commands;
    for (int partner : room.partnerRooms()) {
        if (m_rooms.contains(partner))
            commands << pattern.arg(m_groupNumber).arg(partner).arg(roomNumber);
    }
    return commands.join(QLatin1Char(';'));
}

QString RCCombo::joinCommand(int roomNumber, const RoomInfo* room, bool& accepted) const
{
    if (!room)
        return QString();
    const QString command = commandFor(JoinFormat, roomNumber, *room);
    // An empty command for a free room means the combination is empty, which is not refused.
    if (!command.isEmpty() || room->freeCombine())
        return command;
    accepted = false;
    return failurePrefix() + tr("Cannot add '%1' to the selected combination.").arg(room->name());
}

QString RCCombo::splitCommand(int roomNumber, const RoomInfo* room) const
{
    return room ? commandFor(SplitFormat, roomNumber, *room) : QString();
}
