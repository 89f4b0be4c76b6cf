#ifndef RCCOMBO_H
#define RCCOMBO_H

#include <QList>
#include <QObject>
#include <QString>

class RoomInfo;

// One combination of a room-combiner group: the rooms joined together, in
// the order in which they joined. The commands it builds are the device's
// incremental join and split commands for one room.
class RCCombo : public QObject
{
    Q_OBJECT

public:
    explicit RCCombo(int groupNumber, QObject* parent = nullptr);

    // Prefix of a refused change; the rest is the text the user is shown.
    static QString failurePrefix() { return QStringLiteral("FAILURE::"); }

    int groupNumber() const { return m_groupNumber; }
    const QList<int>& rooms() const { return m_rooms; }
    QList<int>& rooms() { return m_rooms; }
    bool holds(int roomNumber) const { return m_rooms.contains(roomNumber); }

    // The command that joins the room to this combination. A room router
    // joins through the partners the combination holds; without one it is
    // refused (accepted turns false, the result is failurePrefix() and the
    // reason). Empty without a room record.
    QString joinCommand(int roomNumber, const RoomInfo* room, bool& accepted) const;
    // The command that splits the room, which has already left, from the
    // rooms still here; empty when no partner is left. Never refused.
    QString splitCommand(int roomNumber, const RoomInfo* room) const;

private:
    QString commandFor(const char* format, int roomNumber, const RoomInfo& room) const;

    QList<int> m_rooms;
    int m_groupNumber;
};

#endif // RCCOMBO_H
