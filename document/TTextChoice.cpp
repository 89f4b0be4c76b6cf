/*
 * Maps texts to byte indices in an entry list that subclasses install with setEntries, and stores
 * only the indices for the data and reply sides. Text setters search the list through indexOf, and
 * text getters look the index back up through entryAt. Storing a reply emits replyValueReady.
 */
#include "TTextChoice.h"

#include "SraLog.h"

#include <QDebug>
#include <algorithm>

namespace {
// A quint8 index can reach only the first 256 entries.
const qsizetype byteIndexCount = 256;
}

TTextChoice::TTextChoice(EmptyText emptyText, QObject* pParent)
    : TTransform(pParent)
    , m_emptyText(emptyText)
{
}

void TTextChoice::setData(quint8 value)
{
    qCDebug(lcDocument).nospace() << metaObject()->className() << "::setData(" << int(value) << ")";
    m_data = value;
}

quint8 TTextChoice::indexOf(const QString& text) const
{
    // In PicksFirstEntry mode an empty text skips the search. In the other mode it is matched like
    // any other text.
    if (text.isEmpty() && m_emptyText == EmptyText::PicksFirstEntry)
        return 0;
    const qsizetype reach = std::min(m_entries.size(), byteIndexCount);
    for (qsizetype i = 0; i < reach; ++i) {
        if (m_entries.at(i) == text)
            return quint8(i);
    }
    // An unknown text lands on index 0, the same as a match on the first entry.
    return 0;
}

QString TTextChoice::entryAt(quint8 index) const
{
    // setData does not check the index against the list, so index 9 in a three-entry list reads
    // back as "?".
    return index < m_entries.size() ? m_entries.at(index) : QStringLiteral("?");
}

void TTextChoice::setDataText(const QString& text)
{
    m_data = indexOf(text);
}

void TTextChoice::setReplyText(const QString& text)
{
    m_reply = indexOf(text);
    // The signal fires even when the text is not in the list and the index falls back to 0.
    emit replyValueReady();
}

void TTextChoice::getData(quint8& value) const
{
    value = m_data;
}

void TTextChoice::getDataText(QString& text) const
{
    text = entryAt(m_data);
}

void TTextChoice::getReply(quint8& value) const
{
    value = m_reply;
}

void TTextChoice::getReplyText(QString& text) const
{
    text = entryAt(m_reply);
}

bool TTextChoice::hasData() const
{
    return true;
}
