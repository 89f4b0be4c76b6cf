#include "TChrL.h"

#include "CAttributes.h"
#include "SraLog.h"

#include <QDebug>
#include <algorithm>

namespace {
const qsizetype byteIndexCount = 256;
}

TChrL::TChrL(QObject* pParent)
    : TTransform(pParent)
{
}

void TChrL::configure()
{
    m_list = attributes() ? attributes()->set().split(',', Qt::KeepEmptyParts) : QStringList();
}

void TChrL::setData(quint8 value)
{
    qCDebug(lcDocument).nospace() << "TChrL::setData(" << int(value) << ")";
    m_data = value;
}

quint8 TChrL::indexOf(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const qsizetype reach = std::min(m_list.size(), byteIndexCount);
    for (qsizetype i = 0; i < reach; ++i) {
        if (m_list.at(i) == text)
            return quint8(i);
    }
    return 0;
}

QString TChrL::entryAt(quint8 index) const
{
    return index < m_list.size() ? m_list.at(index) : QStringLiteral("?");
}

void TChrL::setDataText(const QString& text)
{
    m_data = indexOf(text);
}

void TChrL::setReplyText(const QString& text)
{
    m_reply = indexOf(text);
    emit replyValueReady();
}

void TChrL::getData(quint8& value) const
{
    value = m_data;
}

void TChrL::getDataText(QString& text) const
{
    text = entryAt(m_data);
}

void TChrL::getReply(quint8& value) const
{
    value = m_reply;
}

void TChrL::getReplyText(QString& text) const
{
    text = entryAt(m_reply);
}

void TChrL::setReplyValue(const QString& text)
{
    setReplyText(text);
}

bool TChrL::hasData() const
{
    return true;
}

QString TChrL::typeName() const
{
    return QStringLiteral("ChrL");
}
