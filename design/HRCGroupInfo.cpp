#include "HRCGroupInfo.h"

#include "HChassis.h"
#include "RCGroup.h"
#include "RoomInfo.h"

HRCGroupInfo::HRCGroupInfo() = default;

HRCGroupInfo::~HRCGroupInfo()
{
    clear();
}

QString HRCGroupInfo::roomKey(int groupNumber, int roomNumber)
{
    return QStringLiteral("RK_%1_%2").arg(groupNumber).arg(roomNumber);
}

void HRCGroupInfo::addRoom(int roomNumber, const QString& name, int groupNumber, bool freeCombine, int nodeId,
                           const QList<int>& partnerRooms)
{
    auto* room = new RoomInfo(name, roomNumber, groupNumber, freeCombine, nodeId, partnerRooms);
    delete m_rooms.value(roomKey(groupNumber, roomNumber));
    m_rooms.insert(roomKey(groupNumber, roomNumber), room);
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
    HRCGroupInfo* target = device->roomCombineIndex();
    if (target == this)
        return;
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
    qDeleteAll(m_rooms);
    m_rooms.clear();
    qDeleteAll(m_groups);
    m_groups.clear();
}

RCGroup* HRCGroupInfo::findGroup(int groupNumber) const
{
    return m_groups.value(groupNumber);
}

const RoomInfo* HRCGroupInfo::roomInfo(int groupNumber, int roomNumber) const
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
