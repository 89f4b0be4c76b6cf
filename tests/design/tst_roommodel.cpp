/*
 * Tests HRCGroupInfo's model of room combinations: how rooms are registered and coloured, the SRC
 * command built from a group's combinations, how GRC replies are parsed and applied, how clicks
 * join, leave or move rooms, and lookups of what was never registered. Most tests register two
 * groups of six rooms with registerRooms, force a starting state with setState, act once, then
 * read the state back with state and compare it as text from describe, along with each room's
 * combination index from comboIndexes. Since both groups number their rooms 1 to 6, tests also
 * check that the untouched group stayed empty.
 */
#include "HRCGroupInfo.h"
#include "RCCombo.h"
#include "RCGroup.h"
#include "RoomInfo.h"
#include "TestEnvironment.h"

namespace {

using Combos = QList<QList<int>>;

// Group 1's rooms are registered with true and no partners, group 2's with false and neighbour
// partners; clicks send different commands for each.
constexpr int FreeGroup = 1;
constexpr int RouterGroup = 2;

// Group 1: six free rooms "Main-Hall A" to "Main-Hall F". Group 2: six room
// routers "Main-Room 1" to "Main-Room 6", each partnered with its
// neighbours. Both have three combinations.
void registerRooms(HRCGroupInfo& info)
{
    for (int room = 1; room <= 6; ++room) {
        // Room numbers 1 to 6 are used in both groups and only the group tells them apart; the
        // next-to-last argument is 100 plus the room here and 200 plus it below.
        info.addRoom(room, QStringLiteral("Main-Hall %1").arg(QChar('A' + room - 1)), FreeGroup, true, 100 + room, {});
        // Room 1 gets {2}, room 3 gets {2, 4}, room 6 gets {5}.
        QList<int> partners;
        if (room > 1)
            partners << room - 1;
        if (room < 6)
            partners << room + 1;
        info.addRoom(room, QStringLiteral("Main-Room %1").arg(room), RouterGroup, false, 200 + room, partners);
    }
}

// Puts the group's combinations into the state given, as a sequence of
// clicks and replies would have left them.
void setState(HRCGroupInfo& info, int groupNumber, const Combos& combos)
{
    RCGroup* group = info.findGroup(groupNumber);
    // Combinations past the end of combos are emptied, and lists past the group's count are
    // dropped.
    for (int i = 0; i < group->comboCount(); ++i)
        group->combo(i)->rooms() = i < combos.size() ? combos.at(i) : QList<int>();
    // The first loop writes only the lists, so each room's combination index is then set from the
    // group's own lookup; roomInfo hands out a const pointer, hence the const_cast.
    for (int room : group->rooms())
        const_cast<RoomInfo*>(info.roomInfo(groupNumber, room))->setComboIndex(group->comboIndexOf(room));
}

Combos state(const HRCGroupInfo& info, int groupNumber)
{
    Combos combos;
    for (const RCCombo* combo : info.findGroup(groupNumber)->combos())
        combos << combo->rooms();
    // Trailing empty combinations are dropped and inner ones kept: lists [1,2], [], [] read back
    // as one list, while [], [3], [] read back as two.
    while (!combos.isEmpty() && combos.constLast().isEmpty())
        combos.removeLast();
    return combos;
}

// Combinations as text, "[1,2][][3]": compared so, empty combinations
// need no list comparison.
QString describe(const Combos& combos)
{
    QString text;
    for (const QList<int>& combo : combos) {
        QStringList rooms;
        for (int room : combo)
            rooms << QString::number(room);
        text += QLatin1Char('[') + rooms.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

// In the order of the group's rooms, 1 to 6 here, as the indexes columns list them; -1 marks a
// room in no combination.
QList<int> comboIndexes(const HRCGroupInfo& info, int groupNumber)
{
    QList<int> indexes;
    for (int room : info.findGroup(groupNumber)->rooms())
        indexes << info.roomInfo(groupNumber, room)->comboIndex();
    return indexes;
}

} // namespace

class TestRoomModel : public QObject
{
    Q_OBJECT

private slots:
    void registration_data();
    void registration();
    void comboTextAndSetCommand_data();
    void comboTextAndSetCommand();
    void grcReplies_data();
    void grcReplies();
    void moreListsThanCombosFillTheThreeAndAreLogged();
    void rememberedReplyPerGroup();
    void clicks_data();
    void clicks();
    void combinedRoomNames_data();
    void combinedRoomNames();
    void lookupsOfMissingRooms();
};

void TestRoomModel::registration_data()
{
    QTest::addColumn<QList<int>>("rooms");
    QTest::addColumn<QList<int>>("registered");
    QTest::addColumn<QStringList>("colours");

    QList<int> sixteen;
    QList<int> twenty;
    for (int room = 1; room <= 20; ++room) {
        twenty << room;
        if (room <= 16)
            sixteen << room;
    }
    // The rows expect one colour per combination, half the distinct rooms rounded down and at most
    // eight: one room gives none, three give one, five give two, sixteen and twenty give all
    // eight.
    const QStringList all = RCGroup::comboColorList();
    QTest::newRow("one room") << QList<int>{ 4 } << QList<int>{ 4 } << QStringList{};
    QTest::newRow("five rooms") << QList<int>{ 1, 2, 3, 4, 5 } << QList<int>{ 1, 2, 3, 4, 5 }
                                << QStringList{ "crimson", "orange" };
    QTest::newRow("repeats add nothing") << QList<int>{ 1, 2, 2, 1, 3, 3 } << QList<int>{ 1, 2, 3 }
                                         << QStringList{ "crimson" };
    QTest::newRow("sixteen rooms") << sixteen << sixteen << all;
    QTest::newRow("twenty rooms, still eight") << twenty << twenty << all;
}

void TestRoomModel::registration()
{
    QFETCH(QList<int>, rooms);
    QFETCH(QList<int>, registered);
    QFETCH(QStringList, colours);

    HRCGroupInfo info;
    for (int room : rooms)
        info.addRoom(room, "Proc-Room", 3, true, room, {});
    const RCGroup* group = info.findGroup(3);
    QVERIFY(group);
    QCOMPARE(group->rooms(), registered);
    QCOMPARE(group->comboCount(), int(colours.size()));
    QCOMPARE(info.groupEntry(3), colours);
    QCOMPARE(RCGroup::comboColorList(),
             QStringList({ "crimson", "orange", "yellow", "lime", "skyblue", "cyan", "orchid", "sienna" }));
    // The name of a group that was never named.
    QCOMPARE(info.findGroup(3)->name(), QString("NOT_NAMED"));
}

void TestRoomModel::comboTextAndSetCommand_data()
{
    QTest::addColumn<Combos>("combos");
    QTest::addColumn<QString>("command");
    // Within each part one-digit rooms come first, then the rest sorted as text: 12, 3, 1, 10
    // becomes 1, 3, 10, 12, and 2, 100, 20 stays so because "100" sorts before "20".
    QTest::newRow("one-digit rooms first, each part sorted as text")
        << Combos{ { 12, 3, 1, 10 } } << "SRC 1,[1,3,10,12]\r";
    QTest::newRow("longer numbers sorted as text") << Combos{ { 2, 100, 20 } } << "SRC 1,[2,100,20]\r";
    // Combinations of a single room are not sent; when none has two, the command ends right after
    // the comma.
    QTest::newRow("combinations of one room are left out")
        << Combos{ { 2, 1 }, { 3, 5, 4 }, { 6 } } << "SRC 1,[1,2][3,4,5]\r";
    QTest::newRow("nothing combined") << Combos{ { 6 }, {} } << "SRC 1,\r";
}

void TestRoomModel::comboTextAndSetCommand()
{
    QFETCH(Combos, combos);
    QFETCH(QString, command);

    HRCGroupInfo info;
    // Ten rooms give five combinations, more than any row uses, with room numbers of one to three
    // digits.
    for (int room : { 1, 2, 3, 4, 5, 6, 10, 12, 20, 100 })
        info.addRoom(room, "Proc-Room", 1, true, room, {});
    RCGroup* group = info.findGroup(1);
    for (int i = 0; i < group->comboCount(); ++i)
        group->combo(i)->rooms() = i < combos.size() ? combos.at(i) : QList<int>();
    // buildSetCommand takes a lock; a local one is enough with nothing else running.
    QReadWriteLock lock;
    QCOMPARE(group->buildSetCommand(lock), command);
}

void TestRoomModel::grcReplies_data()
{
    QTest::addColumn<Combos>("before");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Combos>("after");
    QTest::addColumn<QList<int>>("indexes");

    const Combos none;
    const Combos pair{ { 1, 2 } };
    // Rooms 1 and 2 in combination 0 and the rest in none: the state that each refused reply must
    // leave unchanged.
    const QList<int> pairIndexes{ 0, 0, -1, -1, -1, -1 };
    QTest::newRow("two combinations") << none << "GRC 1,[1,2][3,4]\r" << Combos{ { 1, 2 }, { 3, 4 } }
                                      << QList<int>{ 0, 0, 1, 1, -1, -1 };
    QTest::newRow("without its CR") << none << "GRC 1,[1,2][3,4]" << Combos{ { 1, 2 }, { 3, 4 } }
                                    << QList<int>{ 0, 0, 1, 1, -1, -1 };
    // The new [5,6] goes to combination 1, which held its first room 5, and room 4 leaves it.
    QTest::newRow("a list follows its first room") << Combos{ {}, { 4, 5 } } << "GRC 1,[5,6]\r"
                                                   << Combos{ {}, { 5, 6 } } << QList<int>{ -1, -1, -1, -1, 1, 1 };
    // An empty reply clears every list of two or more; room 3, alone, keeps combination 1.
    QTest::newRow("nothing combined keeps a room alone")
        << Combos{ { 1, 2 }, { 3 }, { 5, 6 } } << "GRC 1,\r" << Combos{ {}, { 3 } }
        << QList<int>{ -1, -1, 1, -1, -1, -1 };
    // Rooms 1 and 2 held no combination, so their list takes the first one not holding room 5.
    QTest::newRow("a room alone stays beside a new list")
        << Combos{ { 5 } } << "GRC 1,[1,2]\r" << Combos{ { 5 }, { 1, 2 } } << QList<int>{ 1, 1, -1, -1, 0, -1 };
    QTest::newRow("a list takes a room alone") << Combos{ { 5 } } << "GRC 1,[5,6]\r" << Combos{ { 5, 6 } }
                                               << QList<int>{ -1, -1, -1, -1, 0, 0 };
    // Each reply from here to the two blanks is refused whole: group 0, no number, no comma, an
    // unknown group, a number past int, another command's reply, or a doubled blank.
    QTest::newRow("group 0") << pair << "GRC 0,[3,4]\r" << pair << pairIndexes;
    QTest::newRow("no group number") << pair << "GRC,[3,4]\r" << pair << pairIndexes;
    QTest::newRow("no comma after the number") << pair << "GRC 1 [3,4]\r" << pair << pairIndexes;
    QTest::newRow("unknown group") << pair << "GRC 99,[3,4]\r" << pair << pairIndexes;
    QTest::newRow("group number beyond int") << pair << "GRC 99999999999,[3,4]\r" << pair << pairIndexes;
    QTest::newRow("another command's reply") << pair << "SRC 1,[3,4]\r" << pair << pairIndexes;
    QTest::newRow("two blanks") << pair << "GRC  1,[3,4]\r" << pair << pairIndexes;
    // The closed [3,4] is still applied without a CR and the unclosed list is ignored; 1 and 2
    // leave combination 0, and 3 and 4 land in combination 1.
    QTest::newRow("unterminated list is skipped") << pair << "GRC 1,[3,4][5,6" << Combos{ {}, { 3, 4 } }
                                                  << QList<int>{ -1, -1, 1, 1, -1, -1 };
    // Empty pieces and repeats are dropped before counting, and a list left with one room makes no
    // combination and clears the old pair.
    QTest::newRow("empty pieces") << none << "GRC 1,[1,,2,]\r" << pair << pairIndexes;
    QTest::newRow("a repeated room counts once") << none << "GRC 1,[1,1,2]\r" << pair << pairIndexes;
    QTest::newRow("one room left after repeats") << pair << "GRC 1,[3,3]\r" << none << QList<int>(6, -1);
    // 7, 0, -2, x and 99999999999 are each dropped, leaving [1,2].
    QTest::newRow("unregistered, zero, negative and text rooms")
        << none << "GRC 1,[7,1,0,-2,x,2,99999999999]\r" << pair << pairIndexes;
    // With 7 dropped only room 1 is left, so no combination forms and the pair is cleared.
    QTest::newRow("one registered room") << pair << "GRC 1,[1,7]\r" << none << QList<int>(6, -1);
}

void TestRoomModel::grcReplies()
{
    QFETCH(Combos, before);
    QFETCH(QString, reply);
    QFETCH(Combos, after);
    QFETCH(QList<int>, indexes);

    HRCGroupInfo info;
    registerRooms(info);
    setState(info, FreeGroup, before);
    info.handleGrcResponse(reply);
    QCOMPARE(describe(state(info, FreeGroup)), describe(after));
    QCOMPARE(comboIndexes(info, FreeGroup), indexes);
    // Group 2 numbers its rooms 1 to 6 too and must not take group 1's reply.
    QCOMPARE(describe(state(info, RouterGroup)), describe(Combos()));
}

// The fourth list takes the combination of its first room: the group keeps
// its three, and no room is in two of them.
void TestRoomModel::moreListsThanCombosFillTheThreeAndAreLogged()
{
    HRCGroupInfo info;
    registerRooms(info);
    // Both debug lines must be printed, or QTest fails the test.
    QTest::ignoreMessage(QtDebugMsg, "RCGroup::setCombos: Combo count mismatch; too many new combos 4/3");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(" GRC response: GRC 1,\\[1,2\\]\\[3,4\\]\\[5,6\\]\\[1,3\\]$"));
    info.handleGrcResponse("GRC 1,[1,2][3,4][5,6][1,3]\r");

    QCOMPARE(info.findGroup(FreeGroup)->comboCount(), 3);
    // [1,2], [3,4] and [5,6] fill the three combinations; [1,3] then takes combination 0, the one
    // of room 1, so 2 drops out and 3 leaves combination 1, where 4 stays alone.
    QCOMPARE(describe(state(info, FreeGroup)), describe(Combos{ { 1, 3 }, { 4 }, { 5, 6 } }));
    QCOMPARE(comboIndexes(info, FreeGroup), (QList<int>{ 0, -1, 0, 1, 2, 2 }));
    QCOMPARE(describe(state(info, RouterGroup)), describe(Combos()));
}

// A reply equal to the last one applied for its group is not applied
// again, until a click changed the model, a refusal came or the rooms were
// built anew.
void TestRoomModel::rememberedReplyPerGroup()
{
    HRCGroupInfo info;
    registerRooms(info);
    const QString reply = "GRC 1,[1,2]\r";
    info.handleGrcResponse(reply);
    setState(info, FreeGroup, { { 1, 2, 3 } });
    // Same text as the last reply applied to group 1, so it is skipped and the state setState
    // wrote stays.
    info.handleGrcResponse(reply);
    QCOMPARE(describe(state(info, FreeGroup)), describe(Combos({ { 1, 2, 3 } })));

    QString colour;
    // Room 3 leaves combination 0 and the group's new lists are sent; after this click the same
    // reply applies again.
    QCOMPARE(info.roomClicked(3, FreeGroup, 0, colour), QString("SRC 1,[1,2]\r"));
    setState(info, FreeGroup, { { 1 } });
    info.handleGrcResponse(reply);
    QCOMPARE(describe(state(info, FreeGroup)), describe(Combos({ { 1, 2 } })));

    // Another group's reply does not count as this group's.
    info.handleGrcResponse("GRC 2,[3,4]\r");
    setState(info, FreeGroup, { { 1 } });
    // Group 2's reply left group 1's memory as it was, so this reply is skipped until
    // clearLastGrcResponse.
    info.handleGrcResponse(reply);
    QCOMPARE(describe(state(info, FreeGroup)), describe(Combos({ { 1 } })));
    info.clearLastGrcResponse(FreeGroup);
    info.handleGrcResponse(reply);
    QCOMPARE(describe(state(info, FreeGroup)), describe(Combos({ { 1, 2 } })));

    // A refused join changes nothing, yet the same reply is applied again.
    info.handleGrcResponse("GRC 2,[3,4]\r");
    setState(info, RouterGroup, { { 3, 4, 5 } });
    // Room 1's only partner, 2, is not in the combination, so the join is refused.
    QVERIFY(info.roomClicked(1, RouterGroup, 0, colour).startsWith("FAILURE::"));
    QCOMPARE(describe(state(info, RouterGroup)), describe(Combos({ { 3, 4, 5 } })));
    info.handleGrcResponse("GRC 2,[3,4]\r");
    QCOMPARE(describe(state(info, RouterGroup)), describe(Combos({ { 3, 4 } })));
}

void TestRoomModel::clicks_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<Combos>("before");
    QTest::addColumn<int>("room");
    // Index of the combination the room was clicked into.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("command");
    // What roomClicked writes into its colour argument.
    QTest::addColumn<QString>("colour");
    QTest::addColumn<Combos>("after");
    // The room's combination index afterwards; -2 marks the unregistered room, whose own checks
    // are skipped.
    QTest::addColumn<int>("comboIndex");

    const int free = FreeGroup;
    const int router = RouterGroup;
    QTest::newRow("free room into an empty combination: nothing sent")
        << free << Combos{} << 1 << 0 << "" << "crimson" << Combos{ { 1 } } << 0;
    QTest::newRow("free room joins: the whole group is set")
        << free << Combos{ { 1 } } << 2 << 0 << "SRC 1,[1,2]\r" << "crimson" << Combos{ { 1, 2 } } << 0;
    QTest::newRow("free room joins the second combination")
        << free << Combos{ { 1, 2 }, { 4 } } << 3 << 1 << "SRC 1,[1,2][3,4]\r" << "orange"
        << Combos{ { 1, 2 }, { 4, 3 } } << 1;
    QTest::newRow("free room leaves a combination of three")
        << free << Combos{ { 1, 2, 3 } } << 2 << 0 << "SRC 1,[1,3]\r" << "lightgray" << Combos{ { 1, 3 } } << -1;
    // Leaving a pair sends the remaining room, the leaving one, then S: 1,2 when 2 leaves, 2,1
    // when 1 leaves.
    QTest::newRow("free room leaves a combination of two: the split alone")
        << free << Combos{ { 1, 2 } } << 2 << 0 << "SRC 1,1,2,S\r" << "lightgray" << Combos{ { 1 } } << -1;
    QTest::newRow("free room leaves a combination of two, another remains")
        << free << Combos{ { 1, 2 }, { 3, 4 } } << 1 << 0 << "SRC 1,2,1,S\r" << "lightgray"
        << Combos{ { 2 }, { 3, 4 } } << -1;
    QTest::newRow("free room alone leaves: nothing sent")
        << free << Combos{ { 1 } } << 1 << 0 << "" << "lightgray" << Combos{} << -1;
    QTest::newRow("free room moves: the whole group is set")
        << free << Combos{ { 1, 2, 3 }, { 4, 5 } } << 3 << 1 << "SRC 1,[1,2][3,4,5]\r" << "orange"
        << Combos{ { 1, 2 }, { 4, 5, 3 } } << 1;
    QTest::newRow("free room alone moves to an empty combination")
        << free << Combos{ { 1 } } << 1 << 2 << "" << "yellow" << Combos{ {}, {}, { 1 } } << 2;
    // Router rooms join one partner at a time: the partner already in the combination, the room,
    // then J; two partners give two commands joined by a semicolon.
    QTest::newRow("router joins through its partner")
        << router << Combos{ { 2 } } << 3 << 0 << "SRC 2,2,3,J\r" << "crimson" << Combos{ { 2, 3 } } << 0;
    QTest::newRow("router joins through two partners")
        << router << Combos{ { 2, 4 } } << 3 << 0 << "SRC 2,2,3,J\r;SRC 2,4,3,J\r" << "crimson"
        << Combos{ { 2, 4, 3 } } << 0;
    QTest::newRow("router into an empty combination")
        << router << Combos{} << 1 << 0 << "" << "crimson" << Combos{ { 1 } } << 0;
    QTest::newRow("router without a partner there is refused")
        << router << Combos{ { 5, 6 } } << 1 << 0
        << "FAILURE::Cannot add 'Main-Room 1' to the selected combination." << "lightgray" << Combos{ { 5, 6 } }
        << -1;
    QTest::newRow("router leaves, a partner remains")
        << router << Combos{ { 1, 2, 3 } } << 3 << 0 << "SRC 2,2,3,S\r" << "lightgray" << Combos{ { 1, 2 } } << -1;
    QTest::newRow("router leaves two partners")
        << router << Combos{ { 2, 3, 4 } } << 3 << 0 << "SRC 2,2,3,S\r;SRC 2,4,3,S\r" << "lightgray"
        << Combos{ { 2, 4 } } << -1;
    // Room 5's partners 4 and 6 are not in the combination, so nothing is sent.
    QTest::newRow("router leaves, no partner remains")
        << router << Combos{ { 1, 2, 5 } } << 5 << 0 << "" << "lightgray" << Combos{ { 1, 2 } } << -1;
    QTest::newRow("router moves and its join is refused: split, then the refusal")
        << router << Combos{ { 2, 3 }, { 5, 6 } } << 3 << 1
        << "SRC 2,2,3,S\r;FAILURE::Cannot add 'Main-Room 3' to the selected combination." << "lightgray"
        << Combos{ { 2 }, { 5, 6 } } << -1;
    // The group has combinations 0 to 2, so selecting 3 changes nothing and room 1 stays in
    // combination 0.
    QTest::newRow("selected combination beyond the group's")
        << free << Combos{ { 1, 2 } } << 1 << 3 << "" << "crimson" << Combos{ { 1, 2 } } << 0;
    QTest::newRow("selected combination beyond the colours")
        << free << Combos{ { 1, 2 } } << 3 << 8 << "" << "lightgray" << Combos{ { 1, 2 } } << -1;
    QTest::newRow("negative selected combination")
        << free << Combos{ { 1, 2 } } << 3 << -1 << "" << "lightgray" << Combos{ { 1, 2 } } << -1;
    QTest::newRow("unregistered room") << free << Combos{ { 1, 2 } } << 9 << 0 << "" << "lightgray"
                                       << Combos{ { 1, 2 } } << -2;
}

void TestRoomModel::clicks()
{
    QFETCH(int, group);
    QFETCH(Combos, before);
    QFETCH(int, room);
    QFETCH(int, selected);
    QFETCH(QString, command);
    QFETCH(QString, colour);
    QFETCH(Combos, after);
    QFETCH(int, comboIndex);

    HRCGroupInfo info;
    registerRooms(info);
    setState(info, group, before);
    // Every row expects a colour, so this start value shows each click writes it.
    QString given = "unset";
    QCOMPARE(info.roomClicked(room, group, selected, given), command);
    QCOMPARE(given, colour);
    QCOMPARE(describe(state(info, group)), describe(after));
    if (comboIndex != -2) {
        QCOMPARE(info.roomInfo(group, room)->comboIndex(), comboIndex);
        // lightgray for a room in no combination, otherwise the colour at its index.
        QCOMPARE(info.roomColor(group, room), comboIndex < 0 ? QString("lightgray")
                                                             : RCGroup::comboColorList().at(comboIndex));
    }
    // A click stays within its own group: the other group must still be empty.
    QCOMPARE(describe(state(info, group == FreeGroup ? RouterGroup : FreeGroup)), describe(Combos()));
}

void TestRoomModel::combinedRoomNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    // Room 1's list names the other rooms of its combination: a name with exactly one '-' shows
    // what follows it and any other is shown whole, so "Hall-" shows as empty.
    QTest::newRow("two parts: the second") << QStringList{ "Main-Hall A", "Main-Hall B", "Proc-Foyer" }
                                           << QStringList{ "Hall B", "Foyer" };
    QTest::newRow("other shapes whole") << QStringList{ "Main", "A-B-C", "Hall-" } << QStringList{ "A-B-C", "" };
}

void TestRoomModel::combinedRoomNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);

    HRCGroupInfo info;
    for (int room = 1; room <= names.size(); ++room)
        info.addRoom(room, names.at(room - 1), 1, true, room, {});
    // Room 4 is in no combination, so its list comes back empty.
    info.addRoom(4, "Side-Alone", 1, true, 4, {});
    info.handleGrcResponse("GRC 1,[1,2,3]\r");
    // Starts with an entry, so the comparison shows the list is replaced, not added to.
    QStringList out{ "stale" };
    info.combinedRoomNames(1, 1, out);
    QCOMPARE(out, shown);
    info.combinedRoomNames(4, 1, out);
    QCOMPARE(out, QStringList());
}

void TestRoomModel::lookupsOfMissingRooms()
{
    HRCGroupInfo info;
    registerRooms(info);
    // Lookups of a group or room never registered fall back to UNKNOWN, -1, lightgray, false and
    // an empty entry.
    QCOMPARE(info.roomName(1, 9), QString("UNKNOWN"));
    QCOMPARE(info.roomField(9, 1), -1);
    QCOMPARE(info.roomColor(9, 1), QString("lightgray"));
    QVERIFY(!info.isRoomInCombo(1, 9, 0));
    // A negative combination index holds no room.
    QVERIFY(!info.isRoomInCombo(1, 1, -1));
    QCOMPARE(info.groupEntry(9), QStringList());
    // clear drops rooms and groups alike.
    info.clear();
    QCOMPARE(info.roomCount(), 0);
    QVERIFY(!info.findGroup(1));
}

SRA_TEST_MAIN(TestRoomModel)
#include "tst_roommodel.moc"
