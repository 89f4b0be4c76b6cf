#ifndef UONCEWARNINGS_H
#define UONCEWARNINGS_H

#include <QLoggingCategory>
#include <QSet>
#include <QString>

// Warnings that a device may set off with every message it sends (a frame
// it sends 25 times a second): each kind is a warning the first time, and
// a debug line after that until reset, which its owner calls when the
// device's connection is new.
class UOnceWarnings
{
public:
    using Category = const QLoggingCategory& (*)();

    explicit UOnceWarnings(Category category);

    // The warning's fixed text followed by what the device sent, shortened.
    void warn(const QString& text, const QString& payload);
    void reset() { m_told.clear(); }

private:
    Category m_category;
    QSet<QString> m_told;
};

#endif // UONCEWARNINGS_H
