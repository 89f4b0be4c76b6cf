/*
 * Remembers the kind of trouble last warned about, so that repeats of the same kind go only to
 * debug lines.
 */
#include "ULinkTroubleLog.h"

#include <QDebug>

ULinkTroubleLog::ULinkTroubleLog(Category category)
    : m_category(category)
{
}

void ULinkTroubleLog::report(const QString& kind, const QString& line)
{
    // A repeat of the current kind is logged as debug only; a new kind replaces it and warns.
    if (kind == m_kind) {
        qCDebug(m_category).noquote() << line;
        return;
    }
    m_kind = kind;
    qCWarning(m_category).noquote() << line;
}

void ULinkTroubleLog::recover(const QString& line)
{
    // Without a trouble in progress a recovery says nothing, so a healthy link logs nothing.
    if (m_kind.isEmpty())
        return;
    m_kind.clear();
    qCWarning(m_category).noquote() << line;
}
