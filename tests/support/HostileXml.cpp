/*
 * Helpers for XML tests: nestedElements builds deeply nested markup from repeating opening tags,
 * and runWithStack runs work on a thread with a chosen stack size.
 */
#include "HostileXml.h"

#include <QThread>

#include <memory>

namespace sra::test {

QByteArray nestedElements(int levels, const QList<QByteArray>& openings)
{
    QByteArray opened;
    QList<QByteArray> closings;
    for (const QByteArray& opening : openings) {
        QByteArray name = opening.mid(1);
        // mid(1) has already dropped the leading '<'. The name then ends at the first space, or at
        // '>' when the tag has no attributes.
        const qsizetype end = name.indexOf(' ') >= 0 ? name.indexOf(' ') : name.indexOf('>');
        closings << "</" + name.left(end) + ">";
    }
    QByteArray closed;
    for (int i = 0; i < levels; ++i)
        opened += openings.at(i % openings.size());
    // Closing tags are added in reverse, using the same index modulo, so each one matches the
    // opening tag at its depth.
    for (int i = levels - 1; i >= 0; --i)
        closed += closings.at(i % closings.size());
    return opened + closed;
}

void runWithStack(unsigned stackBytes, const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(stackBytes);
    thread->start();
    // This blocks until the work returns, after which the unique_ptr deletes the finished thread.
    thread->wait();
}

} // namespace sra::test
