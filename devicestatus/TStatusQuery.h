#ifndef TSTATUSQUERY_H
#define TSTATUSQUERY_H

#include "TText.h"

#include <QList>

class PProtocol;

// One health query of the dashboard: a text record that knows whether it
// has been answered. A query that could not go out (no protocol, or the
// protocol refused it) is answered from the event loop with the
// network-error marker, unless the protocol already answered it, so that
// every query gets exactly one answer and the cycle always ends.
class TStatusQuery : public TText
{
    Q_OBJECT

public:
    explicit TStatusQuery(int queryType, const QString& argument = QString(), QObject* pParent = nullptr);

    void setReplyText(const QString& text) override;
    bool isAnswered() const { return m_answered; }
    // The reply line; the query argument until the reply comes.
    QString replyLine() const;

    // Hands the query to the protocol; false when it did not go out.
    static bool send(PProtocol* pChannel, TStatusQuery* pQuery);
    // Hands the queries to the protocol in one request.
    static bool sendAll(PProtocol* pChannel, const QList<TStatusQuery*>& queries);

private:
    void answerUnsentLater();

    bool m_answered = false;
};

#endif // TSTATUSQUERY_H
