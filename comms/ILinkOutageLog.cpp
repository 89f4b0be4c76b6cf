/*
 * Counts the failures since the device was last heard. Only the first failure of an outage is a
 * warning, and hearing the device ends the outage with one summary warning.
 */
#include "ILinkOutageLog.h"

#include "SraLog.h"

#include <QDebug>

void ILinkOutageLog::noteFailure(const QString& text)
{
    // Post-increment: the test sees the count before this failure, so only a count of 0 warns.
    if (m_failures++ == 0)
        qCWarning(lcComms).noquote() << text;
    else
        qCDebug(lcComms).noquote() << text;
}

void ILinkOutageLog::noteDeviceHeard(const QString& device)
{
    if (m_failures == 0)
        return;
    qCWarning(lcComms).noquote() << QStringLiteral("%1 answers after an outage (%2 failed attempts logged as one)")
                                        .arg(device)
                                        .arg(m_failures);
    // Reset so that the next failure warns again as a new outage.
    m_failures = 0;
}
