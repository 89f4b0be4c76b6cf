#ifndef PLDQ57VPROTOCOL_H
#define PLDQ57VPROTOCOL_H

#include "PProtocol.h"

#include <QMap>
#include <QSharedPointer>

#include <functional>

class RoutingInfo;
class TText;

// The command protocol of the LDQ57V loudspeaker arrays. It polls nothing:
// the device-status dashboard hands it text records whose query type is a
// command id (1 to 65), one at a time or as a list sent in one datagram.
// Each command is an ASCII word with its numbers, ended by a carriage
// return; the reply is routed back by its prefix to the record that asked,
// which gets the prefix as its reply tag, the reply line as its reply text
// and, for a refusal, an unmatched line or a request that was never
// answered, the failure marker as its reply body.
class PLDQ57VProtocol : public PProtocol
{
    Q_OBJECT

public:
    static constexpr int FirstCommandId = 1;
    static constexpr int LastCommandId = 65;
    static constexpr int ReplyTimeMs = 200;

    PLDQ57VProtocol();
    ~PLDQ57VProtocol() override;

    // Sends the command of one text record. True when it was queued, and for
    // a record that is not a text or has no command (nothing to do); false
    // when it could not go out, in which case the record is told at once.
    bool setParameterValue(TTransform* pTransform) override;
    // Sends the commands of every text record of the list as one datagram;
    // the reply's lines are matched one by one.
    bool getParameterValues(const QList<TTransform*>& transforms) override;
    bool onDataReceived(const QByteArray& line, const QString& replyText) override;
    QString typeName() const override;
    void setInterface(IInterface* pInterface) override;
    void setModel(MModelServices* pModel) override;

    // The command of an id as the table holds it (ids 33 and 65 with an empty
    // text); empty for an id without a command.
    QString commandText(int id) const;
    // The text a reply to the id begins with; empty for an id without a
    // command.
    QString replyPrefixFor(int id) const;
    int pendingCount() const { return static_cast<int>(m_pendingRequests.size()); }
    // How long each write of a request waits for its reply.
    int replyTimeMs() const { return m_replyTimeMs; }
    void setReplyTimeMs(int ms) { m_replyTimeMs = ms; }

    // A requester that asks the array before it goes online opens the link
    // for its queries (true when the link is open), and closes it again when
    // done. Going online or offline takes the link over.
    bool openLinkForQueries();
    void closeQueryLink();
    bool isLinkOpenForQueries() const { return m_linkOpenedForQueries; }

public slots:
    bool onOnlineStateChanged(bool online) override;

private:
    // Makes the command of an id from the text that ids 33 and 65 carry.
    using CommandBuilder = std::function<QString(const QString& text)>;
    struct Request
    {
        TText* record;
        QString command;
        QString prefix;
    };

    void buildCommandTable();
    void addFixedCommand(int id, const QString& command);
    bool hasCommand(int id) const;
    Request requestFor(TText* pRecord) const;
    bool canSend() const;
    bool sendCommand(const QString& prefix, TText* pRecord, const QString& command, int timeMs);
    void addPendingRequest(const QString& prefix, TText* pRecord);
    QSharedPointer<RoutingInfo> takePendingRequest(const QString& prefix);
    void answerUnsent(const QList<TText*>& records);

    void routeGoodReply(const QString& text, const QString& key, const QStringList& parts);
    void routeUnmatchedReply(const QString& text, const QStringList& parts, const QString& marker);
    void routeToEveryPart(const QString& text, const QStringList& parts, const QString& marker);
    bool routeByTable(const QString& text, const QString& marker);
    int commandIdForReply(const QString& text) const;
    bool getRoutingInfoForReply(const QString& text, const QString& key, const QString& marker = QString());
    void reportUnknownReply(const QString& text, const QString& key, const QString& marker) const;

    QMap<QString, QSharedPointer<RoutingInfo>> m_pendingRequests;
    QMap<int, CommandBuilder> m_commandTable;
    int m_replyTimeMs = ReplyTimeMs;
    bool m_online = false;
    bool m_linkOpenedForQueries = false;
};

#endif // PLDQ57VPROTOCOL_H
