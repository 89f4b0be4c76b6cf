#include "UNumberText.h"

#include <cmath>

// QString's own conversions always use the C locale, accept blanks around
// the number and, in base 16, an optional "0x".

int UNumberText::toInt(const QString& text, int base)
{
    bool ok = false;
    const int value = text.toInt(&ok, base);
    return ok ? value : 0;
}

quint32 UNumberText::toUInt(const QString& text, int base)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, base);
    return ok ? value : 0;
}

float UNumberText::toFloat(const QString& text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}
