#ifndef LOOPBACKPORTS_H
#define LOOPBACKPORTS_H

#include <QtGlobal>

namespace sra::test {

// A loopback port on which nothing listens (one the system just handed out
// and took back), for connections that must be refused.
quint16 closedLoopbackPort();

} // namespace sra::test

#endif // LOOPBACKPORTS_H
