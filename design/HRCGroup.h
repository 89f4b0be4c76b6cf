#ifndef HRCGROUP_H
#define HRCGROUP_H

#include "HComposite.h"
#include "HDesignWideNode.h"

#include <QTimer>

class HRCGroupInfo;

// The design node of one room-combiner group; its children are the
// group's rooms (HRCRoom), built from the room-combining record of the
// device it hangs under. The widgets bound to the group and its rooms reach
// the record through it: the group query, whose answer updates the record,
// and the clicks on rooms, whose outcome (the command to send, the room's
// new colour or a refusal) goes back to the one room clicked.
//
// After each query the query timer holds off the next one, so that the
// group is asked at most once per hold-off however many transforms are
// bound to it and its rooms.
class HRCGroup : public HDesignWideNode<HComposite>
{
    Q_OBJECT

public:
    HRCGroup();
    ~HRCGroup() override;

    static constexpr int QueryHoldOffMs = 997;

    // The group number: the value of the "id" attribute.
    int groupNumber() const;
    int queryHoldOff() const { return m_queryTimer.interval(); }
    void setQueryHoldOff(int ms) { m_queryTimer.setInterval(ms); }

    void updateFrom(HNode* other) override;
    HNode* findByCategory(const QString& category) override;
    HNode* findById(int id) override;
    HNode* findByCategoryAndId(const QString& category, int id) override;
    HNode* findByAttribute(const QString& key, const QString& value) override;
    HNode* findByCategoryAndAttribute(const QString& category, const QString& key, const QString& value) override;
    void clearMergeFlag(bool keep) override;
    bool collectByCategory(const QString& category, QList<HNode*>* list) override;
    bool collectByType(const QString& type, QList<HNode*>* list) override;
    // Makes a room node for each room 1, 2, ... the record holds, up to the
    // first number missing; with merge set, a room node already here is
    // kept and renamed.
    void buildRooms(HNodeFactory* factory, bool merge) override;
    QString getColor(int room) const override;
    int getRCState() const override;
    // Only the index of one of the group's combinations is taken.
    void setRCState(int state) override;
    QStringList getRCGroupInfo() const override;
    void getCombinedRoomNames(int room, QStringList& names) const override;
    bool isQueryPending() const override;
    QString getQueryCommand() override;
    void handleQueryResponse(const QString& reply) override;
    QString getRoomNames() const override;
    void setProtocol(PProtocol* protocol) override;
    QString getCategory() const override;
    void setParentNode(HNode* parent) override;

public slots:
    void onRoomControlClicked(int room);

private:
    // The record of the device the group hangs under; null under anything
    // else.
    HRCGroupInfo* roomModel() const;
    HNode* findRoomNode(int room) const;
    void connectRoom(HNode* room);
    void reportClick(const QString& result, const QString& colour, int room);

    QTimer m_queryTimer;
    QString m_roomNames;
    int m_selectedCombo = 0;
};

#endif // HRCGROUP_H
