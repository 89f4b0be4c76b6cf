#include "ScriptedProgress.h"

namespace sra::test {

ScriptedProgress::ScriptedProgress(QList<qint64>* pValues, int cancelAfter, int* pOpenCount)
    : m_pValues(pValues)
    , m_cancelAfter(cancelAfter)
    , m_pOpenCount(pOpenCount)
{
    ++*m_pOpenCount;
}

ScriptedProgress::~ScriptedProgress()
{
    --*m_pOpenCount;
}

void ScriptedProgress::setValue(qint64 value)
{
    m_pValues->append(value);
    ++m_given;
}

bool ScriptedProgress::wasCanceled() const
{
    return m_cancelAfter >= 0 && m_given >= m_cancelAfter;
}

} // namespace sra::test
