/*
 * Defers the exchange to the design node. getNodeText asks the node for the query to send,
 * setReplyText forwards the reply to it, getReplyText returns its room names, and pollTick holds
 * back polls while its query is pending. The data text is only stored and returned.
 */
#include "TPassThrough.h"

#include "HNode.h"

TPassThrough::TPassThrough(QObject* pParent)
    : TTransform(pParent)
{
}

void TPassThrough::setDataText(const QString& text)
{
    m_dataText = text;
}

void TPassThrough::setReplyText(const QString& text)
{
    // Without a node the reply is dropped, and this transform emits no replyValueReady itself.
    if (HNode* pNode = node())
        pNode->handleQueryResponse(text);
}

void TPassThrough::getDataText(QString& text) const
{
    text = m_dataText;
}

void TPassThrough::getReplyText(QString& text) const
{
    const HNode* pNode = node();
    text = pNode ? pNode->getRoomNames() : QString();
}

bool TPassThrough::pollTick()
{
    // The base countdown runs first, so the divider still paces polls. A pending query skips a due
    // tick after the countdown has already been reset, so the next poll waits a whole divider
    // period.
    if (!TTransform::pollTick())
        return false;
    const HNode* pNode = node();
    return !(pNode && pNode->isQueryPending());
}

QString TPassThrough::getNodeText()
{
    HNode* pNode = node();
    return pNode ? pNode->getQueryCommand() : QString();
}

QString TPassThrough::typeName() const
{
    return QStringLiteral("PassThrough");
}
