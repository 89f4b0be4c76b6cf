#include "UOnceWarnings.h"

#include "ULogExcerpt.h"

#include <QDebug>

UOnceWarnings::UOnceWarnings(Category category)
    : m_category(category)
{
}

void UOnceWarnings::warn(const QString& text, const QString& payload)
{
    const QString line = text + ULogExcerpt::of(payload);
    if (m_told.contains(text)) {
        qCDebug(m_category).noquote() << line;
        return;
    }
    m_told.insert(text);
    qCWarning(m_category).noquote() << line;
}
