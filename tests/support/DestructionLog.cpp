/*
 * Counts each destroyed signal under the name given to watch; two objects that share a name bring
 * that count to 2, so allOnce fails.
 */
#include "DestructionLog.h"

namespace sra::test {

void DestructionLog::watch(QObject* object, const QString& name)
{
    m_names << name;
    connect(object, &QObject::destroyed, this, [this, name] { ++m_counts[name]; });
}

bool DestructionLog::allOnce() const
{
    for (const QString& name : m_names) {
        if (m_counts.value(name) != 1)
            return false;
    }
    return true;
}

} // namespace sra::test
