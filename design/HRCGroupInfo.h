#ifndef HRCGROUPINFO_H
#define HRCGROUPINFO_H

#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

class HChassis;
class RCCombo;
class RCGroup;
class RoomInfo;

// The room-combining record of one device: every room of every
// room-combiner group that the device's blocks define, the groups with their
// combinations and colours, the click that joins a room to a combination or
// splits it off (answered with the device command to send, or a refusal
// that begins with RCCombo::failurePrefix()), and the device's answer to the
// group query. It owns its room and group records.
//
// The lock guards the combinations' room lists and every room's combination
// index. It is not recursive: no operation holding it calls another that
// takes it.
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
    // The colours of the group's combinations; empty for an unknown group.
    QStringList groupEntry(int groupNumber) const;
    // The colour of the room's combination; RCGroup::defaultColor() when it
    // is in none.
    QString roomColor(int groupNumber, int roomNumber) const;
    bool isRoomInCombo(int roomNumber, int groupNumber, int comboIndex) const;
    // The names of the other rooms of the room's combination; a name of two
    // parts joined by "-" gives its second part.
    void combinedRoomNames(int roomNumber, int groupNumber, QStringList& names) const;

    // The user clicked the room: it leaves the selected combination when it
    // is in it, else it moves to or joins it. The answer is the command to
    // send (empty: nothing to send), a refusal, or the split the room made
    // followed by ";" and a refusal of its join; colour is the room's colour
    // afterwards. A selected combination that is not one of the group's
    // changes nothing.
    QString roomClicked(int roomNumber, int groupNumber, int selectedCombo, QString& colour);
    // Applies the device's answer to the group query, "GRC g,[r,r][r,r,r]"
    // with or without its CR; anything else is ignored.
    void handleGrcResponse(const QString& reply);
    // The next answer for the group is applied even when it equals the last.
    void clearLastGrcResponse(int groupNumber);

    static QString roomKey(int groupNumber, int roomNumber);

private:
    RoomInfo* mutableRoom(int groupNumber, int roomNumber) const;
    // The two halves of a click; the caller holds the write lock.
    QString addRoomToCombo(int roomNumber, RCGroup& group, int comboIndex, RoomInfo* room);
    QString removeRoomFromCombo(int roomNumber, RCGroup& group, int comboIndex, RoomInfo* room, bool* oneLeft);
    QString moveOrJoin(RoomInfo& room, RCGroup& group, int selectedCombo, QString& colour, bool& changed);
    QString leave(RoomInfo& room, RCGroup& group, int selectedCombo, bool& oneLeft, bool& changed);
    // The lists of a reply that the group may take: registered rooms, each
    // once, two or more to a list.
    static QList<QList<int>> validLists(const QStringList& parts, const RCGroup& group);
    // Sets every room's combination index from the combinations; the
    // caller holds the write lock.
    void updateComboIndexes();

    QMap<QString, RoomInfo*> m_rooms;
    QMap<int, RCGroup*> m_groups;
    mutable QReadWriteLock m_lock;
};

#endif // HRCGROUPINFO_H
