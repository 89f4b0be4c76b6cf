/*
 * Maps gains to the device's hexadecimal gain code and back, storing the code as text in the
 * inherited TStrV data and reply strings. Most setters turn whole or fractional dB into a code,
 * which textOf clamps. The getters decode the stored text through codeOf, then convert the code to
 * whole dB, half-dB float or a byte.
 */
#include "TGrpV.h"

#include "HNode.h"
#include "UNumberText.h"

#include <algorithm>
#include <cmath>

TGrpV::TGrpV(QObject* pParent)
    : TStrV(pParent)
{
}

int TGrpV::codeOf(const QString& text)
{
    // Whitespace is trimmed only for this comparison, so "ff" and " FF " both read as off.
    if (text.trimmed().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0)
        return offCode;
    return UNumberText::toInt(text, 16);
}

QString TGrpV::textOf(qint64 code)
{
    // A code of 200 is cut to 144, which gives "90".
    if (code < 0)
        return QStringLiteral("FF");
    return QString::number(std::min<qint64>(code, highestCode), 16);
}

int TGrpV::wholeDb(int code)
{
    // Division truncates toward zero: -3.5 dB reads as -3.
    return int((qint64(code) - zeroDbCode) / 2);
}

float TGrpV::gainDb(int code)
{
    return float(qint64(code) - zeroDbCode) * 0.5f;
}

quint8 TGrpV::halfByte(int code)
{
    // Code 144 gives 24/2 = 12. Code 0 gives (-120 & 0xFF)/2 = 136/2 = 68.
    return quint8((quint64(qint64(code) - zeroDbCode) & 0xFF) / 2);
}

void TGrpV::setDataInt(int value)
{
    storeDataText(QString::number(value));
}

void TGrpV::setDataFloat(float value)
{
    // A NaN leaves the stored text unchanged.
    if (std::isnan(value))
        return;
    // Far outside the code range the result is the same; clamping first keeps
    // the conversion to an integer defined.
    const float doubled = std::clamp(2.0f * value, -1000.0f, 1000.0f);
    // For example, -3.7 dB doubles to -7.4 and truncates to -7, which gives code 113, text "71".
    storeDataText(textOf(zeroDbCode + qint64(std::trunc(doubled))));
}

void TGrpV::setData(quint8 value)
{
    // Byte 6 gives code 132, text "84". A byte cannot be negative, so this setter never goes below
    // 0 dB.
    storeDataText(textOf(2 * qint64(value) + zeroDbCode));
}

void TGrpV::setDataText(const QString& text)
{
    // Decimal "-6" gives code 108, text "6c".
    storeDataText(textOf(2 * qint64(UNumberText::toInt(text)) + zeroDbCode));
}

void TGrpV::getDataInt(int& value) const
{
    value = wholeDb(codeOf(dataText()));
}

void TGrpV::getDataFloat(float& value) const
{
    value = gainDb(codeOf(dataText()));
}

void TGrpV::getData(quint8& value) const
{
    value = halfByte(codeOf(dataText()));
}

void TGrpV::getReplyInt(int& value) const
{
    const int code = codeOf(replyText());
    const HNode* pNode = node();
    // The type number is compared as text. Reply "78" gives 120 on type "3" and 0 elsewhere.
    value = !pNode || pNode->typenum() == "3" ? code : wholeDb(code);
}

void TGrpV::getReplyFloat(float& value) const
{
    value = gainDb(codeOf(replyText()));
}

void TGrpV::getReply(quint8& value) const
{
    value = halfByte(codeOf(replyText()));
}

QString TGrpV::typeName() const
{
    return QStringLiteral("GrpV");
}
