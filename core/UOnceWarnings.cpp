#include "UOnceWarnings.h"

#include "ULogExcerpt.h"

#include <QDebug>

UOnceWarnings::UOnceWarnings(Category category)
    : m_category(category)
{
}

void UOnceWarnings::warn(const QString& text, const QString& payload)
{
    // A repeat is written out only when its debug lines are on: it may come
    // with every frame.
    if (m_told.contains(text)) {
        qCDebug(m_category).noquote() << text + ULogExcerpt::of(payload);
        return;
    }
    m_told.insert(text);
    qCWarning(m_category).noquote() << text + ULogExcerpt::of(payload);
}
