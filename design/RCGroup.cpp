/*
 * Holds a group's rooms and a pool of combinations that grows by one for every two registered
 * rooms, each new one taking the next colour. setCombos applies the device's reply by giving each
 * list one combination, and buildSetCommand writes the combinations back under the read lock.
 */
#include "RCGroup.h"

#include "RCCombo.h"
#include "SraLog.h"

#include <QDebug>
#include <QReadWriteLock>
#include <QSet>

#include <algorithm>

RCGroup::RCGroup(int number, HRCGroupInfo* owner)
    : m_number(number)
    , m_pOwner(owner)
{
}

const QStringList& RCGroup::comboColorList()
{
    // Combination i takes colour i, so there are at most eight combinations.
    static const QStringList colours = { QStringLiteral("crimson"), QStringLiteral("orange"),
                                         QStringLiteral("yellow"),  QStringLiteral("lime"),
                                         QStringLiteral("skyblue"), QStringLiteral("cyan"),
                                         QStringLiteral("orchid"),  QStringLiteral("sienna") };
    return colours;
}

QString RCGroup::comboText(const QList<int>& rooms)
{
    QStringList oneDigit;
    QStringList longer;
    for (int room : rooms) {
        const QString text = QString::number(room);
        (text.size() == 1 ? oneDigit : longer) << text;
    }
    // Example: rooms 12, 3, 10, 5 give 3,5,10,12; text order puts 100 before 20.
    oneDigit.sort(Qt::CaseSensitive);
    longer.sort(Qt::CaseSensitive);
    return (oneDigit + longer).join(QLatin1Char(','));
}

RCCombo* RCGroup::combo(int index) const
{
    return isComboIndex(index) ? m_combos.at(index) : nullptr;
}

void RCGroup::addRoom(int roomNumber)
{
    if (m_rooms.contains(roomNumber))
        return;
    m_rooms.append(roomNumber);
    // Example: room 2 makes 2/2 = 1 combination, room 3 still needs only 1, and room 4 adds a
    // second.
    if (m_rooms.size() >= 2 && m_rooms.size() / 2 > m_combos.size())
        addCombo();
}

int RCGroup::addCombo()
{
    const QStringList& colours = comboColorList();
    if (m_combos.size() >= colours.size())
        return -1;
    m_combos.append(new RCCombo(m_number, this));
    m_comboColors.append(colours.at(m_combos.size() - 1));
    return comboCount() - 1;
}

int RCGroup::comboIndexOf(int roomNumber) const
{
    for (int i = 0; i < comboCount(); ++i) {
        if (m_combos.at(i)->holds(roomNumber))
            return i;
    }
    return -1;
}

QString RCGroup::buildSetCommand(QReadWriteLock& lock) const
{
    QString lists;
    {
        const QReadLocker reading(&lock);
        for (const RCCombo* combo : m_combos) {
            // Combinations of one room or none are left out: [1,2], [5] and [] give the list
            // [1,2].
            if (combo->rooms().size() >= 2)
                lists += QLatin1Char('[') + comboText(combo->rooms()) + QLatin1Char(']');
        }
    }
    return QStringLiteral("SRC %1,%2\r").arg(m_number).arg(lists);
}

// The combination that takes a list: the one holding its first room, else
// the first empty one, else the last one holding one room, else the last.
RCCombo* RCGroup::targetFor(const QList<int>& list) const
{
    const int holding = comboIndexOf(list.constFirst());
    if (holding >= 0)
        return m_combos.at(holding);
    for (RCCombo* combo : m_combos) {
        if (combo->rooms().isEmpty())
            return combo;
    }
    for (auto it = m_combos.crbegin(); it != m_combos.crend(); ++it) {
        if ((*it)->rooms().size() == 1)
            return *it;
    }
    // Reached when every combination holds two or more rooms and none holds the list's first room;
    // the last one is overwritten.
    return m_combos.constLast();
}

void RCGroup::setCombos(const QList<QList<int>>& lists)
{
    // Too many lists are only logged; every list is still applied.
    if (lists.size() > m_combos.size())
        qCDebug(lcDesign).noquote() << QStringLiteral("RCGroup::setCombos: Combo count mismatch; too many new combos ")
                + QString::number(lists.size()) + QLatin1Char('/') + QString::number(m_combos.size());
    // Rooms that were alone before the reply are kept when the reply leaves them out.
    QSet<int> alone;
    for (const RCCombo* combo : std::as_const(m_combos)) {
        if (combo->rooms().size() == 1)
            alone.insert(combo->rooms().constFirst());
    }
    QSet<int> listed;
    for (const QList<int>& list : lists) {
        if (list.isEmpty() || m_combos.isEmpty())
            continue;
        RCCombo* target = targetFor(list);
        target->rooms() = list;
        // Once a list is placed, each of its rooms is in the target only.
        for (RCCombo* other : std::as_const(m_combos)) {
            if (other == target)
                continue;
            for (int room : list)
                other->rooms().removeAll(room);
        }
        for (int room : list)
            listed.insert(room);
    }
    // Example: with combinations [1,2] and [3] and the reply [[1,4]], the first becomes [1,4], 2
    // leaves every combination and 3 stays alone.
    for (int room : std::as_const(m_rooms)) {
        if (listed.contains(room) || alone.contains(room))
            continue;
        for (RCCombo* combo : std::as_const(m_combos))
            combo->rooms().removeAll(room);
    }
}
