#include "HMeterSlots.h"

#include <QRegularExpression>
#include <QStringList>

#include <climits>
#include <vector>

namespace {

// Card slot of an I/O meter: per device family, per I/O kind, per channel
// range. A kind with one all-covering range answers the same slot for
// every channel.
struct MeterRange {
    int first;
    int last;
    int slot;
};

struct MeterKind {
    const char* text;
    std::vector<MeterRange> ranges;
};

struct MeterDevice {
    std::vector<const char*> titles;
    // Amplifier channels are numbered by the node's port, not its title.
    bool channelFromPort;
    std::vector<MeterKind> kinds;
};

MeterKind fixedSlot(const char* text, int slot)
{
    return { text, { { INT_MIN, INT_MAX, slot } } };
}

const std::vector<MeterDevice>& meterTable()
{
    static const std::vector<MeterDevice> table = {
        { { "VO-6190" }, false,
          { { "Input", { { 1, 4, 3 }, { 5, 8, 4 }, { 9, 12, 5 } } },
            { "Output", { { 1, 4, 1 }, { 5, 8, 2 } } },
            fixedSlot("Tessbus", 6), fixedSlot("Dante", 7), fixedSlot("VoIP", 9),
            fixedSlot("USB", 10), fixedSlot("PSTN", 11) } },
        { { "LUM-530AD", "LUM-530A", "LUM-530" }, false,
          { { "Input", { { 1, 4, 1 }, { 5, 8, 3 } } },
            { "Output", { { 1, 4, 2 }, { 5, 8, 4 } } },
            fixedSlot("Tessbus", 5), fixedSlot("Mirabus", 5), fixedSlot("Dante", 6) } },
        { { "LUM-3570AD", "LUM-3570A", "LUM-3570" }, false,
          { { "Input", { { 1, 4, 1 }, { 5, 8, 3 }, { 9, 12, 4 } } },
            { "Output", { { 1, 4, 2 } } },
            fixedSlot("Tessbus", 5), fixedSlot("Mirabus", 5), fixedSlot("Dante", 6) } },
        { { "LUM-2960" }, false,
          { { "Input", { { 1, 4, 1 } } },
            { "Output", { { 1, 4, 2 }, { 5, 8, 3 }, { 9, 12, 4 } } },
            fixedSlot("Tessbus", 5), fixedSlot("Mirabus", 5) } },
        { { "LUM-7300" }, false,
          { { "Input", { { 1, 4, 1 }, { 5, 8, 2 }, { 9, 12, 3 }, { 13, 16, 4 } } },
            fixedSlot("Tessbus", 5), fixedSlot("Mirabus", 5) } },
        { { "VO-770C" }, false,
          { { "Input", { { 1, 4, 3 } } },
            { "Output", { { 1, 4, 1 } } },
            fixedSlot("Tessbus", 6), fixedSlot("Dante", 7), fixedSlot("VoIP", 9),
            fixedSlot("USB", 10), fixedSlot("PSTN", 11) } },
        { { "VO-53AEC" }, false,
          { fixedSlot("Dante", 7) } },
        { { "TQ", "GW" }, true,
          { { "Analog In", { { 1, 8, 1 } } },
            { "Digital In", { { 1, 8, 1 } } },
            { "Output", { { 1, 8, 2 } } },
            { "Out", { { 1, 8, 2 } } } } },
    };
    return table;
}

const MeterDevice* meterDevice(const QString& deviceTitle)
{
    for (const MeterDevice& device : meterTable()) {
        for (const char* title : device.titles) {
            if (deviceTitle.contains(QLatin1String(title)))
                return &device;
        }
    }
    return nullptr;
}

// Slot for channel k of the first kind the node's title names; k itself
// when no kind or no range matches.
int meterSlot(const MeterDevice& device, const QString& ioTitle, int k)
{
    for (const MeterKind& kind : device.kinds) {
        if (!ioTitle.contains(QLatin1String(kind.text)))
            continue;
        for (const MeterRange& range : kind.ranges) {
            if (k >= range.first && k <= range.last)
                return range.slot;
        }
        return k;
    }
    return k;
}

// Channel number of an I/O title such as "Input 6": its second piece when
// split at every single white-space character.
int titleChannel(const QString& ioTitle)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    const QStringList pieces = ioTitle.split(whiteSpace);
    return pieces.size() < 2 ? -1 : pieces.at(1).toInt(nullptr, 10);
}

} // namespace

int HMeterSlots::meterNumber(const QString& deviceTitle, const QString& ioTitle, int portIndex)
{
    int k = titleChannel(ioTitle);
    const MeterDevice* device = meterDevice(deviceTitle);
    if (!device)
        return k;
    if (device->channelFromPort && portIndex >= 0)
        k = portIndex + 1;
    return meterSlot(*device, ioTitle, k);
}
