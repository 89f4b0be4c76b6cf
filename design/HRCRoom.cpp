/*
 * A room node keeps no state of its own: colour, name and query calls go to its parent node with
 * this room's number, with a fallback when there is no parent. The parent's room-wide signals
 * reach it through the slots, which pass on only those for its own number.
 */
#include "HRCRoom.h"

#include "coreString.h"

#include <QAbstractItemModel>

HRCRoom::HRCRoom()
{
    setTypenum(QStringLiteral("0"));
    setTitle(IDS_RCROOM);
    setBlockFlag(false);
}

void HRCRoom::clickRoomControl()
{
    emit roomControlClicked(roomNumber());
}

QString HRCRoom::getColor(int) const
{
    const HNode* group = parentNode();
    // The room argument is ignored; without a parent the room is drawn purple.
    return group ? group->getColor(roomNumber()) : QStringLiteral("purple");
}

void HRCRoom::getCombinedRoomNames(int, QStringList& names) const
{
    if (const HNode* group = parentNode())
        group->getCombinedRoomNames(roomNumber(), names);
}

bool HRCRoom::isQueryPending() const
{
    const HNode* group = parentNode();
    return group && group->isQueryPending();
}

QString HRCRoom::getQueryCommand()
{
    HNode* group = parentNode();
    return group ? group->getQueryCommand() : QString();
}

void HRCRoom::handleQueryResponse(const QString& reply)
{
    if (HNode* group = parentNode())
        group->handleQueryResponse(reply);
}

QString HRCRoom::getRoomNames() const
{
    const HNode* group = parentNode();
    return group ? group->getRoomNames() : QString();
}

QString HRCRoom::getPlatform() const
{
    return QStringLiteral("Sonmara");
}

QString HRCRoom::getCategory() const
{
    return IDS_CATEGORY_RCROOMS;
}

QModelIndex HRCRoom::findModelItem(const QAbstractItemModel* model) const
{
    const HNode* group = parentNode();
    if (!model || !group || model->rowCount() == 0)
        return QModelIndex();
    // Two hits are asked for so that a second one shows up: a label shared by two rows yields no
    // index.
    const QModelIndexList matches =
            model->match(model->index(0, 0), Qt::DisplayRole, group->label(), 2,
                         Qt::MatchFixedString | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    return matches.size() == 1 ? matches.constFirst() : QModelIndex();
}

void HRCRoom::onUpdateRoomColor(const QString& colour, int room)
{
    // Example: a colour for room 3 reaches every room's slot, and only room 3 re-emits it.
    if (room == roomNumber())
        emit updateRoomColor(colour, room);
}

void HRCRoom::onSendMessage(const QString& message, int room)
{
    if (room == roomNumber())
        emit sendMessage(message, room);
}

void HRCRoom::onShowErrorDialog(const QString& text, int room)
{
    if (room == roomNumber())
        emit showErrorDialog(text, room);
}
