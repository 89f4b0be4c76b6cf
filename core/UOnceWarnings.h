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

    // kind names the warning (its fixed text); the line says it.
    void warn(const QString& kind, const QString& line);
    void reset() { m_told.clear(); }

private:
    Category m_category;
    QSet<QString> m_told;
};

#endif // UONCEWARNINGS_H
