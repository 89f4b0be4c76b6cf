/*
 * Sends the posted DeferredDelete events twice, so deletions queued during the first round also
 * run.
 */
#include "DeferredDeletes.h"

#include <QCoreApplication>
#include <QEvent>

namespace sra::test {

void runDeferredDeletes()
{
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace sra::test
