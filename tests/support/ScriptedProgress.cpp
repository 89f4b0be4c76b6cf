/*
 * A progress box that logs its values into a caller's list and stays in the caller's open list for
 * its lifetime.
 */
#include "ScriptedProgress.h"

namespace sra::test {

ScriptedProgress::ScriptedProgress(QList<qint64>* pValues, int cancelAfter, QList<ScriptedProgress*>* pOpen)
    : m_pValues(pValues)
    , m_cancelAfter(cancelAfter)
    , m_pOpen(pOpen)
{
    // Both lists belong to the caller and must outlive this box.
    m_pOpen->append(this);
}

ScriptedProgress::~ScriptedProgress()
{
    m_pOpen->removeOne(this);
}

void ScriptedProgress::setValue(qint64 value)
{
    m_pValues->append(value);
    ++m_given;
}

bool ScriptedProgress::wasCanceled() const
{
    // With cancelAfter 3, the box reports cancel after the third setValue; with 0 it does so
    // before any value.
    return m_canceled || (m_cancelAfter >= 0 && m_given >= m_cancelAfter);
}

void ScriptedProgress::setCancelHandler(std::function<void()> handler)
{
    m_cancelHandler = std::move(handler);
}

void ScriptedProgress::cancel()
{
    m_canceled = true;
    // cancel marks the box canceled whether or not a handler is set; the handler runs only when
    // one is.
    if (m_cancelHandler)
        m_cancelHandler();
}

} // namespace sra::test
