/*
 * Ties one room-combiner group node to the room-combining record of its parent chassis. buildRooms
 * makes or renames one room child per recorded room and wires signals, so that a room click
 * reaches onRoomControlClicked, which asks the record and sends the command, colour or refusal
 * back toward the rooms. isQueryPending is true during the hold-off after getQueryCommand starts
 * the single-shot timer, and handleQueryResponse passes the answer to the record before telling
 * the rooms. Searches treat the group as a leaf for its own category and otherwise look among the
 * rooms.
 */
#include "HRCGroup.h"

#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroupInfo.h"
#include "HRCRoom.h"
#include "RCCombo.h"
#include "RCGroup.h"
#include "coreString.h"

HRCGroup::HRCGroup()
{
    setTypenum(QStringLiteral("0"));
    setTitle(IDS_RCGROUP);
    // Single-shot: each getQueryCommand restarts it, and it stays active only until it fires once.
    m_queryTimer.setSingleShot(true);
    // Never earlier than the hold-off.
    m_queryTimer.setTimerType(Qt::PreciseTimer);
    m_queryTimer.setInterval(QueryHoldOffMs);
}

HRCGroup::~HRCGroup()
{
    deleteChildren();
}

int HRCGroup::groupNumber() const
{
    // A non-numeric or empty id gives 0.
    return id().toInt(nullptr, 10);
}

HRCGroupInfo* HRCGroup::roomModel() const
{
    // Only a parent that is an HChassis supplies the record; under any other node every
    // record-backed method takes its fallback.
    auto* chassis = qobject_cast<HChassis*>(parentNode());
    return chassis ? chassis->roomCombineIndex() : nullptr;
}

// --- Searches and collections: a leaf for its own category ---

void HRCGroup::updateFrom(HNode*) {}

HNode* HRCGroup::findByCategory(const QString& category)
{
    // For its own category the group answers as a single node and does not search its rooms; any
    // other category is looked up among the children.
    if (category == getCategory())
        return HNode::findByCategory(category);
    return HComposite::findByCategory(category);
}

HNode* HRCGroup::findById(int id)
{
    // The group's own id is tried before the rooms'.
    if (HNode* found = HNode::findById(id))
        return found;
    return HComposite::findById(id);
}

HNode* HRCGroup::findByCategoryAndId(const QString& category, int id)
{
    if (category == getCategory())
        return HNode::findByCategoryAndId(category, id);
    return HComposite::findByCategoryAndId(category, id);
}

HNode* HRCGroup::findByAttribute(const QString& key, const QString& value)
{
    // Here the rooms come first, and the group itself only when no child matches.
    if (HNode* found = HComposite::findByAttribute(key, value))
        return found;
    return HNode::findByAttribute(key, value);
}

HNode* HRCGroup::findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value)
{
    if (category == getCategory())
        return HNode::findByCategoryAndAttribute(category, key, value);
    return HComposite::findByCategoryAndAttribute(category, key, value);
}

// The rooms keep theirs.
void HRCGroup::clearMergeFlag(bool keep)
{
    HNode::clearMergeFlag(keep);
}

bool HRCGroup::collectByCategory(const QString& category, QList<HNode*>* list)
{
    if (!list)
        return false;
    // Children are collected first, so the group lands after its rooms; the result is true
    // whenever the list holds anything, including nodes it held before the call.
    HComposite::collectByCategory(category, list);
    if (category == getCategory())
        list->append(this);
    return !list->isEmpty();
}

bool HRCGroup::collectByType(const QString& type, QList<HNode*>* list)
{
    if (!list)
        return false;
    // A type equal to the category name counts as a match for the group itself.
    HComposite::collectByType(type, list);
    if (type == getCategory())
        list->append(this);
    return !list->isEmpty();
}

// --- Rooms ---

HNode* HRCGroup::findRoomNode(int room) const
{
    // Rooms match by id string, which buildRooms sets to the room number, so room 3 matches id
    // "3".
    const QString roomId = QString::number(room);
    for (HNode* node : m_children) {
        if (qobject_cast<HRCRoom*>(node) && node->id() == roomId)
            return node;
    }
    return nullptr;
}

void HRCGroup::buildRooms(HNodeFactory* factory, bool merge)
{
    // The group is marked not removable first; with no record or no entry for its number it
    // returns without building rooms.
    clearFlags(RemovableFlag);
    HRCGroupInfo* model = roomModel();
    const int number = groupNumber();
    const RCGroup* group = model ? model->findGroup(number) : nullptr;
    if (!group)
        return;
    // Counts up from 1 and stops at the first gap: with rooms 1, 2 and 4 recorded, only 1 and 2
    // get nodes.
    for (int room = 1; group->hasRoom(room); ++room) {
        // Labels are the record's name in brackets, such as "[Hall]", or "[UNKNOWN]" for an
        // unregistered room.
        const QString name = QLatin1Char('[') + model->roomName(number, room) + QLatin1Char(']');
        // Without merge every room is made new, even when a node for it is already a child.
        if (HNode* existing = merge ? findRoomNode(room) : nullptr) {
            if (existing->label() != name)
                existing->setLabel(name);
            // The node id is refreshed from the block that defined the room, or -1 when the record
            // lacks it.
            existing->setNodeID(model->roomField(number, room));
            existing->clearFlags(RemovableFlag);
            continue;
        }
        // A missing factory, or a node that is not an HRCRoom, skips the room; the stray node is
        // deleted so it does not leak.
        HNode* node = factory ? factory->create(QStringLiteral("RCRoom"), QString()) : nullptr;
        auto* roomNode = qobject_cast<HRCRoom*>(node);
        if (!roomNode) {
            delete node;
            continue;
        }
        roomNode->setLabel(name);
        roomNode->clearFlags(RemovableFlag);
        roomNode->setId(QString::number(room));
        roomNode->setRoomNumber(room);
        roomNode->setNodeID(model->roomField(number, room));
        addChild(roomNode);
        // Kept rooms are not connected again here; only newly made ones are.
        connectRoom(roomNode);
    }
    // The next group query answer is then applied to the record even if it repeats the last one.
    model->clearLastGrcResponse(number);
}

// A click travels queued from the room to the group and its outcome queued
// back, so that the model changes after the widget's press handler has
// returned.
void HRCGroup::connectRoom(HNode* room)
{
    // A query answer fans out directly to every room, and a room's colour-list request passes up
    // through the group.
    connect(this, &HNode::queryResponseReady, room, &HNode::queryResponseReady);
    connect(room, &HNode::updateComboColorList, this, &HNode::updateComboColorList);
    // The only caller passes a node already checked as an HRCRoom.
    auto* roomNode = static_cast<HRCRoom*>(room);
    connect(roomNode, &HRCRoom::roomControlClicked, this, &HRCGroup::onRoomControlClicked, Qt::QueuedConnection);
    connect(this, &HNode::updateRoomColor, roomNode, &HRCRoom::onUpdateRoomColor, Qt::QueuedConnection);
    // Each of these signals goes to every connected room, carrying the number of the clicked room.
    connect(this, &HNode::sendMessage, roomNode, &HRCRoom::onSendMessage, Qt::QueuedConnection);
    connect(this, &HNode::showErrorDialog, roomNode, &HRCRoom::onShowErrorDialog, Qt::QueuedConnection);
}

void HRCGroup::onRoomControlClicked(int room)
{
    HRCGroupInfo* model = roomModel();
    if (!model)
        return;
    QString colour;
    // The record updates its combinations and fills colour; m_selectedCombo picks the combination
    // being edited.
    const QString result = model->roomClicked(room, groupNumber(), m_selectedCombo, colour);
    reportClick(result, colour, room);
}

// A refusal that follows a split: the split is sent, the room shows that
// it is in no combination, and the refusal is shown.
void HRCGroup::reportClick(const QString& result, const QString& colour, int room)
{
    // Example, with P the prefix: "X;Pbusy" sends colour and command "X" (its ";" chopped), then
    // shows "busy"; "Pbusy" only shows "busy", with no colour or message; an empty result still
    // emits the colour and an empty command.
    const QString prefix = RCCombo::failurePrefix();
    const qsizetype refusalAt = result.indexOf(prefix);
    if (refusalAt == 0) {
        emit showErrorDialog(QString(result).remove(prefix), room);
        return;
    }
    QString command = refusalAt > 0 ? result.left(refusalAt) : result;
    if (refusalAt > 0 && command.endsWith(QLatin1Char(';')))
        command.chop(1);
    emit updateRoomColor(colour, room);
    emit sendMessage(command, room);
    if (refusalAt > 0)
        emit showErrorDialog(result.mid(refusalAt).remove(prefix), room);
}

// --- The record, through the device ---

QString HRCGroup::getColor(int room) const
{
    const HRCGroupInfo* model = roomModel();
    return model ? model->roomColor(groupNumber(), room) : QStringLiteral("lightblue");
}

int HRCGroup::getRCState() const
{
    return m_selectedCombo;
}

void HRCGroup::setRCState(int state)
{
    const HRCGroupInfo* model = roomModel();
    const RCGroup* group = model ? model->findGroup(groupNumber()) : nullptr;
    // With no record every state is ignored, and the selection keeps its last value, initially 0.
    if (group && group->isComboIndex(state))
        m_selectedCombo = state;
}

QStringList HRCGroup::getRCGroupInfo() const
{
    const HRCGroupInfo* model = roomModel();
    return model ? model->groupEntry(groupNumber()) : QStringList();
}

void HRCGroup::getCombinedRoomNames(int room, QStringList& names) const
{
    if (const HRCGroupInfo* model = roomModel())
        model->combinedRoomNames(room, groupNumber(), names);
}

bool HRCGroup::isQueryPending() const
{
    return m_queryTimer.isActive();
}

QString HRCGroup::getQueryCommand()
{
    // Starting the timer makes isQueryPending true for the hold-off, 997 ms by default; a new call
    // restarts the window.
    m_queryTimer.start();
    // Group id "4" gives "GRC 4\r"; the raw id string is used, not groupNumber().
    return QStringLiteral("GRC %1\r").arg(id());
}

void HRCGroup::handleQueryResponse(const QString& reply)
{
    HRCGroupInfo* model = roomModel();
    if (!model)
        return;
    // The record picks the group from the reply's own head, not from this node's id; the rooms are
    // told afterwards whether or not anything changed.
    model->handleGrcResponse(reply);
    emit queryResponseReady();
}

QString HRCGroup::getRoomNames() const
{
    return m_roomNames;
}

void HRCGroup::setProtocol(PProtocol* protocol)
{
    // Both bases are given the protocol, the node part first.
    HNode::setProtocol(protocol);
    HComposite::setProtocol(protocol);
}

QString HRCGroup::getCategory() const
{
    return IDS_CATEGORY_RCGROUPS;
}

void HRCGroup::setParentNode(HNode* parent)
{
    // After the node part takes the parent, the parent is given the group's label at the group's
    // index; a null parent is told nothing.
    HNode::setParentNode(parent);
    if (parent)
        parent->setRCGroupName(index(), label());
}
