#ifndef DEFERREDDELETES_H
#define DEFERREDDELETES_H

namespace sra::test {

// Runs the deletions scheduled with deleteLater, also those that a deletion
// scheduled in turn (a control going frees its transform later).
void runDeferredDeletes();

} // namespace sra::test

#endif // DEFERREDDELETES_H
