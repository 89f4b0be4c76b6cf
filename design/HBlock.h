#ifndef HBLOCK_H
#define HBLOCK_H

#include "HNode.h"

#include <QList>
#include <QStringList>

// One signal-processing block of a device. Only the kinds of block that a
// panel can operate survive completion; room routers and combiners also
// register their rooms with their device's room-combining record.
class HBlock : public HNode
{
    Q_OBJECT

public:
    HBlock();

    const QStringList& labels() const { return m_labels; }
    int inputCount() const { return m_inputCount; }
    int bgmCount() const { return m_bgmCount; }
    const QString& roomName() const { return m_roomName; }

    void parseProperty(const QXmlAttributes& attributes) override;
    bool completeParse() override;
    void updateFrom(HNode* other) override;
    void registerRoomCombiner(HRCGroupInfo* roomCombiner) override;
    QString getCategory() const override;
    bool takeLabels(QStringList& labels) const override;

    // The rooms a router may combine with directly, read from its
    // "roomCombine" text: pairs in braces name the partner of this room,
    // lists in brackets name partners outright.
    static QList<int> linkedRooms(const QString& roomCombine, int roomNumber);

private:
    void reshapeLabels();

    QStringList m_labels;
    int m_inputCount = 0;
    int m_bgmCount = 0;
    QString m_roomName;
};

#endif // HBLOCK_H
