#ifndef FAKENODE_H
#define FAKENODE_H

#include "HNode.h"

#include <QMap>

// A design node whose channel labels, card pins and room-combining query
// the test sets. Like a group node, it waits for an answer from the moment
// its query command is taken until the reply is handed to it.
class FakeNode : public HNode
{
public:
    QMap<int, QString> channelLabels;
    QMap<int, int> cardPins;
    mutable QList<int> askedChannels;
    QString queryCommand = QStringLiteral("GRC 3\r");
    QString roomNames;
    QStringList responses;
    bool pending = false;

    QString getChannelLabel(int channel) const override
    {
        askedChannels << channel;
        return channelLabels.value(channel);
    }
    int getCardPin(int channel) const override
    {
        askedChannels << channel;
        return cardPins.value(channel, -1);
    }
    bool isQueryPending() const override { return pending; }
    QString getQueryCommand() override
    {
        pending = true;
        return queryCommand;
    }
    void handleQueryResponse(const QString& reply) override
    {
        responses << reply;
        pending = false;
        emit queryResponseReady();
    }
    QString getRoomNames() const override { return roomNames; }
};

#endif // FAKENODE_H
