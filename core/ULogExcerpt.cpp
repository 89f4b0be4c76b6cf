/*
 * Turns a string or byte array into a one-line log excerpt. Both overloads keep at most kMaxChars,
 * add the full size when they cut, and pass the result through escaped(). The byte overload
 * decodes only the kept prefix.
 */
#include "ULogExcerpt.h"

QString ULogExcerpt::of(const QString& text)
{
    if (text.size() <= kMaxChars)
        return escaped(text);
    // The count is the original size. A 250-character text gives its first 200 characters,
    // escaped, then "... (250 characters)".
    return escaped(QStringView(text).left(kMaxChars))
        + QStringLiteral("... (%1 characters)").arg(text.size());
}

QString ULogExcerpt::of(const QByteArray& bytes)
{
    if (bytes.size() <= kMaxChars)
        return escaped(QString::fromUtf8(bytes));
    return escaped(QString::fromUtf8(bytes.left(kMaxChars)))
        + QStringLiteral("... (%1 bytes)").arg(bytes.size());
}

QString ULogExcerpt::escaped(QStringView text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\r')
            line += QLatin1String("\\r");
        else if (code == u'\n')
            line += QLatin1String("\\n");
        else if (code == u'\t')
            line += QLatin1String("\\t");
        else if (code <= 0xff && c.category() == QChar::Other_Control)
            line += QStringLiteral("\\x%1").arg(int(code), 2, 16, QLatin1Char('0'));
        else if (code == 0x2028 || code == 0x2029)
            line += QStringLiteral("\\u%1").arg(int(code), 4, 16);
        else
            line += c;
    }
    return line;
}
