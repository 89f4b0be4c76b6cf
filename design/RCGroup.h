#ifndef RCGROUP_H
#define RCGROUP_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HRCGroupInfo;
class QReadWriteLock;
class RCCombo;

// One room-combiner group of a device: its name, the numbers of the rooms
// registered for it, its combinations and their colours. A group of n rooms
// has n/2 combinations, at most as many as there are colours; they live as
// long as the group.
class RCGroup : public QObject
{
    Q_OBJECT

public:
    RCGroup(int number, HRCGroupInfo* owner);

    // The colour of a room in no combination, and the colours of the
    // combinations, combination i having colour i in every group.
    static QString defaultColor() { return QStringLiteral("lightgray"); }
    static const QStringList& comboColorList();
    // A combination's rooms as the device writes them: one-digit numbers
    // first, then the others, each part sorted as text.
    static QString comboText(const QList<int>& rooms);

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // Room numbers in registration order, without repeats.
    const QList<int>& rooms() const { return m_rooms; }
    const QList<RCCombo*>& combos() const { return m_combos; }
    RCCombo* combo(int index) const;
    int comboCount() const { return static_cast<int>(m_combos.size()); }
    bool isComboIndex(int index) const { return index >= 0 && index < comboCount(); }
    const QStringList& comboColors() const { return m_comboColors; }
    int number() const { return m_number; }
    HRCGroupInfo* owner() const { return m_pOwner; }

    // The reply of the device that was applied last; a reply equal to it
    // is not applied again.
    const QString& lastGrcResponse() const { return m_lastGrcResponse; }
    void setLastGrcResponse(const QString& reply) { m_lastGrcResponse = reply; }

    void addRoom(int roomNumber);
    // Index of the new combination; -1 when every colour is taken.
    int addCombo();
    bool hasRoom(int roomNumber) const { return m_rooms.contains(roomNumber); }
    // The first combination that holds the room; -1 when none does.
    int comboIndexOf(int roomNumber) const;

    // The command that sets every combination of two or more rooms at once.
    QString buildSetCommand(QReadWriteLock& lock) const;
    // Takes the device's combinations, each a list of room numbers; the
    // caller holds the write lock. Rooms alone in a combination are kept
    // unless a list takes them elsewhere.
    void setCombos(const QList<QList<int>>& lists);

private:
    RCCombo* targetFor(const QList<int>& list) const;

    QString m_name = QStringLiteral("NOT_NAMED");
    QList<int> m_rooms;
    QList<RCCombo*> m_combos;
    QStringList m_comboColors;
    int m_number;
    HRCGroupInfo* m_pOwner;
    QString m_lastGrcResponse;
};

#endif // RCGROUP_H
