#ifndef ICOMPOSITE_H
#define ICOMPOSITE_H

#include "IInterface.h"

#include <QList>
#include <QPointer>

// The set of every device transport of the design, kept by the model: one
// call reaches every member, and the connected members are counted for the
// connection indicator. It does not own its members unless clear(true) is
// called; a member destroyed elsewhere simply drops out of the set.
class IComposite : public IInterface
{
public:
    IComposite();
    ~IComposite() override;

    // Every live member is called, also after one has failed; true only
    // when every call succeeded (an empty set succeeds).
    bool open() override;
    bool close() override;
    void ensureOpen() override;
    void ensureClosed() override;
    void emitStateChanged() override;
    void dump() const override;
    void resetSubscriptionState() override;

    // Empties the set; with deleteChildren each member is closed and deleted.
    void clear(bool deleteChildren);
    int count() const;
    // The members that can tell whether their device is there; the
    // connected ones are among them.
    int reportingCount() const;
    int connectedCount() const;
    // Null and members already in the set are ignored.
    void add(IInterface* pInterface);
    bool contains(const IInterface* pInterface) const;

private:
    QList<IInterface*> liveChildren() const;
    int countMembers(bool (IInterface::*test)() const) const;
    template <typename Call>
    void forEachChild(Call call) const;

    QList<QPointer<IInterface>> m_children;
};

#endif // ICOMPOSITE_H
