#ifndef ROOMINFO_H
#define ROOMINFO_H

#include <QList>
#include <QObject>
#include <QString>

// One room of a room-combiner group, as a room-router or room-combiner
// block of the design defines it.
class RoomInfo : public QObject
{
    Q_OBJECT

public:
    RoomInfo(const QString& name, int roomNumber, int groupNumber, bool freeCombine, int nodeId,
             const QList<int>& partnerRooms);

    const QString& name() const { return m_name; }
    int groupNumber() const { return m_groupNumber; }
    int comboIndex() const { return m_comboIndex; }
    void setComboIndex(int index) { m_comboIndex = index; }
    int roomNumber() const { return m_roomNumber; }
    // True: the room may join any combination; false: only one that already
    // holds one of its partner rooms.
    bool freeCombine() const { return m_freeCombine; }
    int nodeId() const { return m_nodeId; }
    const QList<int>& partnerRooms() const { return m_partnerRooms; }

private:
    QString m_name;
    int m_groupNumber;
    int m_comboIndex = -1;
    int m_roomNumber;
    bool m_freeCombine;
    int m_nodeId;
    QList<int> m_partnerRooms;
};

#endif // ROOMINFO_H
