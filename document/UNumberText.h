#ifndef UNUMBERTEXT_H
#define UNUMBERTEXT_H

#include <QString>
#include <QtGlobal>

// Numbers read from panel files and device replies. The whole text must be
// the number (blanks around it are allowed); anything else reads as 0. The
// conversions never depend on the user's locale: devices and panel files
// always write "12.5", never "12,5".
class UNumberText
{
public:
    // Signed 32-bit integer in the base (16 also accepts a "0x" prefix).
    static int toInt(const QString& text, int base = 10);
    // Unsigned 32-bit integer in the base; a negative text reads as 0.
    static quint32 toUInt(const QString& text, int base = 10);
    // A finite float; infinities and NaN read as 0 so that they never reach
    // a range or a fader position.
    static float toFloat(const QString& text);
};

#endif // UNUMBERTEXT_H
