/*
 * Holds one room's definition; its combination index starts at -1 until setComboIndex assigns one.
 */
#include "RoomInfo.h"

RoomInfo::RoomInfo(const QString& name, int roomNumber, int groupNumber, bool freeCombine, int nodeId,
                   const QList<int>& partnerRooms)
    : m_name(name)
    , m_groupNumber(groupNumber)
    , m_roomNumber(roomNumber)
    , m_freeCombine(freeCombine)
    , m_nodeId(nodeId)
    , m_partnerRooms(partnerRooms)
{
}
