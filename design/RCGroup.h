#ifndef RCGROUP_H
#define RCGROUP_H

#include <QList>
#include <QObject>
#include <QString>

class HRCGroupInfo;

// One room-combiner group of a device: its name and the numbers of the
// rooms registered for it.
class RCGroup : public QObject
{
    Q_OBJECT

public:
    RCGroup(int number, HRCGroupInfo* owner);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Room numbers in registration order, without repeats.
    const QList<int>& rooms() const { return m_rooms; }
    int number() const { return m_number; }
    HRCGroupInfo* owner() const { return m_pOwner; }

    void addRoom(int roomNumber);
    bool hasRoom(int roomNumber) const { return m_rooms.contains(roomNumber); }

private:
    QString m_name = QStringLiteral("NOT_NAMED");
    QList<int> m_rooms;
    int m_number;
    HRCGroupInfo* m_pOwner;
};

#endif // RCGROUP_H
