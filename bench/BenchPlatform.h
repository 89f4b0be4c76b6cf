#ifndef BENCHPLATFORM_H
#define BENCHPLATFORM_H

// The platform a benchmark draws on: the one QT_QPA_PLATFORM names, or
// offscreen when it names none, which is said on stderr. Before the
// application object exists.
namespace BenchPlatform {
void offscreenUnlessNamed();
} // namespace BenchPlatform

#endif // BENCHPLATFORM_H
