#ifndef HRCGROUPINFO_H
#define HRCGROUPINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class HChassis;
class RCGroup;
class RoomInfo;

// The room-combining record of one device: every room of every
// room-combiner group that the device's blocks define, and the groups
// themselves. It owns its room and group records.
class HRCGroupInfo : public QObject
{
    Q_OBJECT

public:
    HRCGroupInfo();
    ~HRCGroupInfo() override;

    // Registers one room; a room already registered under the same group
    // and room number is replaced.
    void addRoom(int roomNumber, const QString& name, int groupNumber, bool freeCombine, int nodeId,
                 const QList<int>& partnerRooms);
    void registerBlock(const RoomInfo& room);
    // Copies the rooms of the group numbered by groupId into the record of
    // the device that carries the group.
    void updateFromBlocks(HChassis* device, const QString& groupId);
    void setGroupName(int groupNumber, const QString& name);
    void clear();

    RCGroup* findGroup(int groupNumber) const;
    const RoomInfo* roomInfo(int groupNumber, int roomNumber) const;
    // "UNKNOWN" for a room that is not registered.
    QString roomName(int groupNumber, int roomNumber) const;
    // The node id of the block that defined the room; -1 when unknown.
    int roomField(int groupNumber, int roomNumber) const;
    int roomCount() const { return m_rooms.size(); }

    static QString roomKey(int groupNumber, int roomNumber);

private:
    QMap<QString, RoomInfo*> m_rooms;
    QMap<int, RCGroup*> m_groups;
};

#endif // HRCGROUPINFO_H
