/*
 * Installs a handler that records warnings and worse into the live log and tracks the longest
 * message of any kind. It then hands every message to the handler it replaced. Static pointers let
 * the static handler reach the log and the previous handler.
 */
#include "WarningLog.h"

#include <algorithm>

namespace sra::test {

namespace {

WarningLog* g_pCurrent = nullptr;
QtMessageHandler g_previous = nullptr;

} // namespace

WarningLog::WarningLog()
{
    g_pCurrent = this;
    m_previous = qInstallMessageHandler(&WarningLog::record);
    g_previous = m_previous;
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(m_previous);
    g_pCurrent = nullptr;
}

void WarningLog::record(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug and info lines count towards the longest message but are not recorded.
    if (g_pCurrent)
        g_pCurrent->m_longestMessage = std::max(g_pCurrent->m_longestMessage, int(message.size()));
    if (g_pCurrent && type != QtDebugMsg && type != QtInfoMsg) {
        // A message without a category is recorded as ": text".
        g_pCurrent->m_warnings.append(QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ")
                                      + message);
        g_pCurrent->m_messages.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace sra::test
