/*
 * Stores the data and reply texts unchanged. For use as a query record, it also holds a query
 * type, a reply tag and a reply body behind plain virtual accessors. Only setReplyText emits
 * replyValueReady, and setReplyValue goes through it, so a failure marker notifies listeners too.
 */
#include "TText.h"

TText::TText(QObject* pParent)
    : TTransform(pParent)
{
}

void TText::setDataText(const QString& text)
{
    m_dataText = text;
}

void TText::setReplyText(const QString& text)
{
    m_replyText = text;
    // The text is stored before the signal, so listeners reading the reply on it see the new text.
    emit replyValueReady();
}

void TText::getDataText(QString& text) const
{
    text = m_dataText;
}

void TText::getReplyText(QString& text) const
{
    text = m_replyText;
}

void TText::setReplyValue(const QString& text)
{
    setReplyText(text);
}

bool TText::hasData() const
{
    return !m_dataText.isEmpty();
}

QString TText::typeName() const
{
    return QStringLiteral("Text");
}

void TText::setQueryType(int type)
{
    m_queryType = type;
}

int TText::getQueryType() const
{
    return m_queryType;
}

void TText::setReplyTag(const QString& tag)
{
    m_replyTag = tag;
}

QString TText::getReplyTag() const
{
    return m_replyTag;
}

void TText::setReplyBody(const QString& body)
{
    m_replyBody = body;
}

QString TText::getReplyBody() const
{
    return m_replyBody;
}
