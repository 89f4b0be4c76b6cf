#include "RCGroup.h"

RCGroup::RCGroup(int number, HRCGroupInfo* owner)
    : m_number(number)
    , m_pOwner(owner)
{
}

void RCGroup::addRoom(int roomNumber)
{
    if (!m_rooms.contains(roomNumber))
        m_rooms.append(roomNumber);
}
