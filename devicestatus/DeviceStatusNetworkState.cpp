/*
 * Holds the one table of what each network state shows and looks states up in it. all() builds the
 * table on its first call as a function-local static, so the references that of() returns stay
 * valid for the rest of the program. of() scans the rows in order and falls back to the last row,
 * which stands for any state number no row has. indicatorColour() maps a row's indicator to the
 * colour of the state it mirrors, going through of() so that each colour is written once.
 */
#include "DeviceStatusNetworkState.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"

namespace {

using Device = DeviceStatusInterfaceObject;

// Any state number that no row has.
constexpr int OtherState = -1;

const char* const White = "#ffffff";
const char* const Black = "#000000";

} // namespace

const QList<DeviceStatusNetworkState>& DeviceStatusNetworkState::all()
{
    static const QList<DeviceStatusNetworkState> states = {
        { Device::Connecting, "Connecting", "#0b7ca3", White,
          "Please wait while we gather information from the device", "qrc:/images/loadingInfo.png" },
        { Device::RestartRequired, "Restart Required", "#434d57", White,
          "Unable to connect to the device, please try restarting the array. If the issue persists, please "
          "check power and data interconnect cables and network settings.",
          "qrc:/images/warning.png" },
        { Device::DeviceUnreachable, "Device Unreachable", "#6b7580", White,
          "Unable to connect to the device. Please check network settings or try again later",
          "qrc:/images/warning.png" },
        { Device::FaultDetected, "Fault Detected", "#cf000f", White, "", "" },
        { Device::WarningDetected, "Warning Detected", "#c24f00", White, "", "" },
        // Amber dark enough to show on the page is too light for white text.
        { Device::Standby, "Standby", "#a87800", Black, "", "" },
        { Device::UnknownStatus, "Unknown Status", "#6a66a0", White,
          "Unknown Error occurred. Please try refreshing and try again later", "qrc:/images/errorRetrievingInfo.png" },
        { Device::Connected, "Connected", "#00843d", White, "", "" },
        { Device::PartlyKnown, "Partly Known", "#9c3d8f", White, "", "" },
        { OtherState, "Unknown Error", "#6a66a0", White, "", "" },
    };
    return states;
}

const DeviceStatusNetworkState& DeviceStatusNetworkState::of(int state)
{
    const QList<DeviceStatusNetworkState>& states = all();
    for (const DeviceStatusNetworkState& entry : states) {
        // A state of -1 matches no row here, so it also falls through to the last row.
        if (entry.state == state && state != OtherState)
            return entry;
    }
    // The fallback is found by position: it must stay the last row, or a row added after it would
    // be shown for every unknown state.
    return states.constLast();
}

QString DeviceStatusNetworkState::indicatorColour(int indicator)
{
    using Row = DeviceStatusInterfaceFeatureDisplayObject;
    // For example, Row::Yellow takes the colour of the Standby row, "#a87800", the same colour as
    // a Standby badge.
    switch (indicator) {
    case Row::Red:
        return QString::fromLatin1(of(Device::FaultDetected).colour);
    case Row::Orange:
        return QString::fromLatin1(of(Device::WarningDetected).colour);
    case Row::Yellow:
        return QString::fromLatin1(of(Device::Standby).colour);
    case Row::Gray:
        return QString::fromLatin1(of(Device::DeviceUnreachable).colour);
    case Row::Green:
        return QString::fromLatin1(of(Device::Connected).colour);
    // An indicator that is none of the five is drawn in black.
    default:
        return QString::fromLatin1(Black);
    }
}
