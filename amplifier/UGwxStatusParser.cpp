/*
 * Fills a GwxDeviceStatus from amplifier replies. applyReadValues sends each READ reply to one of
 * four appliers by key, and these find their values by a linear search of the values list per
 * path. The appliers build on one another through the record: backup strategy appends the inputs,
 * input priorities and matrix selection need exactly kInputCount inputs, and pilot-tone faults
 * need the kChannelCount channels that matrix selection appends. Backup strategy must therefore
 * come first, and matrix selection before faults. parseMeters and parseExtState then overwrite the
 * live fields on those lists. Missing or wrong-kind values read as UGwxJson defaults.
 */
#include "UGwxStatusParser.h"

#include "GwxLivePresetPaths.h"
#include "SraLog.h"
#include "UGwxJson.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace GwxLivePreset;

namespace {

// The path builders give Latin-1 C strings, and the values list ids are compared as QString.
QString path(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

QJsonArray UGwxStatusParser::readValuesList(const QJsonObject& reply)
{
    QJsonArray values;
    // A broken structure gives an empty array without the "empty" warning, because valuesList has
    // already warned.
    if (!UGwxJson::valuesList(reply, values))
        return QJsonArray();
    if (values.isEmpty())
        qCWarning(lcGwx) << "Values list is empty.";
    return values;
}

QJsonValue UGwxStatusParser::findData(const QJsonArray& values, const QString& id, const QString& key)
{
    // The first matching entry wins, and entries that are not objects are skipped. An entry
    // without "data", or without the key inside it, gives Undefined.
    for (const QJsonValue& entry : values) {
        const QJsonObject object = entry.toObject();
        if (entry.isObject() && object.value(QLatin1String("id")).toString() == id)
            return object.value(QLatin1String("data")).toObject().value(key);
    }
    // Only a debug line, because a missing id is expected, for example for the sources a "Force"
    // input was not asked for.
    qCDebug(lcGwx) << "ID not found!";
    return QJsonValue(QJsonValue::Undefined);
}

bool UGwxStatusParser::findBoolValue(const QJsonArray& values, const QString& id)
{
    // A missing id or a non-boolean value reads as false.
    return UGwxJson::toBool(findData(values, id, QStringLiteral("boolValue")), false);
}

int UGwxStatusParser::findIntValue(const QJsonArray& values, const QString& id)
{
    // -1 as the default makes a missing source come out as "None" in sourceName.
    return UGwxJson::toInt(findData(values, id, QStringLiteral("intValue")), -1);
}

bool UGwxStatusParser::applyReadValues(GwxDeviceStatus& status, const QJsonObject& reply,
                                       const QString& key)
{
    const QJsonArray values = readValuesList(reply);
    // A list that is present but empty also counts as unusable, so the caller sees false.
    if (values.isEmpty())
        return false;
    // An unknown key leaves the status unchanged but still returns true.
    if (key == QLatin1String(kBackupStrategyKey))
        applyBackupStrategy(status, values);
    else if (key == QLatin1String(kInputPrioritiesKey))
        applyInputPriorities(status, values);
    else if (key == QLatin1String(kMatrixSelectionKey))
        applyMatrixSelection(status, values);
    else if (key == QLatin1String(kPilotToneFaultsKey))
        applyPilotToneFaults(status, values);
    return true;
}

void UGwxStatusParser::applyBackupStrategy(GwxDeviceStatus& status, const QJsonArray& values)
{
    // Appends without clearing: applied twice, it leaves 2 × kInputCount inputs, and the size
    // checks in the later appliers then skip them.
    for (int input = 0; input < kInputCount; ++input) {
        const bool enable = findBoolValue(values, path(backupStrategyPath(input, BackupEnable)));
        const bool pilotTone = findBoolValue(values, path(backupStrategyPath(input, BackupPilotTone)));
        const bool signalDetect = findBoolValue(values, path(backupStrategyPath(input, BackupSignalDetect)));
        status.inputs.append(backupStrategyMode(enable, pilotTone, signalDetect));
    }
}

// Every source is looked up, also where the request asked for Src-0 only:
// a "Force" input then lists "None" for the others.
void UGwxStatusParser::applyInputPriorities(GwxDeviceStatus& status, const QJsonArray& values)
{
    // Without the inputs from the backup-strategy reply there is nothing to attach sources to.
    if (status.inputs.size() != kInputCount)
        return;
    for (int input = 0; input < kInputCount; ++input) {
        for (int source = 0; source < kSourceCount; ++source) {
            // For a "Force" input only Src-0 was requested, so the other paths are absent, read -1
            // and become "None".
            const int number = findIntValue(values, path(routingSourcePath(input, source)));
            status.inputs[input].sources.append(sourceName(number));
        }
    }
}

void UGwxStatusParser::applyMatrixSelection(GwxDeviceStatus& status, const QJsonArray& values)
{
    if (status.inputs.size() != kInputCount)
        return;
    // An input is routed to a channel unless its mute flag is true, and a missing flag counts as
    // unmuted. If only input 1's mute is true on channel 0, that channel lists every other input
    // index.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        GwxAmpStatus amp;
        for (int input = 0; input < kInputCount; ++input) {
            if (!findBoolValue(values, path(inputMatrixMutePath(channel, input))))
                amp.inputs.append(input);
        }
        status.channels.append(amp);
    }
}

void UGwxStatusParser::applyPilotToneFaults(GwxDeviceStatus& status, const QJsonArray& values)
{
    // The channels must come from applyMatrixSelection; before that the list is empty and nothing
    // is set.
    if (status.channels.size() != kChannelCount)
        return;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        GwxAmpStatus& amp = status.channels[channel];
        amp.pilotToneEnabled = findBoolValue(values, path(outputEnablePath(PilotTone, channel)));
        amp.loadMonitorEnabled = findBoolValue(values, path(outputEnablePath(LoadMonitor, channel)));
        amp.nominalImpedanceEnabled =
            findBoolValue(values, path(outputEnablePath(NominalImpedance, channel)));
    }
}

GwxInputStatus UGwxStatusParser::backupStrategyMode(bool enable, bool pilotTone, bool signalDetect)
{
    GwxInputStatus input;
    // Any other combination, such as all three true, returns a default-constructed GwxInputStatus
    // with no mode assigned here.
    if (!enable && !pilotTone && !signalDetect) {
        input.backupMode = 1;
        input.backupModeName = QStringLiteral("Force");
    } else if (enable && !pilotTone && signalDetect) {
        input.backupMode = 2;
        input.backupModeName = QStringLiteral("SignalPresence");
    } else if (enable && pilotTone && !signalDetect) {
        input.backupMode = 3;
        input.backupModeName = QStringLiteral("PilotTone");
    }
    return input;
}

QString UGwxStatusParser::sourceName(int source)
{
    // Only -1 and the even numbers 0 to 14 have names; for example, 1 or 16 give "Undefined".
    switch (source) {
    case -1: return QStringLiteral("None");
    case 0: return QStringLiteral("Analog 1");
    case 2: return QStringLiteral("Dante 1");
    case 4: return QStringLiteral("Analog 2");
    case 6: return QStringLiteral("Dante 2");
    case 8: return QStringLiteral("Analog 3");
    case 10: return QStringLiteral("Dante 3");
    case 12: return QStringLiteral("Analog 4");
    case 14: return QStringLiteral("Dante 4");
    default: return QStringLiteral("Undefined");
    }
}

QStringList UGwxStatusParser::inputPriorityPaths(const GwxDeviceStatus& status)
{
    QStringList paths;
    // The min guards against a status with fewer inputs, and inputs past kInputCount are ignored.
    const int inputs = std::min<int>(kInputCount, status.inputs.size());
    for (int input = 0; input < inputs; ++input) {
        // Mode 1 is the "Force" mode set in backupStrategyMode, and it asks for Src-0 only.
        const int sources = status.inputs.at(input).backupMode == 1 ? 1 : kSourceCount;
        for (int source = 0; source < sources; ++source)
            paths.append(path(routingSourcePath(input, source)));
    }
    return paths;
}

void UGwxStatusParser::parseMeters(GwxDeviceStatus& status, const QJsonObject& meters)
{
    // A missing array becomes an empty QJsonArray, so its applier does nothing.
    applySourceSelection(status, meters.value(QLatin1String("source_selection")).toArray());
    applyOutputMeters(status, meters.value(QLatin1String("output_process")).toArray());
}

void UGwxStatusParser::applySourceSelection(GwxDeviceStatus& status, const QJsonArray& selection)
{
    if (status.inputs.size() != kInputCount)
        return;
    // Extra elements beyond kInputCount are ignored, and a shorter array updates only its first
    // inputs.
    const int count = std::min<int>(kInputCount, selection.size());
    for (int i = 0; i < count; ++i) {
        const QJsonObject element = selection.at(i).toObject();
        GwxInputStatus& input = status.inputs[i];
        // Only an index inside this input's source list is taken. A negative value, or one at or
        // past sources.size(), keeps the previous selectedSource.
        const int selected = UGwxJson::toInt(element.value(QLatin1String("selected_backup")), 0);
        if (selected >= 0 && selected < input.sources.size())
            input.selectedSource = selected;
        input.signalClippingActive = UGwxJson::toBool(element.value(QLatin1String("signal_clipping_active")));
        input.signalPresenceActive = UGwxJson::toBool(element.value(QLatin1String("signal_presence_active")));
    }
}

void UGwxStatusParser::applyOutputMeters(GwxDeviceStatus& status, const QJsonArray& outputs)
{
    // The record needs the channels from the matrix-selection reply; if they are not there, the
    // meters are dropped.
    if (status.channels.size() != kChannelCount)
        return;
    const int count = std::min<int>(kChannelCount, outputs.size());
    for (int i = 0; i < count; ++i) {
        const QJsonObject element = outputs.at(i).toObject();
        GwxAmpStatus& amp = status.channels[i];
        const double headroom = UGwxJson::toDouble(element.value(QLatin1String("meter_headroom")));
        const double reduction = UGwxJson::toDouble(element.value(QLatin1String("user_gain_reduction_total")));
        amp.signalPresent = UGwxJson::toInt(element.value(QLatin1String("signal_presence"))) != 0;
        // Without headroom or with gain reduced, the output counts as clipping.
        if (headroom > 1.25 || reduction >= 0.999)
            amp.clip = UGwxJson::toInt(element.value(QLatin1String("signal_clipping"))) != 0;
        else
            amp.clip = true;
        // Headroom 1.0 with reduction 1.0 gives limit false, reduction 0.5 gives limit true, and
        // missing readings (0.0) give limit true.
        amp.limit = reduction < 0.99 || headroom <= 0.7;
    }
}

void UGwxStatusParser::parseExtState(GwxDeviceStatus& status, const QJsonObject& slows)
{
    const QJsonObject extState = slows.value(QLatin1String("ext_state")).toObject();
    // Each missing or non-integer field reads as 0.
    status.standby = UGwxJson::toInt(extState.value(QLatin1String("standby")));
    status.mains = UGwxJson::toInt(extState.value(QLatin1String("mains")));
    status.fan = UGwxJson::toInt(extState.value(QLatin1String("fan")));
    status.genericHardwareFault = UGwxJson::toInt(extState.value(QLatin1String("generic_hw_fault")));
    status.powerSupply = UGwxJson::toInt(extState.value(QLatin1String("power_supply")));
    applyOutputChannelStates(status, extState.value(QLatin1String("output_channels")).toArray());
    applyTemperatures(status, slows.value(QLatin1String("ampli")).toArray());
    const QJsonObject confSlow = slows.value(QLatin1String("conf_slow")).toObject();
    status.energySave = UGwxJson::toBool(confSlow.value(QLatin1String("dip_switch_energy_save")));
    applyImpedances(status, slows.value(QLatin1String("output_process")).toArray());
}

// A missing voltage or load report raises the alarm.
void UGwxStatusParser::applyOutputChannelStates(GwxDeviceStatus& status, const QJsonArray& outputs)
{
    // Unlike most appliers, there is no exact size check: as many channels are updated as both
    // lists have.
    const int count = std::min<int>(status.channels.size(), outputs.size());
    for (int i = 0; i < count; ++i) {
        const QJsonObject element = outputs.at(i).toObject();
        GwxAmpStatus& amp = status.channels[i];
        amp.thermalLimiting = UGwxJson::toBool(element.value(QLatin1String("protection_thermal_limiting")));
        amp.protection = UGwxJson::toBool(element.value(QLatin1String("protection")));
        amp.unrecoverableProtection = UGwxJson::toBool(element.value(QLatin1String("protection_unrecoverable")));
        // The flag is inverted, so a false or missing report sets the alarm.
        amp.pilotToneVoltageAlarm = !UGwxJson::toBool(element.value(QLatin1String("pilot_tone_voltage")));
        amp.loadMonitorAlarm = !UGwxJson::toBool(element.value(QLatin1String("load_monitor")));
    }
}

// Element 0 is channels 1 and 2; every later element is channels 3 and 4,
// the last one winning.
void UGwxStatusParser::applyTemperatures(GwxDeviceStatus& status, const QJsonArray& ampli)
{
    if (status.channels.size() != kChannelCount)
        return;
    // Three elements set Ch1Ch2 from element 0 and Ch3Ch4 from element 2. An empty array leaves
    // both temperatures unchanged.
    for (int k = 0; k < ampli.size(); ++k) {
        const int degrees = temperature(ampli.at(k).toObject());
        if (k == 0)
            status.temperatureCh1Ch2 = degrees;
        else
            status.temperatureCh3Ch4 = degrees;
    }
}

int UGwxStatusParser::temperature(const QJsonObject& ampli)
{
    const double a = UGwxJson::toDouble(ampli.value(QLatin1String("temp_ch_a_peak")));
    const double b = UGwxJson::toDouble(ampli.value(QLatin1String("temp_ch_b_peak")));
    // Peaks 40.6 and 41.0 give 40.8, truncated to 40; -0.5 truncates toward zero to 0. Missing
    // peaks read as 0.0, which gives 0.
    const double degrees = std::trunc((a + b) * 0.5);
    if (!std::isfinite(degrees) || degrees < double(std::numeric_limits<int>::min())
        || degrees > double(std::numeric_limits<int>::max()))
        return 0;
    return int(degrees);
}

void UGwxStatusParser::applyImpedances(GwxDeviceStatus& status, const QJsonArray& outputs)
{
    const auto fixed = [](const QJsonObject& element, const char* key) {
        // One decimal place: 12.345 gives "12.3", and a missing value gives "0.0".
        return QString::number(UGwxJson::toDouble(element.value(QLatin1String(key))), 'f', 1);
    };
    const int count = std::min<int>(status.channels.size(), outputs.size());
    for (int i = 0; i < count; ++i) {
        const QJsonObject element = outputs.at(i).toObject();
        GwxAmpStatus& amp = status.channels[i];
        amp.pilotToneImpedanceText = fixed(element, "pilot_tone_detection_impedence_rms");
        amp.nominalImpedanceText = fixed(element, "detection_nominal_impedence_rms");
        amp.pilotToneVoltageText = fixed(element, "pilot_tone_detection_rms");
        // The flag is inverted, so a false or missing report of the nominal impedance raises the
        // alarm.
        amp.nominalImpedanceAlarm = !UGwxJson::toBool(element.value(QLatin1String("detected_nominal_impedence")));
    }
}
