/*
 * Keeps the data value, set by the widgets, and the reply value, set by the protocol, as plain
 * ints. It converts both to and from the device's decimal text or its "0x"-prefixed hexadecimal
 * text. Text setters parse through parseDeviceText, byte getters return the low byte, and storing
 * a reply emits replyValueReady.
 */
#include "TBin8.h"

#include "HNode.h"
#include "SraLog.h"
#include "UNumberText.h"

#include <QDebug>
#include <limits>

TBin8::TBin8(QObject* pParent)
    : TTransform(pParent)
{
}

void TBin8::setDataInt(int value)
{
    m_data = value;
}

void TBin8::setData(quint8 value)
{
    qCDebug(lcDocument).nospace() << "T8in8::setData(" << int(value) << ")";
    m_data = value;
}

int TBin8::parseDeviceText(const QString& text)
{
    // Only a lower-case "0x" prefix selects base 16.
    const int base = text.startsWith("0x") ? 16 : 10;
    const int value = UNumberText::toInt(text, base);
    // A value such as 40000 lies outside -32768..32767 and becomes 0.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return 0;
    return value;
}

void TBin8::setDataText(const QString& text)
{
    // An empty text leaves the previous data unchanged.
    if (!text.isEmpty())
        m_data = parseDeviceText(text);
}

void TBin8::setReplyText(const QString& text)
{
    // An empty reply neither changes the value nor emits replyValueReady.
    if (text.isEmpty())
        return;
    m_reply = parseDeviceText(text);
    emit replyValueReady();
}

void TBin8::getDataInt(int& value) const
{
    value = m_data;
}

void TBin8::getData(quint8& value) const
{
    // Only the low byte survives, so 300 reads as 44 and -1 reads as 255.
    value = quint8(m_data & 0xFF);
}

void TBin8::getDataText(QString& text) const
{
    const HNode* pNode = node();
    // A zero shows as "N" only when a node exists and its block flag is set. Otherwise it shows
    // the number, for example "0".
    if (m_data == 0 && pNode && pNode->blockFlag())
        text = QStringLiteral("N");
    else
        text = QString::number(m_data);
}

void TBin8::getReplyInt(int& value) const
{
    value = m_reply;
}

void TBin8::getReply(quint8& value) const
{
    value = quint8(m_reply & 0xFF);
}

void TBin8::getReplyText(QString& text) const
{
    text = QString::number(m_reply);
}

void TBin8::setReplyValue(const QString& text)
{
    setReplyText(text);
}

bool TBin8::hasData() const
{
    return true;
}

QString TBin8::typeName() const
{
    return QStringLiteral("Bin8");
}
