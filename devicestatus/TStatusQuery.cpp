/*
 * Status queries that remember whether they were answered, with helpers that pass one query or a
 * batch to a protocol. When the hand-over fails, each query that still exists gets the
 * network-error marker as its answer on a later event-loop turn. That answer is skipped if a real
 * reply arrived first.
 */
#include "TStatusQuery.h"

#include "PProtocol.h"
#include "SraLog.h"
#include "coreString.h"

#include <QPointer>
#include <QTimer>

TStatusQuery::TStatusQuery(int queryType, const QString& argument, QObject* pParent)
    : TText(pParent)
{
    setQueryType(queryType);
    if (!argument.isEmpty())
        setDataText(argument);
}

void TStatusQuery::setReplyText(const QString& text)
{
    // Marks the query answered, so a pending delayed error answer sees the flag and is dropped.
    m_answered = true;
    TText::setReplyText(text);
}

QString TStatusQuery::replyLine() const
{
    QString line;
    getReplyText(line);
    return line;
}

bool TStatusQuery::send(PProtocol* pChannel, TStatusQuery* pQuery)
{
    // QPointer becomes null if the query is destroyed during the protocol call, so only a query
    // that still exists gets the delayed answer.
    const QPointer<TStatusQuery> pWatched = pQuery;
    if (pChannel && pChannel->setParameterValue(pQuery))
        return true;
    if (pWatched)
        pWatched->answerUnsentLater();
    return false;
}

bool TStatusQuery::sendAll(PProtocol* pChannel, const QList<TStatusQuery*>& queries)
{
    // The queries are watched one by one, so each one still alive after a failed batch is answered
    // on its own.
    QList<QPointer<TStatusQuery>> watched;
    QList<TTransform*> transforms;
    for (TStatusQuery* pQuery : queries) {
        watched.append(pQuery);
        transforms.append(pQuery);
    }
    if (pChannel && pChannel->getParameterValues(transforms))
        return true;
    for (const QPointer<TStatusQuery>& pQuery : watched) {
        if (pQuery)
            pQuery->answerUnsentLater();
    }
    return false;
}

void TStatusQuery::answerUnsentLater()
{
    qCDebug(lcStatus) << "Status query" << getQueryType() << "not sent";
    // A zero-delay timer runs after the caller returns; with this as its context object, it is
    // never invoked once the query is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (m_answered)
            return;
        // The marker goes into the body, and the empty reply text then sets m_answered through the
        // override.
        setReplyBody(IDS_NETWORK_ERROR);
        setReplyText(QString());
    });
}
