#ifndef ULOGEXCERPT_H
#define ULOGEXCERPT_H

#include <QByteArray>
#include <QString>

// What a device sent, made fit for one log line: its first characters, with
// line breaks and other control characters written out, and its full size
// when it was cut. A device may send megabytes, and a log line must neither
// hold them nor be broken into lines the device chose.
class ULogExcerpt
{
public:
    static constexpr int kMaxChars = 200;

    static QString of(const QString& text);
    // Only the first bytes are decoded, however long the data.
    static QString of(const QByteArray& bytes);

private:
    static QString escaped(QStringView text);
};

#endif // ULOGEXCERPT_H
