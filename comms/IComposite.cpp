/*
 * Keeps a set of transports behind guarded pointers and forwards each interface call to every
 * member still alive. Calls run over a copy of the list, so a member may join or leave from inside
 * a call; a destroyed member leaves a null entry that is skipped rather than removed. Counts test
 * each live member through a const member function. Membership is unique by address, and only
 * clear(true) closes and deletes members.
 */
#include "IComposite.h"

IComposite::IComposite() = default;

IComposite::~IComposite() = default;

QList<IInterface*> IComposite::liveChildren() const
{
    // Filters out the null entries left by members destroyed elsewhere; count and countMembers
    // rely on this.
    QList<IInterface*> children;
    for (const QPointer<IInterface>& pChild : m_children) {
        if (pChild)
            children.append(pChild);
    }
    return children;
}

template <typename Call>
void IComposite::forEachChild(Call call) const
{
    // A copy, so that a member may leave or join the set from inside the call.
    const QList<QPointer<IInterface>> children = m_children;
    for (const QPointer<IInterface>& pChild : children) {
        if (pChild)
            call(pChild.data());
    }
}

bool IComposite::open()
{
    bool allOpened = true;
    // The member's call comes before &&, so an earlier failure never short-circuits a later
    // member. For example, results true, false, true leave allOpened false and still open the
    // third.
    forEachChild([&allOpened](IInterface* pChild) { allOpened = pChild->open() && allOpened; });
    return allOpened;
}

bool IComposite::close()
{
    bool allClosed = true;
    forEachChild([&allClosed](IInterface* pChild) { allClosed = pChild->close() && allClosed; });
    return allClosed;
}

void IComposite::ensureOpen()
{
    forEachChild([](IInterface* pChild) { pChild->ensureOpen(); });
}

void IComposite::ensureClosed()
{
    forEachChild([](IInterface* pChild) { pChild->ensureClosed(); });
}

void IComposite::emitStateChanged()
{
    forEachChild([](IInterface* pChild) { pChild->emitStateChanged(); });
}

void IComposite::dump() const
{
    forEachChild([](IInterface* pChild) { pChild->dump(); });
}

void IComposite::resetSubscriptionState()
{
    forEachChild([](IInterface* pChild) { pChild->resetSubscriptionState(); });
}

void IComposite::clear(bool deleteChildren)
{
    // Taken out first, so that a member that reaches back into the set while
    // it closes finds it already empty.
    const QList<QPointer<IInterface>> children = m_children;
    m_children.clear();
    if (!deleteChildren)
        return;
    for (const QPointer<IInterface>& pChild : children) {
        if (pChild)
            pChild->close();
        // Deleting the pointer of a member already destroyed deletes null, which does nothing.
        delete pChild.data();
    }
}

int IComposite::count() const
{
    return liveChildren().size();
}

int IComposite::reportingCount() const
{
    return countMembers(&IInterface::reportsConnection);
}

int IComposite::connectedCount() const
{
    return countMembers(&IInterface::isConnected);
}

// test is a const bool member of IInterface, such as &IInterface::isConnected, called on each live
// member.
int IComposite::countMembers(bool (IInterface::*test)() const) const
{
    int counted = 0;
    for (IInterface* pChild : liveChildren()) {
        if ((pChild->*test)())
            ++counted;
    }
    return counted;
}

void IComposite::add(IInterface* pInterface)
{
    if (!pInterface || contains(pInterface))
        return;
    m_children.append(pInterface);
}

bool IComposite::contains(const IInterface* pInterface) const
{
    if (!pInterface)
        return false;
    // Matches by address. A null entry never matches, since pInterface is not null here.
    for (const QPointer<IInterface>& pChild : m_children) {
        if (pChild.data() == pInterface)
            return true;
    }
    return false;
}
