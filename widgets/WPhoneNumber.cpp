/*
 * Formats a dialer number: an all-digit string of 4 to 10 characters is grouped by threes, and any
 * other text comes back unchanged.
 */
#include "WPhoneNumber.h"

#include <QRegularExpression>

namespace {

bool isDecimalNumber(const QString& text)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    return digitsOnly.match(text).hasMatch();
}

} // namespace

QString WPhoneNumber::format(const QString& digits)
{
    const qsizetype length = digits.size();
    if (length < 4 || length > 10 || !isDecimalNumber(digits))
        return digits;
    if (length <= 7)
        return digits.left(3) + QLatin1Char('-') + digits.mid(3);
    // Eight digits come out short, e.g. "12345678" gives "(123) 456-78".
    return QLatin1Char('(') + digits.left(3) + QStringLiteral(") ") + digits.mid(3, 3) + QLatin1Char('-')
        + digits.mid(6);
}
