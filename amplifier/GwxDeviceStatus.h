#ifndef GWXDEVICESTATUS_H
#define GWXDEVICESTATUS_H

#include "GwxAmpStatus.h"
#include "GwxInputStatus.h"

#include <QList>
#include <QMetaType>

// The health of one GWX amplifier as a status query gathered it: one entry
// per input and per output channel, and the state of the whole device.
// A plain value; a copy stands on its own.
struct GwxDeviceStatus
{
    QList<GwxInputStatus> inputs;
    QList<GwxAmpStatus> channels;
    // Not 0: the amplifier is in standby.
    int standby = 0;
    // The energy-saving switch (auto standby) is on.
    bool energySave = false;
    // Condition codes.
    int mains = 0;
    int fan = 0;
    // Not 0: critical hardware fault.
    int genericHardwareFault = 0;
    int powerSupply = 0;
    // Degrees Celsius.
    int temperatureCh1Ch2 = 0;
    int temperatureCh3Ch4 = 0;

    // The inputs routed to the channel, resolved against this record;
    // empty for a channel it does not have.
    QList<GwxInputStatus> routedInputs(int channel) const
    {
        QList<GwxInputStatus> routed;
        if (channel < 0 || channel >= channels.size())
            return routed;
        for (int position : channels.at(channel).inputs) {
            if (position >= 0 && position < inputs.size())
                routed.append(inputs.at(position));
        }
        return routed;
    }

    void clear() { *this = GwxDeviceStatus(); }

    bool operator==(const GwxDeviceStatus& other) const
    {
        return inputs == other.inputs && channels == other.channels && standby == other.standby
            && energySave == other.energySave && mains == other.mains && fan == other.fan
            && genericHardwareFault == other.genericHardwareFault
            && powerSupply == other.powerSupply && temperatureCh1Ch2 == other.temperatureCh1Ch2
            && temperatureCh3Ch4 == other.temperatureCh3Ch4;
    }
    bool operator!=(const GwxDeviceStatus& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(GwxDeviceStatus)

#endif // GWXDEVICESTATUS_H
