/*
 * Keeps the data and reply values as strings and converts on read. Numeric getters parse the text
 * through UNumberText, and byte getters take the low byte of its unsigned value. A separate
 * display text is built by setDisplayValue with the precision read in configure, and "%" is
 * appended on read for units "pct". Storing a reply emits replyValueReady.
 */
#include "TStrV.h"

#include "CAttributes.h"
#include "SraLog.h"
#include "UNumberText.h"

#include <QDebug>
#include <algorithm>

namespace {
// The low byte of the text read as an unsigned decimal number.
quint8 lowByte(const QString& text)
{
    return quint8(UNumberText::toUInt(text) & 0xFF);
}
} // namespace

TStrV::TStrV(QObject* pParent)
    : TTransform(pParent)
{
}

void TStrV::configure()
{
    const CAttributes* pAttributes = attributes();
    // Without attributes the precision is 0 and the percent sign is off.
    m_precision = pAttributes ? pAttributes->precision() : 0;
    m_percent = pAttributes && pAttributes->units() == "pct";
}

void TStrV::setDataInt(int value)
{
    m_dataText = QString::number(value);
}

void TStrV::setDataFloat(float value)
{
    // Floats keep one decimal, so 2.46 becomes "2.5".
    m_dataText = QString::number(value, 'f', 1);
}

void TStrV::setData(quint8 value)
{
    qCDebug(lcDocument).nospace() << "TStrV::setData(" << int(value) << ")";
    m_dataText = QString::number(value);
}

void TStrV::setDataText(const QString& text)
{
    // The text is stored unchecked, so a non-numeric text reaches the numeric getters as it is.
    m_dataText = text;
}

void TStrV::setReplyText(const QString& text)
{
    m_replyText = text;
    // The signal fires on every reply, including one equal to the previous text.
    emit replyValueReady();
}

void TStrV::getDataInt(int& value) const
{
    value = UNumberText::toInt(m_dataText);
}

void TStrV::getDataFloat(float& value) const
{
    value = UNumberText::toFloat(m_dataText);
}

void TStrV::getData(quint8& value) const
{
    // For example, "300" gives 44.
    value = lowByte(m_dataText);
}

void TStrV::getDataText(QString& text) const
{
    text = m_dataText;
}

void TStrV::getReplyInt(int& value) const
{
    value = UNumberText::toInt(m_replyText);
}

void TStrV::getReplyFloat(float& value) const
{
    value = UNumberText::toFloat(m_replyText);
}

void TStrV::getReply(quint8& value) const
{
    value = lowByte(m_replyText);
}

void TStrV::getReplyText(QString& text) const
{
    text = m_replyText;
}

void TStrV::setReplyValue(const QString& text)
{
    setReplyText(text);
}

QString TStrV::getDisplayText() const
{
    // The "%" is added on read, so a units change needs only configure, not a new display value.
    return m_percent ? m_displayText + '%' : m_displayText;
}

void TStrV::setDisplayValue(float value)
{
    // A negative precision counts as 0. 12.3 shows as "12" with precision 0 and as "12.30" with
    // precision 2.
    m_displayText = QString::number(value, 'f', std::max(m_precision, 0));
}

bool TStrV::hasData() const
{
    // An empty data text counts as no data, unlike TBin8 and the text choices, which always report
    // data.
    return !m_dataText.isEmpty();
}

QString TStrV::typeName() const
{
    return QStringLiteral("StrV");
}
