#include "UOnceWarnings.h"

#include <QDebug>

UOnceWarnings::UOnceWarnings(Category category)
    : m_category(category)
{
}

void UOnceWarnings::warn(const QString& kind, const QString& line)
{
    if (m_told.contains(kind)) {
        qCDebug(m_category).noquote() << line;
        return;
    }
    m_told.insert(kind);
    qCWarning(m_category).noquote() << line;
}
