#include "TStrL.h"

#include "SraLog.h"

#include <QDebug>

TStrL::TStrL(QObject* pParent)
    : TTransform(pParent)
{
}

void TStrL::configure()
{
    m_entries.fill(QString());
    const QStringList fields = leadingSetFields(entryCount);
    for (int i = 0; i < fields.size(); ++i)
        m_entries[size_t(i)] = fields.at(i);
}

void TStrL::setData(quint8 value)
{
    qCDebug(lcDocument).nospace() << "TStrL::setData(" << int(value) << ")";
    m_data = value;
}

quint8 TStrL::indexOf(const QString& text) const
{
    for (int i = 0; i < entryCount; ++i) {
        if (m_entries[size_t(i)] == text)
            return quint8(i);
    }
    return 0;
}

QString TStrL::entryAt(quint8 index) const
{
    return index < entryCount ? m_entries[index] : QStringLiteral("?");
}

void TStrL::setDataText(const QString& text)
{
    m_data = indexOf(text);
}

void TStrL::setReplyText(const QString& text)
{
    m_reply = indexOf(text);
    emit replyValueReady();
}

void TStrL::getData(quint8& value) const
{
    value = m_data;
}

void TStrL::getDataText(QString& text) const
{
    text = entryAt(m_data);
}

void TStrL::getReply(quint8& value) const
{
    value = m_reply;
}

void TStrL::getReplyText(QString& text) const
{
    text = entryAt(m_reply);
}

bool TStrL::hasData() const
{
    return true;
}

QString TStrL::typeName() const
{
    return QStringLiteral("StrL");
}
