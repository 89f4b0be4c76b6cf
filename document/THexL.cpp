/*
 * Keeps a 16-slot byte table, parsed from the hexadecimal fields of the "set" attribute, and an
 * index chosen by the widgets. Getters look the index up and return the code, or the code as a
 * single character. Slots that no field fills hold 0xFF.
 */
#include "THexL.h"

#include "SraLog.h"
#include "UNumberText.h"

#include <QDebug>

THexL::THexL(QObject* pParent)
    : TTransform(pParent)
{
    // Every slot starts at 0xFF, so a transform used before configure reads 255.
    m_table.fill(0xFF);
}

void THexL::configure()
{
    // Refilling first stops slots from an earlier, longer set from surviving a reconfigure.
    m_table.fill(0xFF);
    const QStringList fields = leadingSetFields(tableSize);
    for (int i = 0; i < fields.size(); ++i)
        m_table[size_t(i)] = quint8(UNumberText::toUInt(fields.at(i), 16) & 0xFF);
}

void THexL::setData(quint8 value)
{
    qCDebug(lcDocument).nospace() << "THexL::setData(" << int(value) << ")";
    m_data = value;
}

quint8 THexL::codeAt(quint8 index) const
{
    return index < tableSize ? m_table[index] : quint8(0xFF);
}

QString THexL::characterAt(quint8 index) const
{
    // A QChar built from a byte is the Latin-1 character, for example 0x41 is "A".
    return index < tableSize ? QString(QChar(m_table[index])) : QStringLiteral("?");
}

void THexL::getData(quint8& value) const
{
    value = codeAt(m_data);
}

void THexL::getDataText(QString& text) const
{
    text = characterAt(m_data);
}

// The reply side answers like the data side for an index past the table.
void THexL::getReply(quint8& value) const
{
    value = m_data < tableSize ? codeAt(m_reply) : quint8(0xFF);
}

void THexL::getReplyText(QString& text) const
{
    text = m_data < tableSize ? characterAt(m_reply) : QStringLiteral("?");
}

bool THexL::hasData() const
{
    return true;
}

QString THexL::typeName() const
{
    return QStringLiteral("HexL");
}
