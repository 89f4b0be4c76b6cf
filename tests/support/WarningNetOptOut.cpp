/*
 * Counts the live opt-outs: the first one switches the net off, and only the end of the last one
 * switches it on again.
 */
#include "WarningNetOptOut.h"

#include "WarningNet.h"

namespace sra::test {

namespace {
int g_optOuts = 0;
} // namespace

WarningNetOptOut::WarningNetOptOut(const char* reason)
{
    qInfo("The warning net is off: %s", reason);
    if (g_optOuts++ == 0)
        WarningNet::setOptedOut(true);
}

WarningNetOptOut::~WarningNetOptOut()
{
    if (--g_optOuts == 0)
        WarningNet::setOptedOut(false);
}

} // namespace sra::test
