#ifndef HOSTILEXML_H
#define HOSTILEXML_H

#include <QByteArray>
#include <QList>

#include <functional>

namespace sra::test {

// The opening tags given, in turn, `levels` deep, then their closing tags:
// nestedElements(3, { "<a>", "<b x=\"1\">" }) is <a><b x="1"><a></a></b></a>.
QByteArray nestedElements(int levels, const QList<QByteArray>& openings);

// Runs the work on a thread with a stack of the given size, as a reader on a
// thread with a small stack would run, and waits for it to end.
void runWithStack(unsigned stackBytes, const std::function<void()>& work);

} // namespace sra::test

#endif // HOSTILEXML_H
