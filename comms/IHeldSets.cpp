/*
 * Keeps at most one set per setKey in each of two lists, the one with the greater order winning.
 * Unanswered sets wait apart until holdUnanswered moves them into the held list or
 * forgetUnanswered drops them. takeInOrder sorts the held sets by order and empties the list.
 */
#include "IHeldSets.h"

#include "IInterface.h"

#include <algorithm>
#include <utility>

bool IHeldSets::isSet(const Message& message)
{
    return message.kind == IInterface::AckReply || message.kind == IInterface::NoReply;
}

void IHeldSets::holdSetsAmong(const Messages& messages)
{
    for (const Message& message : messages) {
        if (isSet(message))
            hold(message);
    }
}

void IHeldSets::holdUnanswered()
{
    for (const Message& set : std::as_const(m_unanswered))
        hold(set);
    m_unanswered.clear();
}

IHeldSets::Messages IHeldSets::takeInOrder()
{
    // Sorting is needed because a replaced set is appended at the end, so list position does not
    // follow order.
    std::sort(m_held.begin(), m_held.end(), [](const Message& a, const Message& b) { return a.order < b.order; });
    return std::exchange(m_held, {});
}

void IHeldSets::clear()
{
    m_held.clear();
    m_unanswered.clear();
}

bool IHeldSets::replaceSameParameter(Messages& sets, const Message& set)
{
    for (auto it = sets.begin(); it != sets.end(); ++it) {
        if (it->setKey() != set.setKey())
            continue;
        // An incoming set that is older or equal is dropped and the held one stays in place. For
        // example, held order 7 and incoming 5 keeps 7. Either way, true is returned.
        if (it->order < set.order) {
            sets.erase(it);
            sets.append(set);
        }
        return true;
    }
    return false;
}

void IHeldSets::keepLatest(Messages& sets, const Message& set)
{
    if (!replaceSameParameter(sets, set))
        sets.append(set);
}
