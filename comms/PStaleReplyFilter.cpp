#include "PStaleReplyFilter.h"

#include <algorithm>

PStaleReplyFilter::PStaleReplyFilter(int writesPerGet)
    : m_writesPerGet(std::max(writesPerGet, 1))
{
}

void PStaleReplyFilter::onAsked(const QString& key)
{
    Answers& answers = m_parameters[key];
    answers.open = std::min(answers.open + 1, maxOpenAnswers());
}

void PStaleReplyFilter::onTimedOut(const QString& key)
{
    auto it = m_parameters.find(key);
    if (it == m_parameters.end())
        return;
    if (++it->timeouts >= m_writesPerGet) {
        it->timeouts = 0;
        return;
    }
    it->open = std::min(it->open + 1, maxOpenAnswers());
    // While answers from before the set are due, the get written again is
    // one of theirs: gets go out in the order they were asked.
    if (it->stale > 0)
        it->stale = std::min(it->stale + 1, maxOpenAnswers());
}

void PStaleReplyFilter::onSet(const QString& key)
{
    auto it = m_parameters.find(key);
    if (it != m_parameters.end())
        it->stale = it->open;
}

bool PStaleReplyFilter::take(const QString& key)
{
    auto it = m_parameters.find(key);
    if (it == m_parameters.end())
        return true;
    it->timeouts = 0;
    if (it->open > 0)
        --it->open;
    if (it->stale == 0)
        return true;
    --it->stale;
    return false;
}

void PStaleReplyFilter::clear()
{
    m_parameters.clear();
}
