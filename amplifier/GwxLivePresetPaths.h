/*
 * Fixed tables of REST request keys and live-preset parameter paths for four inputs, four output
 * channels and four sources per input. Each table is paired with a constexpr lookup that turns an
 * index pair into a position in the flat table. Every table is laid out as outer index times inner
 * count plus inner index, and its lookup repeats that arithmetic. The order of the entries and the
 * lookup's formula must therefore change together.
 */
#ifndef GWXLIVEPRESETPATHS_H
#define GWXLIVEPRESETPATHS_H

// The request keys and live-preset parameter paths of the GWX protocol's
// REST calls. They are wire texts, echoed and matched by the amplifier, so
// they are plain constants and never pass through a translation.
//
// Indices count from 0: BackupStrategy-k and RoutingChannel-k are the four
// inputs, Src-s a position in an input's source priority list, Channel-c an
// output channel and Mute-i the input-matrix mute of input i into a channel.
namespace GwxLivePreset {

// These counts size the tables. A lookup is only valid when each index runs from 0 to its count
// minus one, because no lookup checks bounds.
inline constexpr int kInputCount = 4;
inline constexpr int kChannelCount = 4;
inline constexpr int kSourceCount = 4;

// Prefix for client ids, kept as a plain constant like the paths.
inline constexpr char kClientIdPrefix[] = "SRA-";

// Request key for the backup-strategy group. Its spelling is wire text and must be kept exactly as
// written.
inline constexpr char kBackupStrategyKey[] = "BackupStategyMode";
// Strategy k outer; per strategy Enable, PilotTone/Enable,
// CustomThresholdSignalDetect/Enable.
inline constexpr const char* kBackupStrategyPaths[kInputCount * 3] = {
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-0/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-0/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-0/CustomThresholdSignalDetect/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-1/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-1/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-1/CustomThresholdSignalDetect/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-2/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-2/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-2/CustomThresholdSignalDetect/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-3/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-3/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/SourceSelection/BackupStrategy/BackupStrategy-3/CustomThresholdSignalDetect/Enable/Value",
};

// Request key for the source-priority group: sixteen paths, so input 2's list starts at position
// 8.
inline constexpr char kInputPrioritiesKey[] = "InputPriorities";
// RoutingChannel-k outer, Src-s inner: source numbers (ints).
inline constexpr const char* kRoutingSourcePaths[kInputCount * kSourceCount] = {
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-0/Src-0/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-0/Src-1/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-0/Src-2/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-0/Src-3/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-1/Src-0/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-1/Src-1/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-1/Src-2/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-1/Src-3/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-2/Src-0/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-2/Src-1/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-2/Src-2/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-2/Src-3/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-3/Src-0/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-3/Src-1/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-3/Src-2/Value",
    "/Device/Audio/Presets/Live/SourceSelection/RoutingChannel-3/Src-3/Value",
};

// Request key for the matrix-mute group. Each path begins with the channel, yet the table is
// input-major, so entries 0 to 3 are input 0 into channels 0 to 3.
inline constexpr char kMatrixSelectionKey[] = "MatrixSelection";
// Mute-i outer, Channel-c inner: the second entry is Channel-1/Mute-0.
inline constexpr const char* kInputMatrixMutePaths[kInputCount * kChannelCount] = {
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-0/Mute-0/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-1/Mute-0/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-2/Mute-0/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-3/Mute-0/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-0/Mute-1/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-1/Mute-1/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-2/Mute-1/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-3/Mute-1/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-0/Mute-2/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-1/Mute-2/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-2/Mute-2/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-3/Mute-2/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-0/Mute-3/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-1/Mute-3/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-2/Mute-3/Value",
    "/Device/Audio/Presets/Live/InputMatrix/Channels/Channel-3/Mute-3/Value",
};

// The two keys tell a request that turns standby on from one that turns it off; both write
// kStandbyPath.
inline constexpr char kStandbyOnKey[] = "ID_GWX_SET_STANDBY_TRUE";
inline constexpr char kStandbyOffKey[] = "ID_GWX_SET_STANDBY_FALSE";
// The one path written.
inline constexpr char kStandbyPath[] = "/Device/Audio/Presets/Live/Generals/Standby/Value";

// Request key for the output-feature group below.
inline constexpr char kPilotToneFaultsKey[] = "PilotToneFaults";
// Feature outer, Channel-c inner.
enum OutputFeature { PilotToneGenerator, PilotTone, LoadMonitor, NominalImpedance, OutputFeatureCount };
// Sixteen entries, four features times four channels. Feature f of channel c sits at f * 4 + c, so
// LoadMonitor (2) of Channel-1 is at 9.
inline constexpr const char* kOutputEnablePaths[OutputFeatureCount * kChannelCount] = {
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-0/PilotToneGenerator/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-1/PilotToneGenerator/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-2/PilotToneGenerator/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-3/PilotToneGenerator/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-0/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-1/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-2/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-3/PilotTone/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-0/LoadMonitor/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-1/LoadMonitor/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-2/LoadMonitor/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-3/LoadMonitor/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-0/NominalImpedance/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-1/NominalImpedance/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-2/NominalImpedance/Enable/Value",
    "/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-3/NominalImpedance/Enable/Value",
};

// The enumerator order matches the three paths of each strategy in kBackupStrategyPaths, and
// BackupFlagCount is that per-strategy stride. Reordering either one breaks the lookup.
enum BackupFlag { BackupEnable, BackupPilotTone, BackupSignalDetect, BackupFlagCount };

// Reads entry input * 3 + flag. Input 2 with BackupSignalDetect gives 2 * 3 + 2 = 8, the
// CustomThresholdSignalDetect path of BackupStrategy-2. In a constant expression an index past the
// table fails to compile; at run time the caller must keep both indices in range.
constexpr const char* backupStrategyPath(int input, BackupFlag flag)
{
    return kBackupStrategyPaths[input * BackupFlagCount + flag];
}

// Input-major: input 1, source 3 gives 1 * 4 + 3 = 7, which is RoutingChannel-1/Src-3.
constexpr const char* routingSourcePath(int input, int source)
{
    return kRoutingSourcePaths[input * kSourceCount + source];
}

// Takes the channel first but indexes input-major. Channel 1, input 0 gives 0 * 4 + 1 = 1, which
// is Channel-1/Mute-0, so swapping the arguments picks a different mute.
constexpr const char* inputMatrixMutePath(int channel, int input)
{
    return kInputMatrixMutePaths[input * kChannelCount + channel];
}

// Feature-major: NominalImpedance (3) of channel 0 gives 3 * 4 + 0 = 12, the first
// NominalImpedance entry.
constexpr const char* outputEnablePath(OutputFeature feature, int channel)
{
    return kOutputEnablePaths[feature * kChannelCount + channel];
}

} // namespace GwxLivePreset

#endif // GWXLIVEPRESETPATHS_H
