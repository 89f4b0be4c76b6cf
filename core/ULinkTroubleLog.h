#ifndef ULINKTROUBLELOG_H
#define ULINKTROUBLELOG_H

#include <QLoggingCategory>
#include <QString>

// Tells a link's trouble in its subsystem's log when it begins, when it
// turns into a trouble of another kind and when it ends. A trouble that
// lasts (a device unreachable at every retry, the same bad answer at every
// poll) goes on only in the debug lines, so the log stays bounded however
// long the device misbehaves.
class ULinkTroubleLog
{
public:
    using Category = const QLoggingCategory& (*)();

    explicit ULinkTroubleLog(Category category);

    // kind names the trouble ("unreachable"); the line says it. A warning
    // unless the trouble is the one already told.
    void report(const QString& kind, const QString& line);
    // The link works: the line is a warning when a trouble was told.
    void recover(const QString& line);
    bool inTrouble() const { return !m_kind.isEmpty(); }
    QString troubleKind() const { return m_kind; }

private:
    Category m_category;
    QString m_kind;
};

#endif // ULINKTROUBLELOG_H
