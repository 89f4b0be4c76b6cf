/*
 * Both send entry points pass each transform to take, which keeps only TText query records and
 * logs the record, its query type and its data text before it emits queryReceived. When sends are
 * accepted and a responder is set, the responder's reply is written into the record on a later
 * turn of the event loop. If the record has been deleted by then, the reply is dropped.
 */
#include "ScriptedStatusProtocol.h"

#include "TText.h"

#include <QTimer>

namespace sra::test {

ScriptedStatusProtocol::ScriptedStatusProtocol(const QString& typeName)
    : m_typeName(typeName)
{
}

bool ScriptedStatusProtocol::setParameterValue(TTransform* pTransform)
{
    take(pTransform);
    return accept;
}

bool ScriptedStatusProtocol::getParameterValues(const QList<TTransform*>& transforms)
{
    // A batch's size is logged even when none of its transforms is a TText.
    m_batchSizes.append(static_cast<int>(transforms.size()));
    for (TTransform* pTransform : transforms)
        take(pTransform);
    return accept;
}

void ScriptedStatusProtocol::take(TTransform* pTransform)
{
    auto* pQuery = qobject_cast<TText*>(pTransform);
    if (!pQuery)
        return;
    QString argument;
    pQuery->getDataText(argument);
    m_queries.append(pQuery);
    m_queryTypes.append(pQuery->getQueryType());
    m_queryArguments.append(argument);
    emit queryReceived(pQuery->getQueryType());
    if (!accept || !m_responder)
        return;
    const Reply reply = m_responder(*pQuery);
    if (reply.silent)
        return;
    const QPointer<TText> pWatched = pQuery;
    QTimer::singleShot(0, this, [pWatched, reply] {
        if (pWatched)
            answer(pWatched, reply);
    });
}

void ScriptedStatusProtocol::answer(TText* pQuery, const Reply& reply)
{
    pQuery->setReplyTag(reply.tag);
    pQuery->setReplyBody(reply.body);
    pQuery->setReplyText(reply.line);
}

} // namespace sra::test
