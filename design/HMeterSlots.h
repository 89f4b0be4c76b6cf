#ifndef HMETERSLOTS_H
#define HMETERSLOTS_H

#include <QString>

// Where the device reports the level of an I/O meter: the card slot that
// serves the channel, per device family and I/O kind.
class HMeterSlots
{
public:
    // The meter number of an I/O node titled ioTitle (e.g. "Input 6") on
    // the device titled deviceTitle; an amplifier's channels are numbered
    // by the node's port. A device or kind without slots answers the
    // channel itself.
    static int meterNumber(const QString& deviceTitle, const QString& ioTitle, int portIndex);
};

#endif // HMETERSLOTS_H
