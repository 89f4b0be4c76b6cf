#ifndef HRCROOM_H
#define HRCROOM_H

#include "HNode.h"

// The design node of one room of a room-combiner group. It answers for its
// group (HRCGroup, its parent) with its own room number, and passes on to
// its widgets only the click outcomes that concern its room.
class HRCRoom : public HNode
{
    Q_OBJECT

public:
    HRCRoom();

    void clickRoomControl() override;
    QString getColor(int room) const override;
    void getCombinedRoomNames(int room, QStringList& names) const override;
    bool isQueryPending() const override;
    QString getQueryCommand() override;
    void handleQueryResponse(const QString& reply) override;
    QString getRoomNames() const override;
    QString getPlatform() const override;
    QString getCategory() const override;
    // A room has no row of its own: it is shown as its group's row, when
    // exactly one row carries the group's name.
    QModelIndex findModelItem(const QAbstractItemModel* model) const override;

signals:
    void roomControlClicked(int room);

public slots:
    void onUpdateRoomColor(const QString& colour, int room);
    void onSendMessage(const QString& message, int room);
    void onShowErrorDialog(const QString& text, int room);
};

#endif // HRCROOM_H
