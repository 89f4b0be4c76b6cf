#ifndef WARNINGLOG_H
#define WARNINGLOG_H

#include <QStringList>
#include <QtGlobal>

namespace sra::test {

// Records every warning (and worse) the process logs while it lives, each
// as "category: text"; the messages still reach the test's output.
class WarningLog
{
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList warnings() const { return m_warnings; }
    // The same, each without its category.
    QStringList messages() const { return m_messages; }
    // The length of the longest message of any kind, debug lines included.
    int longestMessage() const { return m_longestMessage; }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QStringList m_warnings;
    QStringList m_messages;
    int m_longestMessage = 0;
    QtMessageHandler m_previous = nullptr;
};

} // namespace sra::test

#endif // WARNINGLOG_H
