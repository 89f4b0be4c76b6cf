/*
 * Qt Test suite for the device objects: the array (LDQ57V) and amplifier (GWX) devices run query
 * cycles against a ScriptedStatusProtocol that answers from an ArrayHealthScript. The tests check
 * the state each cycle ends in, the feature rows it builds (compared as text through rowTexts) and
 * the query types and arguments it sent. Table-driven cases in arrayCases and gwxCases each change
 * a healthy script or a decoded amplifier status and list the rows that must be present or absent.
 * ArrayRun wires the protocol, device and responder in its constructor, and each cycle() is one
 * requestData. Amplifier decoding is also tested directly through parseGwxStatus, and the static
 * state tables and raiseNetworkState's severity rule are tested on their own.
 */
#include "ArrayHealthScript.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusGwxObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusLdq57vObject.h"
#include "DeviceStatusObjectFactory.h"
#include "GwxDeviceStatus.h"
#include "ScriptedStatusProtocol.h"
#include "TText.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTimer>

#include <functional>

using sra::test::ArrayHealthScript;
using sra::test::ScriptedStatusProtocol;
using sra::test::rowTexts;
using Device = DeviceStatusInterfaceObject;

namespace {

// Bodies a scripted reply can carry instead of data. The case tables show that which marker is
// used decides the outcome: NetworkError on the status query ends in Device Unreachable, and
// Refused ends in Unknown Status.
const QString NetworkError = QStringLiteral("IDS_NETWORK_ERROR");
const QString Refused = QStringLiteral("IDS_NACK_RECEIVED");
const QString Unanswered = QStringLiteral("IDS_UNKNOWN_RECEIVED");
const QString JsonError = QStringLiteral("IDS_JSON_PARSING_ERROR_RECEIVED");

// Lets every event already under way run: two zero timers in a row come
// after whatever was posted before them.
void settle()
{
    for (int turn = 0; turn < 2; ++turn) {
        QTimer sentinel;
        sentinel.setSingleShot(true);
        QSignalSpy fired(&sentinel, &QTimer::timeout);
        sentinel.start(0);
        // QVERIFY returns from this void helper on a timeout, so the calling test fails instead of
        // hanging.
        QVERIFY(fired.wait(5000));
    }
}

// Member order matters: the protocol is declared first, so it is destroyed after the device that
// uses it, and pMade comes before the device reference that is bound to it.
struct ArrayRun
{
    ScriptedStatusProtocol protocol;
    const std::unique_ptr<Device> pMade;
    Device& device;
    int readyCount = 0;

    // Other types reuse the same script, so the amplifier and "Other" tests can run through this
    // class too.
    explicit ArrayRun(const ArrayHealthScript& script, const QString& type = QStringLiteral("LDQ57V"))
        : pMade(DeviceStatusObjectFactory::create(type))
        , device(*pMade)
    {
        // The script is captured by value, so later changes to the caller's script do not reach
        // the responder.
        protocol.setResponder([script](const TText& query) { return script.replyTo(query); });
        device.setTitle(QStringLiteral("Array A"));
        device.setIpAddress(QStringLiteral("127.0.0.1"));
        device.setChannel(&protocol);
    }

    // One cycle; true when it reported ready once and nothing more came.
    bool cycle()
    {
        device.requestData();
        // Connected after requestData, as the controller does.
        QSignalSpy ready(&device, &Device::interfaceObjectDataReady);
        // false when nothing came within five seconds.
        if (!ready.wait(5000))
            return false;
        settle();
        // Counted after settle, so a second ready sent late still makes the cycle fail.
        readyCount = static_cast<int>(ready.count());
        return readyCount == 1;
    }

    // Sorted rows, in the form rowTexts writes them.
    QStringList rows() const { return rowTexts(device.sortedFeatureRows()); }
};

// A healthy three-module array in sorted order. The number after "o" is compared exactly, and clip
// and limit share order 8.
const QStringList HealthyThreeModuleRows = {
    "1:Firmware Version|0|v=1.56|o0",
    "0:Standby Status|3|v=0|o1",
    "1:Auto-Standby|0|v=Disabled|o2",
    "1:Currently Active Preset|0|v=Speech|o3",
    "1:Backup strategy Input Mode|0|v=FORCE|o4",
    "1:Active Input Priority|0|v=Dante|o5",
    "0:Signal Presence|4|o6",
    "0:Amplifier Clip|3|o8",
    "0:Amplifier Limit|3|o8",
    "1:Module 1 Temperature|0|v=45C / 113F|o9",
    "1:Module 2 Temperature|0|v=45C / 113F|o10",
    "1:Module 3 Temperature|0|v=45C / 113F|o11",
    "0:Fault|4|o13",
    "0:Warning|4|o15",
    "0:Driver Faults|4|o17",
};

using Tweak = std::function<void(ArrayHealthScript&)>;

struct ArrayCase
{
    const char* name;
    // Passed to ArrayHealthScript::healthy and fullCycleTypes, so it must be 1 to 3.
    int modules;
    // May be empty; the healthy script then runs unchanged.
    Tweak tweak;
    int state;
    // Full row texts that must appear, in any position.
    QStringList present;
    QStringList absent; // row names
    QList<int> sentTypes; // empty: not checked
    QString cardText = QString(); // the card's words for the state; empty: the state's own
};

// Query types in the order a full cycle sends them: the status query, then each module's set
// (eight for module 1, seven each for modules 2 and 3), then the follow-ups, then one 65 per
// module. For one module this is 1, the eight of module 1, the seven follow-ups and a single 65,
// or 17 types.
QList<int> fullCycleTypes(int modules)
{
    QList<int> types = { 1 };
    const QList<QList<int>> moduleSets = { { 9, 12, 15, 18, 21, 22, 23, 24 },
                                           { 10, 13, 16, 25, 26, 27, 28 },
                                           { 11, 14, 17, 29, 30, 31, 32 } };
    // m indexes moduleSets, which has three entries, so modules must be between 0 and 3.
    for (int m = 0; m < modules; ++m)
        types += moduleSets.at(m);
    types += { 4, 5, 2, 6, 7, 8, 33 };
    for (int m = 0; m < modules; ++m)
        types += 65;
    return types;
}

const QList<ArrayCase>& arrayCases()
{
    // Built once on first use. Each case starts from healthy(modules), then its tweak changes a
    // value, a preset record or a whole reply body, keyed by query type. For example, an unusable
    // module count ("0", "x", "4") stops the cycle after the status query alone, in Unknown
    // Status.
    static const QList<ArrayCase> cases = {
        { "one module: no rows for modules 2 and 3", 1, {}, Device::Connected,
          { "1:Module 1 Temperature|0|v=45C / 113F|o9", "0:Fault|4|o13" },
          { "Module 2 Temperature", "Module 3 Temperature" }, fullCycleTypes(1) },
        { "two modules: no row for module 3", 2, {}, Device::Connected,
          { "1:Module 2 Temperature|0|v=45C / 113F|o10", "0:Fault|4|o13" },
          { "Fault at Module: 2", "Module 3 Temperature" }, fullCycleTypes(2) },
        { "count 0", 3, [](ArrayHealthScript& s) { s.values[1] = "0"; }, Device::UnknownStatus, {}, {}, { 1 } },
        { "count x", 3, [](ArrayHealthScript& s) { s.values[1] = "x"; }, Device::UnknownStatus, {}, {}, { 1 } },
        { "count 4", 3, [](ArrayHealthScript& s) { s.values[1] = "4"; }, Device::UnknownStatus, {}, {}, { 1 } },
        { "firmware 1.55", 3, [](ArrayHealthScript& s) { s.values[18] = "1.55"; }, Device::Connected,
          { "3:Firmware Version|0|v=1.55|o0", "1:Active Input Priority|0|v=Analog|o5" },
          { "Backup strategy Input Mode" }, {} },
        { "firmware 1.6", 3, [](ArrayHealthScript& s) { s.values[18] = "1.6"; }, Device::Connected,
          { "1:Firmware Version|0|v=1.6|o0", "1:Backup strategy Input Mode|0|v=FORCE|o4" }, {}, {} },
        { "firmware 1.100 reads as 1.1", 3, [](ArrayHealthScript& s) { s.values[18] = "1.100"; }, Device::Connected,
          { "3:Firmware Version|0|v=1.100|o0" }, {}, {} },
        { "fault code", 3, [](ArrayHealthScript& s) { s.values[10] = "1101"; }, Device::FaultDetected,
          { "2:Fault at Module: 2|0|c=1101|o13" }, { "Fault" }, {} },
        { "unknown fault code", 3, [](ArrayHealthScript& s) { s.values[9] = "77"; }, Device::FaultDetected,
          { "2:Fault at Module: 1|0|c=API Invalid response 77|o13" }, { "Fault" }, {} },
        { "warning code", 3, [](ArrayHealthScript& s) { s.values[12] = "18"; }, Device::WarningDetected,
          { "2:Warning at Module: 1|2|c=18|o15", "0:Fault|4|o13" }, { "Warning" }, {} },
        { "driver fault", 3, [](ArrayHealthScript& s) { s.values[16] = "0x00000004"; }, Device::Connected,
          { "0:Driver Fault at Module: 2|0|o17" }, { "Driver Faults" }, {} },
        { "79 degrees", 3, [](ArrayHealthScript& s) { s.values[22] = "79"; }, Device::Connected,
          { "1:Module 1 Temperature|0|v=79C / 174.2F|o9", "0:Warning|4|o15" }, { "Warning at Module: 1" }, {} },
        { "80 degrees warn", 3, [](ArrayHealthScript& s) { s.values[22] = "80"; }, Device::WarningDetected,
          { "2:Warning at Module: 1|2|c=20|o16" }, { "Warning", "Fault at Module: 1" }, {} },
        { "81 degrees", 3, [](ArrayHealthScript& s) { s.values[26] = "81"; }, Device::WarningDetected,
          { "1:Module 2 Temperature|0|v=81C / 177.8F|o10", "2:Warning at Module: 2|2|c=20|o16" }, {}, {} },
        { "95 degrees warn", 3, [](ArrayHealthScript& s) { s.values[30] = "95"; }, Device::WarningDetected,
          { "2:Warning at Module: 3|2|c=20|o16" }, { "Fault at Module: 3" }, {} },
        { "96 degrees fault", 3, [](ArrayHealthScript& s) { s.values[23] = "96"; }, Device::FaultDetected,
          { "2:Fault at Module: 1|0|c=1104|o14", "0:Warning|4|o15" }, { "Fault", "Warning at Module: 1" }, {} },
        { "temperature no number", 3, [](ArrayHealthScript& s) { s.values[21] = "hot"; }, Device::Connected,
          { "1:Module 1 Temperature|0|v=45C / 113F|o9" }, {}, {} },
        { "reported temperature fault", 3,
          [](ArrayHealthScript& s) { s.values[9] = "1104"; s.values[21] = "99"; }, Device::FaultDetected,
          { "2:Fault at Module: 1|0|c=1104|o13" }, {}, {} },
        { "preset module mismatch", 3, [](ArrayHealthScript& s) { s.presets[2] = "MDN1:MDC3:x"; },
          Device::FaultDetected, { "2:Fault|0|c=1201|o13" }, {}, {} },
        { "preset count mismatch", 3, [](ArrayHealthScript& s) { s.presets[1] = "MDN1:MDC2:x"; },
          Device::FaultDetected, { "2:Fault|0|c=1103|o13" }, {}, {} },
        { "preset without pattern", 3, [](ArrayHealthScript& s) { s.presets[1] = "garbage"; }, Device::Connected,
          { "0:Fault|4|o13" }, {}, {} },
        { "status network error", 3, [](ArrayHealthScript& s) { s.bodies[1] = NetworkError; },
          Device::DeviceUnreachable, {}, {}, { 1 } },
        { "status refused", 3, [](ArrayHealthScript& s) { s.bodies[1] = Refused; }, Device::UnknownStatus, {}, {},
          { 1 } },
        { "module network error", 3, [](ArrayHealthScript& s) { s.bodies[13] = NetworkError; },
          Device::PartlyKnown, { "3:Warning at Module: 2|0|v=Not available|o15", "0:Fault|4|o13" }, { "Warning" },
          {}, "Warnings unknown" },
        { "module refused", 3, [](ArrayHealthScript& s) { s.bodies[13] = Refused; }, Device::PartlyKnown,
          { "3:Warning at Module: 2|0|v=Not available|o15" }, { "Warning" }, {}, "Warnings unknown" },
        { "fault query fails: no green fault row", 3, [](ArrayHealthScript& s) { s.bodies[9] = Unanswered; },
          Device::PartlyKnown, { "3:Fault at Module: 1|0|v=Not available|o13" }, { "Fault" }, {}, "Faults unknown" },
        { "driver fault query fails", 3, [](ArrayHealthScript& s) { s.bodies[17] = Refused; }, Device::PartlyKnown,
          { "3:Driver Fault at Module: 3|0|v=Not available|o17" }, { "Driver Faults" }, {}, "Faults unknown" },
        { "faults and temperatures fail: the faults named", 3,
          [](ArrayHealthScript& s) {
              // All three types are in module 3's set in fullCycleTypes, so one "Fault at Module:
              // 3" row stands for the faults they leave unknown.
              for (int type : { 29, 14, 11 })
                  s.bodies[type] = NetworkError;
          },
          Device::PartlyKnown, { "3:Fault at Module: 3|0|v=Not available|o13" }, {}, {}, "Faults unknown" },
        { "a fault known: shown before what is missing", 3,
          [](ArrayHealthScript& s) { s.values[10] = "1101"; s.bodies[9] = NetworkError; }, Device::FaultDetected,
          { "2:Fault at Module: 2|0|c=1101|o13", "3:Fault at Module: 1|0|v=Not available|o13" }, {}, {},
          "Fault Detected" },
        { "firmware query fails: what it tells is not health", 3,
          [](ArrayHealthScript& s) { s.bodies[18] = NetworkError; },
          Device::Connected, { "3:Firmware Version|0|v=Not available|o0", "1:Active Input Priority|0|v=Dante|o5" },
          {}, {} },
        { "two sensors of a module fail: the others shown", 3,
          [](ArrayHealthScript& s) { s.bodies[25] = NetworkError; s.bodies[27] = Refused; s.values[26] = "52"; },
          Device::PartlyKnown,
          { "3:Module 2 Temperature|0|v=52C / 125.6F|o10", "1:Module 1 Temperature|0|v=45C / 113F|o9",
            "1:Module 3 Temperature|0|v=45C / 113F|o11" },
          {}, {}, "Temp. unknown" },
        { "every sensor of a module fails: one row for them", 3,
          [](ArrayHealthScript& s) { for (int type = 21; type <= 24; ++type) s.bodies[type] = NetworkError; },
          Device::PartlyKnown,
          { "3:Module 1 Temperature|0|v=Not available|o9", "1:Module 2 Temperature|0|v=45C / 113F|o10",
            "1:Module 3 Temperature|0|v=45C / 113F|o11" },
          {}, {}, "Temp. unknown" },
        { "follow-up network error", 3, [](ArrayHealthScript& s) { s.bodies[2] = NetworkError; },
          Device::PartlyKnown, { "3:Audio Level|0|v=Not available|o6" }, { "Signal Presence" }, {}, "Levels unknown" },
        { "standby state fails", 3, [](ArrayHealthScript& s) { s.bodies[6] = Unanswered; }, Device::PartlyKnown,
          { "3:Standby Status|0|v=Not available|o1" }, {}, {}, "Standby unknown" },
        { "follow-up refused", 3, [](ArrayHealthScript& s) { s.bodies[7] = Refused; }, Device::Connected,
          { "3:Auto-Standby|0|v=Not available|o2" }, {}, {} },
        { "preset query fails", 3, [](ArrayHealthScript& s) { s.bodies[8] = NetworkError; }, Device::PartlyKnown,
          { "3:Currently Active Preset|0|v=Not available|o3" }, {},
          { 1, 9, 12, 15, 18, 21, 22, 23, 24, 10, 13, 16, 25, 26, 27, 28, 11, 14, 17, 29, 30, 31, 32, 4, 5, 2, 6, 7,
            8 },
          "Preset unknown" },
        { "description fails", 3, [](ArrayHealthScript& s) { s.bodies[33] = NetworkError; },
          Device::Connected, { "3:Currently Active Preset|0|v=Not available|o3" }, {}, {} },
        { "preset data fails", 3, [](ArrayHealthScript& s) { s.bodies[65] = Unanswered; }, Device::PartlyKnown,
          { "3:Preset Check at Module: 1|0|v=Not available|o13", "3:Preset Check at Module: 3|0|v=Not available|o13" },
          {}, {}, "Preset unknown" },
        { "preset data fails, two modules: named by module", 2,
          [](ArrayHealthScript& s) { s.bodies[65] = Unanswered; }, Device::PartlyKnown,
          { "3:Preset Check at Module: 1|0|v=Not available|o13", "3:Preset Check at Module: 2|0|v=Not available|o13" },
          { "Preset Check at Module: 3" }, {}, "Preset unknown" },
        { "standby on", 3, [](ArrayHealthScript& s) { s.values[6] = "1"; }, Device::Standby,
          { "0:Standby Status|2|v=1|o1" }, {}, {} },
        { "clip", 3, [](ArrayHealthScript& s) { s.values[2] = "18 x"; }, Device::WarningDetected,
          { "0:Amplifier Clip|0|o8", "0:Signal Presence|4|o6", "0:Amplifier Limit|3|o8" }, {}, {} },
        { "limit", 3, [](ArrayHealthScript& s) { s.values[2] = "19"; }, Device::WarningDetected,
          { "0:Amplifier Limit|1|o8" }, {}, {} },
        { "control characters in the preset word", 3, [](ArrayHealthScript& s) { s.values[8] = "1 P\r7\x01"; },
          Device::Connected, { "1:Currently Active Preset|0|v=Speech|o3" }, {}, {} },
        { "preset word of control characters only", 3, [](ArrayHealthScript& s) { s.values[8] = "1 \r\x01"; },
          Device::Connected, {}, { "Currently Active Preset" },
          { 1, 9, 12, 15, 18, 21, 22, 23, 24, 10, 13, 16, 25, 26, 27, 28, 11, 14, 17, 29, 30, 31, 32, 4, 5, 2, 6, 7,
            8 } },
    };
    return cases;
}

// Names only, because absent lists hold names rather than full row texts.
QStringList rowNames(const Device& device)
{
    QStringList names;
    for (const auto* pRow : device.sortedFeatureRows())
        names.append(pRow->name);
    return names;
}

// Two sources with the first selected and a signal present; only the clipping flag changes between
// calls.
GwxInputStatus input(const QString& source, bool clipping = false)
{
    GwxInputStatus status;
    status.backupModeName = QStringLiteral("Force");
    status.sources = { source, QStringLiteral("Backup") };
    status.selectedSource = 0;
    status.signalPresenceActive = true;
    status.signalClippingActive = clipping;
    return status;
}

// Four inputs, each routed to the channel of its number; all well.
GwxDeviceStatus healthyAmplifier()
{
    GwxDeviceStatus status;
    status.temperatureCh1Ch2 = 45;
    // 81 degrees is shown on a device row and still leaves the amplifier Connected, while on an
    // array module the same figure gives a warning.
    status.temperatureCh3Ch4 = 81;
    for (int i = 0; i < 4; ++i) {
        status.inputs.append(input(QStringLiteral("In%1").arg(i + 1)));
        GwxAmpStatus amp;
        amp.signalPresent = true;
        // Channel i is fed by input i; healthyChannelRows relies on this when it expects "In" plus
        // the channel number as the active source.
        amp.inputs = { i };
        status.channels.append(amp);
    }
    return status;
}

// The nine rows of one healthy channel, its header first.
QStringList healthyChannelRows(int channel)
{
    return { QStringLiteral("4:Output Channel: %1|0|o1").arg(channel),
             "0:Fault|4|o1",
             "1:Backup Strategy|0|v=Force|o1",
             QStringLiteral("1:Active Source|0|v=In%1|o1").arg(channel),
             "0:Input Source Clip|3|o1",
             "0:Input Source Signal|4|o1",
             "0:Output Clip|3|o1",
             "0:Output Limit|3|o1",
             "0:Output Signal|4|o1" };
}

// The four rows the amplifier itself gives before any inserted rows or channels.
const QStringList HealthyAmplifierDeviceRows = {
    "0:Standby Status|3|v=0|o0",
    "0:Auto Standby (NRG SAVE)|3|o0",
    "1:Amp Temp. CH 1 and CH 2|0|v=45C / 113F|o0",
    "1:Amp Temp. CH 3 and CH 4|0|v=81C / 177.8F|o0",
};

using GwxTweak = std::function<void(GwxDeviceStatus&)>;

struct GwxCase
{
    const char* name;
    GwxTweak tweak;
    int state;
    QStringList rowsAfterDeviceRows; // the rows that follow the four device rows, up to the first channel
    // Full row texts that must appear anywhere in the sorted rows.
    QStringList present;
    // Names that must not appear, checked through rowNames.
    QStringList absent;
};

const QList<GwxCase>& gwxCases()
{
    // Built once on first use. "three inputs" and "five channels" produce no channel rows at all,
    // so "Output Channel: 1" is among their absent names and gwxDecode counts back from the end of
    // the list instead.
    static const QList<GwxCase> cases = {
        { "healthy", {}, Device::Connected, { "0:Warning|4|o1", "0:Fault|4|o1" }, {}, {} },
        { "standby wins over faults", [](GwxDeviceStatus& s) { s.standby = 1; s.mains = 2; s.channels[0].protection = true; },
          Device::Standby, { "2:Fault: Power Supply|0|o0", "0:Warning|4|o1" }, { "0:Standby Status|2|v=1|o0", "2:Fault: Standby|0|o0" }, {} },
        { "mains 1", [](GwxDeviceStatus& s) { s.mains = 1; }, Device::WarningDetected,
          { "2:Warning: Power Supply |2|o0", "0:Fault|4|o1" }, {}, { "Warning" } },
        { "mains 2", [](GwxDeviceStatus& s) { s.mains = 2; }, Device::FaultDetected,
          { "2:Fault: Power Supply|0|o0", "0:Warning|4|o1" }, {}, {} },
        { "mains 3", [](GwxDeviceStatus& s) { s.mains = 3; }, Device::FaultDetected, { "2:Fault: Power Supply|0|o0", "0:Warning|4|o1" }, {}, {} },
        { "mains 4", [](GwxDeviceStatus& s) { s.mains = 4; }, Device::FaultDetected, { "2:Fault: fuseblown|0|o0", "0:Warning|4|o1" }, {}, {} },
        { "fan 1", [](GwxDeviceStatus& s) { s.fan = 1; }, Device::WarningDetected, { "2:Warning: Fan |2|o0", "0:Fault|4|o1" }, {}, {} },
        { "fan 3", [](GwxDeviceStatus& s) { s.fan = 3; }, Device::WarningDetected, { "2:Warning: Fan |2|o0", "0:Fault|4|o1" }, {}, {} },
        { "hardware and power supply", [](GwxDeviceStatus& s) { s.genericHardwareFault = 2; s.powerSupply = 1; },
          Device::FaultDetected, { "2:Fault: critical hardware fault|0|o0", "2:Fault: over temperature|0|o0", "0:Warning|4|o1" }, {}, {} },
        { "clip then limit", [](GwxDeviceStatus& s) { s.channels[0].clip = true; s.channels[1].limit = true; s.channels[2].clip = true; },
          Device::WarningDetected, { "0:Fault|4|o1", "0:Amplifier Limit|0|o1", "0:Amplifier clip|0|o1" },
          { "0:Output Clip|0|o1", "0:Output Limit|0|o1" }, { "Warning" } },
        { "input clip", [](GwxDeviceStatus& s) { s.inputs[3].signalClippingActive = true; }, Device::WarningDetected,
          { "0:Fault|4|o1", "0:Amplifier clip|0|o1" }, { "0:Input Source Clip|0|o1" }, {} },
        { "thermal limiter is a device fault", [](GwxDeviceStatus& s) { s.channels[2].thermalLimiting = true; },
          Device::FaultDetected, { "0:Warning|4|o1" }, { "2:Fault: Thermal Limiter|0|o0" }, {} },
        { "load alarm", [](GwxDeviceStatus& s) {
              // Only channel 0 raises the alarm and gives an impedance text; channel 1 has
              // monitoring on without an alarm, which must not add a second fault.
              s.channels[0].loadMonitorEnabled = true; s.channels[0].loadMonitorAlarm = true;
              s.channels[0].pilotToneImpedanceText = "8 Ohm"; s.channels[1].loadMonitorEnabled = true; },
          Device::FaultDetected, { "0:Warning|4|o1" },
          { "2:Fault: Pilot Tone Load Alarm|0|o0", "1:Detected Pilot Tone Load Impedance|0|v=8 Ohm|o0",
            "0:Pilot Tone Load Alarm|4|o0" }, {} },
        { "protection in energy save", [](GwxDeviceStatus& s) { s.energySave = true; s.channels[1].protection = true; },
          Device::WarningDetected, { "0:Fault|4|o1" }, { "2:Warning|0|o0", "0:Auto Standby (NRG SAVE)|2|o0" }, {} },
        { "protection", [](GwxDeviceStatus& s) { s.channels[1].protection = true; s.channels[1].unrecoverableProtection = true; },
          Device::FaultDetected, { "0:Warning|4|o1" },
          { "2:Fault: protection|0|o0", "2:Fault: critical hardware fault|0|o0" }, {} },
        { "three inputs", [](GwxDeviceStatus& s) { s.inputs.removeLast(); }, Device::Connected,
          { "0:Warning|4|o1", "0:Fault|4|o1" }, {}, { "Output Channel: 1" } },
        { "five channels", [](GwxDeviceStatus& s) { s.channels.append(GwxAmpStatus()); }, Device::Connected,
          { "0:Warning|4|o1", "0:Fault|4|o1" }, {}, { "Output Channel: 1" } },
        { "no source selected", [](GwxDeviceStatus& s) { s.inputs[0].selectedSource = -1; }, Device::Connected,
          { "0:Warning|4|o1", "0:Fault|4|o1" }, { "1:Active Source|0|o1" }, {} },
        { "two inputs on one channel", [](GwxDeviceStatus& s) { s.channels[0].inputs = { 0, 1 }; }, Device::Connected,
          { "0:Warning|4|o1", "0:Fault|4|o1" }, { "1:Active Source: 1|0|v=In1|o1", "1:Active Source: 2|0|v=In2|o1" }, {} },
    };
    return cases;
}

} // namespace

// Each private slot is a test; a slot ending in _data fills the rows that its namesake runs once
// each.
class TestDeviceStatusObjects : public QObject
{
    Q_OBJECT

private slots:
    void outsideListenersStayAcrossCycles();
    void healthyThreeModuleArray();
    void arrayCycle_data();
    void arrayCycle();
    void presetMismatchOnEveryModuleReportsOnce();
    void twoModuleArrayAsksPresetsOfModulesOneAndThree();
    void refusedOrMissingProtocolEndsTheCycle_data();
    void refusedOrMissingProtocolEndsTheCycle();
    void otherDeviceReportsReadyAfterRequestData();
    void rebootOutcome_data();
    void rebootOutcome();
    void gwxCycleReplies_data();
    void gwxCycleReplies();
    void gwxDecode_data();
    void gwxDecode();
    void healthyAmplifierRows();
    void raiseNetworkState_data();
    void raiseNetworkState();
    void stateTables_data();
    void stateTables();
    void lateReplyAfterResetIsDropped();
    void rowsOfAnEarlierCycleAreFreed();
};

void TestDeviceStatusObjects::healthyThreeModuleArray()
{
    ArrayRun run(ArrayHealthScript::healthy(3));
    QVERIFY(run.cycle());
    QCOMPARE(run.device.networkState(), int(Device::Connected));
    QCOMPARE(run.rows(), HealthyThreeModuleRows);
    QCOMPARE(run.protocol.queryTypes(), fullCycleTypes(3));
    // Each module's set and the follow-ups go as one request each.
    QCOMPARE(run.protocol.batchSizes(), QList<int>({ 8, 7, 7, 6 }));
    // The last four queries are the description and the three per-module preset queries; the
    // preset arguments carry the module number in front of "P7".
    QCOMPARE(run.protocol.queryArguments().mid(run.protocol.queryArguments().size() - 4),
             QStringList({ "P7", "1 P7", "2 P7", "3 P7" }));
    QCOMPARE(run.device.moduleCount(), 3);
}

// Each row carries only the case's index, so the case and its tweak function stay out of the test
// data.
void TestDeviceStatusObjects::arrayCycle_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < arrayCases().size(); ++i)
        QTest::newRow(arrayCases().at(i).name) << i;
}

void TestDeviceStatusObjects::arrayCycle()
{
    QFETCH(int, index);
    const ArrayCase& c = arrayCases().at(index);
    // The tweak changes this copy; healthy() gives a fresh script for each case.
    ArrayHealthScript script = ArrayHealthScript::healthy(c.modules);
    if (c.tweak)
        c.tweak(script);
    ArrayRun run(script);
    QVERIFY(run.cycle());
    QCOMPARE(run.device.networkState(), c.state);
    // An empty cardText means the card shows the state's standard text.
    QCOMPARE(run.device.shownNetworkStateText(),
             c.cardText.isEmpty() ? Device::networkStateText(c.state) : c.cardText);
    // What is missing is told in the rows, which a help message would hide.
    if (c.state == Device::PartlyKnown)
        QVERIFY(run.device.shownStatusMessage().isEmpty());
    const QStringList rows = run.rows();
    for (const QString& row : c.present)
        QVERIFY2(rows.contains(row), qPrintable(row + " not in " + rows.join(", ")));
    const QStringList names = rowNames(run.device);
    for (const QString& name : c.absent)
        QVERIFY2(!names.contains(name), qPrintable(name));
    // An empty sentTypes skips the check of the query order.
    if (!c.sentTypes.isEmpty())
        QCOMPARE(run.protocol.queryTypes(), c.sentTypes);
}

void TestDeviceStatusObjects::presetMismatchOnEveryModuleReportsOnce()
{
    ArrayHealthScript script = ArrayHealthScript::healthy(3);
    // Every module reports a record that fits neither the module nor the count.
    for (int module = 1; module <= 3; ++module)
        script.presets[module] = QStringLiteral("MDN9:MDC1:");
    ArrayRun run(script);
    QVERIFY(run.cycle());
    QCOMPARE(run.device.networkState(), int(Device::FaultDetected));
    QStringList faults;
    for (const QString& row : run.rows()) {
        if (row.startsWith("2:Fault|"))
            faults.append(row);
    }
    // Three mismatched modules still give one 1201 row and one 1103 row, not one per module.
    QCOMPARE(faults, QStringList({ "2:Fault|0|c=1201|o13", "2:Fault|0|c=1103|o13" }));
    // With a fault known, the healthy fault row must be gone.
    QVERIFY(!run.rows().contains("0:Fault|4|o13"));
}

void TestDeviceStatusObjects::twoModuleArrayAsksPresetsOfModulesOneAndThree()
{
    ArrayHealthScript script = ArrayHealthScript::healthy(2);
    // The array answers for module 3 with the record of its second module.
    script.presets[3] = QStringLiteral("MDN2:MDC2:");
    ArrayRun run(script);
    QVERIFY(run.cycle());
    // The module list belongs to the array type, so the device is cast to it.
    QCOMPARE(qobject_cast<DeviceStatusLdq57vObject*>(&run.device)->modules().size(), 2);
    QStringList presetArguments;
    // Query types and arguments line up by index, so this collects the argument of every preset
    // query.
    for (int i = 0; i < run.protocol.queryTypes().size(); ++i) {
        if (run.protocol.queryTypes().at(i) == 65)
            presetArguments.append(run.protocol.queryArguments().at(i));
    }
    QCOMPARE(presetArguments, QStringList({ "1 P7", "3 P7" }));
    QCOMPARE(run.device.networkState(), int(Device::Connected));
    // The reply for module 3 matches a two-module array, so no preset mismatch is reported.
    QVERIFY(!run.rows().contains("2:Fault|0|c=1201|o13"));
}

void TestDeviceStatusObjects::refusedOrMissingProtocolEndsTheCycle_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("withProtocol");
    QTest::newRow("array, refused") << "LDQ57V" << true;
    QTest::newRow("array, no protocol") << "LDQ57V" << false;
    QTest::newRow("amplifier, refused") << "GWX" << true;
    QTest::newRow("amplifier, no protocol") << "GWX" << false;
}

void TestDeviceStatusObjects::refusedOrMissingProtocolEndsTheCycle()
{
    QFETCH(QString, type);
    QFETCH(bool, withProtocol);
    ArrayRun run(ArrayHealthScript::healthy(3), type);
    // With accept false, each query is refused at the protocol; with setChannel(nullptr), there is
    // no protocol at all. Either way the cycle still reports ready exactly once.
    run.protocol.accept = false;
    if (!withProtocol)
        run.device.setChannel(nullptr);
    QVERIFY(run.cycle());
    QCOMPARE(run.device.networkState(), int(Device::DeviceUnreachable));
    QCOMPARE(run.device.networkStateText(), QString("Device Unreachable"));
}

void TestDeviceStatusObjects::otherDeviceReportsReadyAfterRequestData()
{
    // "LDQ57" is not a known type, so the factory gives an "Other" device.
    ArrayRun run(ArrayHealthScript::healthy(3), QStringLiteral("LDQ57"));
    QCOMPARE(run.device.deviceType(), int(Device::OtherDevice));
    QVERIFY(run.cycle());
    // It sends nothing and keeps its starting state, yet still reports ready once.
    QVERIFY(run.protocol.queryTypes().isEmpty());
    QCOMPARE(run.device.networkState(), int(Device::Connecting));
}

void TestDeviceStatusObjects::rebootOutcome_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("queryType");
    QTest::addColumn<bool>("success");
    // An array reboot is query type 34 and an amplifier power cycle type 2; an empty body counts
    // as success and an error body as failure.
    QTest::newRow("array rebooted") << "LDQ57V" << "" << 34 << true;
    QTest::newRow("array refused") << "LDQ57V" << Refused << 34 << false;
    QTest::newRow("amplifier cycled") << "GWX" << "" << 2 << true;
    QTest::newRow("amplifier failed") << "GWX" << NetworkError << 2 << false;
}

void TestDeviceStatusObjects::rebootOutcome()
{
    QFETCH(QString, type);
    QFETCH(QString, body);
    QFETCH(int, queryType);
    QFETCH(bool, success);
    // The amplifier uses the protocol named "GWXProtocol"; with another protocol its cycle ends in
    // Connecting, as the first row of gwxCycleReplies shows.
    ScriptedStatusProtocol protocol(type == "GWX" ? QStringLiteral("GWXProtocol") : QStringLiteral("LDQ57V"));
    protocol.setResponder([body](const TText&) { return ScriptedStatusProtocol::Reply{ "REBOOT", "REBOOT", body, false }; });
    const std::unique_ptr<Device> pMadeDevice(DeviceStatusObjectFactory::create(type));
    Device& device = *pMadeDevice;
    device.setChannel(&protocol);
    QSignalSpy rebooted(&device, &Device::deviceRebooted);
    QSignalSpy ready(&device, &Device::interfaceObjectDataReady);
    device.requestReboot();
    QVERIFY(rebooted.wait(5000));
    settle();
    QCOMPARE(protocol.queryTypes(), QList<int>({ queryType }));
    QCOMPARE(rebooted.count(), 1);
    QCOMPARE(rebooted.first().first().toBool(), success);
    // A reboot runs no status cycle: no ready signal, and the state stays Connecting.
    QCOMPARE(ready.count(), 0);
    QCOMPARE(device.networkState(), int(Device::Connecting));
}

void TestDeviceStatusObjects::gwxCycleReplies_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("state");
    QTest::newRow("not the amplifier protocol") << "" << int(Device::Connecting);
    // Error markers may carry trailing text, such as " at 3" or " Connection refused", and are
    // still recognised.
    QTest::newRow("json error") << JsonError + " at 3" << int(Device::UnknownStatus);
    QTest::newRow("network error with text") << NetworkError + " Connection refused" << int(Device::DeviceUnreachable);
    QTest::newRow("refused") << Refused << int(Device::UnknownStatus);
}

void TestDeviceStatusObjects::gwxCycleReplies()
{
    QFETCH(QString, body);
    QFETCH(int, state);
    ArrayHealthScript script;
    // Only the status query's body is set; the script is otherwise empty, because no case gets
    // past that first reply.
    script.bodies[1] = body;
    ArrayRun run(script, QStringLiteral("GWX"));
    QVERIFY(run.cycle());
    QCOMPARE(run.device.networkState(), state);
    // An error ends the cycle with no rows at all.
    QVERIFY(run.device.featureRows().isEmpty());
}

void TestDeviceStatusObjects::gwxDecode_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < gwxCases().size(); ++i)
        QTest::newRow(gwxCases().at(i).name) << i;
}

void TestDeviceStatusObjects::gwxDecode()
{
    QFETCH(int, index);
    const GwxCase& c = gwxCases().at(index);
    GwxDeviceStatus status = healthyAmplifier();
    if (c.tweak)
        c.tweak(status);
    DeviceStatusGwxObject device;
    device.parseGwxStatus(status);
    QCOMPARE(device.networkState(), c.state);
    const QStringList rows = rowTexts(device.sortedFeatureRows());
    // The first channel's header marks where the device-level rows end.
    const int headerAt = static_cast<int>(rows.indexOf(QStringLiteral("4:Output Channel: 1|0|o1")));
    // Without any channel rows, the device-level rows run to the end of the list.
    const int end = headerAt < 0 ? static_cast<int>(rows.size()) : headerAt;
    // The rows just before the first channel: the device's own, then the
    // inserted ones, the last inserted first.
    QCOMPARE(rows.mid(end - c.rowsAfterDeviceRows.size(), c.rowsAfterDeviceRows.size()), c.rowsAfterDeviceRows);
    for (const QString& row : c.present)
        QVERIFY2(rows.contains(row), qPrintable(row + " not in " + rows.join(", ")));
    const QStringList names = rowNames(device);
    for (const QString& name : c.absent)
        QVERIFY2(!names.contains(name), qPrintable(name));
}

void TestDeviceStatusObjects::healthyAmplifierRows()
{
    DeviceStatusGwxObject device;
    device.parseGwxStatus(healthyAmplifier());
    QStringList expected = HealthyAmplifierDeviceRows;
    // After the device rows come the green warning and fault rows, then the four channels in
    // order.
    expected << "0:Warning|4|o1" << "0:Fault|4|o1";
    for (int channel = 1; channel <= 4; ++channel)
        expected << healthyChannelRows(channel);
    QCOMPARE(rowTexts(device.sortedFeatureRows()), expected);
    QCOMPARE(device.networkState(), int(Device::Connected));
}

void TestDeviceStatusObjects::raiseNetworkState_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("raised");
    QTest::addColumn<int>("result");
    // Reading the rows with the state tables: Connecting (0) gives way to anything, and Fault
    // Detected (3) beats Connected (7) and is not replaced by 4. An array's Standby (5) does not
    // override a fault, but an amplifier's Standby overrides 3 and holds against Device
    // Unreachable (2).
    QTest::newRow("connecting is replaced") << "LDQ57V" << 0 << 7 << 7;
    QTest::newRow("more severe replaces") << "LDQ57V" << 7 << 3 << 3;
    QTest::newRow("less severe is ignored") << "LDQ57V" << 3 << 4 << 3;
    QTest::newRow("array standby is a state like others") << "LDQ57V" << 3 << 5 << 3;
    QTest::newRow("amplifier standby wins") << "GWX" << 3 << 5 << 5;
    QTest::newRow("amplifier standby stays") << "GWX" << 5 << 2 << 5;
    QTest::newRow("amplifier otherwise as arrays") << "GWX" << 7 << 4 << 4;
}

void TestDeviceStatusObjects::raiseNetworkState()
{
    QFETCH(QString, type);
    QFETCH(int, current);
    QFETCH(int, raised);
    QFETCH(int, result);
    const std::unique_ptr<Device> pMadeDevice(DeviceStatusObjectFactory::create(type));
    Device& device = *pMadeDevice;
    // A fresh device; two raises leave whichever state the rule keeps.
    device.raiseNetworkState(current);
    device.raiseNetworkState(raised);
    QCOMPARE(device.networkState(), result);
}

void TestDeviceStatusObjects::stateTables_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("hasMessage");
    // Only Connecting, Restart Required, Device Unreachable and Unknown Status have a help message
    // and an image. There is no row for 4, and 9 and -1 both fall back to "Unknown Error".
    QTest::newRow("0") << 0 << "Connecting" << "#0b7ca3" << "qrc:/images/loadingInfo.png" << true;
    QTest::newRow("1") << 1 << "Restart Required" << "#434d57" << "qrc:/images/warning.png" << true;
    QTest::newRow("2") << 2 << "Device Unreachable" << "#6b7580" << "qrc:/images/warning.png" << true;
    QTest::newRow("3") << 3 << "Fault Detected" << "#cf000f" << "" << false;
    QTest::newRow("5") << 5 << "Standby" << "#a87800" << "" << false;
    QTest::newRow("6") << 6 << "Unknown Status" << "#6a66a0" << "qrc:/images/errorRetrievingInfo.png" << true;
    QTest::newRow("7") << 7 << "Connected" << "#00843d" << "" << false;
    QTest::newRow("8") << 8 << "Partly Known" << "#9c3d8f" << "" << false;
    QTest::newRow("9") << 9 << "Unknown Error" << "#6a66a0" << "" << false;
    QTest::newRow("-1") << -1 << "Unknown Error" << "#6a66a0" << "" << false;
}

void TestDeviceStatusObjects::stateTables()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(QString, image);
    QFETCH(bool, hasMessage);
    QCOMPARE(Device::networkStateText(state), text);
    QCOMPARE(Device::networkStateColor(state), colour);
    QCOMPARE(Device::statusImage(state), image);
    QCOMPARE(!Device::statusMessage(state).isEmpty(), hasMessage);
}

void TestDeviceStatusObjects::lateReplyAfterResetIsDropped()
{
    ArrayHealthScript script = ArrayHealthScript::healthy(3);
    // The status query is left unanswered, so the cycle stalls on it.
    script.silent = { 1 };
    ArrayRun run(script);
    run.device.requestData();
    QSignalSpy ready(&run.device, &Device::interfaceObjectDataReady);
    // Waits until the query has actually been sent before the reset.
    QTRY_COMPARE(run.protocol.queries().size(), 1);
    // QPointer tracks when the query object is deleted.
    const QPointer<TText> pQuery = run.protocol.queries().first();
    run.device.resetData();
    // Still there until the event loop deletes it; its late reply counts
    // for nothing.
    QVERIFY(pQuery);
    // The late answer arrives after the reset; the device must not take the module count from it.
    ScriptedStatusProtocol::answer(pQuery, { "ARRAY", "ARRAY 3", "", false });
    // Lets the deferred deletion of the query run.
    settle();
    QVERIFY(!pQuery);
    // No ready signal, no module count and no rows are left over from the dropped cycle.
    QCOMPARE(ready.count(), 0);
    QCOMPARE(run.device.moduleCount(), 0);
    QVERIFY(run.device.featureRows().isEmpty());
}

void TestDeviceStatusObjects::rowsOfAnEarlierCycleAreFreed()
{
    ArrayRun run(ArrayHealthScript::healthy(3));
    QVERIFY(run.cycle());
    // A QPointer to one row of the first cycle, checked after the second cycle.
    const QPointer<DeviceStatusInterfaceFeatureDisplayObject> pOldRow = run.device.featureRows().first();
    // The device's child count after one cycle; a second cycle must not add to it.
    const int children = static_cast<int>(run.device.children().size());
    QVERIFY(run.cycle());
    QVERIFY(!pOldRow);
    // The same number of children shows that rows were replaced, not piled up.
    QCOMPARE(static_cast<int>(run.device.children().size()), children);
}

// A new cycle drops the device's own connections to its queries only:
// whoever listens to the device keeps hearing it.
void TestDeviceStatusObjects::outsideListenersStayAcrossCycles()
{
    ArrayRun run(ArrayHealthScript::healthy(1));
    QObject listener;
    int heard = 0;
    // The listener is the context object, so the connection lasts as long as the listener.
    connect(&run.device, &Device::interfaceObjectDataReady, &listener, [&] { ++heard; });
    QVERIFY(run.cycle());
    QVERIFY(run.cycle());
    // One ready per cycle, heard from both cycles.
    QCOMPARE(heard, 2);
}

SRA_TEST_MAIN(TestDeviceStatusObjects)
#include "tst_devicestatusobjects.moc"
