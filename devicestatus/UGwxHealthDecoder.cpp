/*
 * Decodes one GWX amplifier status record into rows on a device object. decode first adds
 * device-wide rows: standby, energy save, temperatures, mains, fan and hardware faults. It then
 * records where the channel section starts and adds channel blocks only when the record holds
 * exactly four inputs and four channels, before finishing with the summary rows. Faults and
 * warnings each add an error row and raise the device's network state, and warnings, clip and
 * limit also set decoder flags that the final step reads. None of these flags is ever reset.
 */
#include "UGwxHealthDecoder.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "GwxDeviceStatus.h"

namespace {

using Row = DeviceStatusInterfaceFeatureDisplayObject;
using Device = DeviceStatusInterfaceObject;

// Shared by the device-level hardware fault and by channels whose protection cannot recover.
const QString CriticalFault = QStringLiteral("Fault: critical hardware fault");
const QString CriticalFaultText = QStringLiteral("recoverable only with a power off/on cycle");

// For example, grayOr(true, Row::Red) gives Red and grayOr(false, Row::Red) gives Gray.
int grayOr(bool on, int indicator)
{
    return on ? indicator : Row::Gray;
}

} // namespace

UGwxHealthDecoder::UGwxHealthDecoder(DeviceStatusInterfaceObject* pDevice)
    : m_pDevice(pDevice)
{
}

void UGwxHealthDecoder::decode(const GwxDeviceStatus& status)
{
    addDeviceRows(status);
    // Taken after the device rows, so the summary rows inserted later sit between the device rows
    // and the first channel header, or straight after the device rows when no channel block
    // follows.
    m_sectionStart = static_cast<int>(m_pDevice->featureRows().size());
    // A record with any other number of inputs or channels gets only the device rows and the final
    // rows.
    if (status.inputs.size() == ChannelCount && status.channels.size() == ChannelCount) {
        for (int channel = 0; channel < ChannelCount; ++channel)
            addChannelRows(status, channel);
    }
    // Runs last because it reads the warning flag and the fault-row state that every earlier row
    // may have set.
    addFinalRows();
}

void UGwxHealthDecoder::addDeviceRows(const GwxDeviceStatus& status)
{
    // Any non-zero standby value shows as "1".
    m_pDevice->addFlagRow(QStringLiteral("Standby Status"), status.standby == 0 ? QStringLiteral("0") : QStringLiteral("1"), 0);
    m_pDevice->addIndicatorRow(QStringLiteral("Auto Standby (NRG SAVE)"), grayOr(status.energySave, Row::Yellow), 0);
    m_pDevice->addTextRow(QStringLiteral("Amp Temp. CH 1 and CH 2"), Device::temperatureText(status.temperatureCh1Ch2), 0);
    m_pDevice->addTextRow(QStringLiteral("Amp Temp. CH 3 and CH 4"), Device::temperatureText(status.temperatureCh3Ch4), 0);
    addMainsRow(status.mains);
    addFanRow(status.fan);
    if (status.genericHardwareFault != 0)
        addFault(CriticalFault, CriticalFaultText);
    // Only the value 1 adds the over-temperature fault; any other power-supply value adds nothing.
    if (status.powerSupply == 1)
        addFault(QStringLiteral("Fault: over temperature"),
                 QStringLiteral("power-supply thermal limiter engaged, global mute could be applied"));
}

void UGwxHealthDecoder::addMainsRow(int mains)
{
    // Value 1 is a warning and values 2 to 4 are faults; 0 and any other value add no row.
    switch (mains) {
    case 1:
        addWarning(QStringLiteral("Warning: Power Supply "), Row::Yellow,
                   QStringLiteral("power-supply operating near to overvoltage or overvoltage area"));
        break;
    case 2:
        addFault(QStringLiteral("Fault: Power Supply"), QStringLiteral("power supply undervoltage operation"));
        break;
    case 3:
        addFault(QStringLiteral("Fault: Power Supply"), QStringLiteral("power supply overvoltage operation"));
        break;
    case 4:
        addFault(QStringLiteral("Fault: fuseblown"), QStringLiteral("main fuse is blown"));
        break;
    default:
        break;
    }
}

void UGwxHealthDecoder::addFanRow(int fan)
{
    // Indexed by fan - 1: 1 is short-circuit, 2 is stuck and 3 is broken.
    static const QString texts[] = { QStringLiteral("fan control is short-circuited"), QStringLiteral("fan is stuck"),
                                     QStringLiteral("fan is broken, no/low current flowing from fan power-supply") };
    // The range check keeps the index inside the array; 0 and any other value add no row.
    if (fan >= 1 && fan <= 3)
        addWarning(QStringLiteral("Warning: Fan "), Row::Yellow, texts[fan - 1]);
}

void UGwxHealthDecoder::addChannelRows(const GwxDeviceStatus& status, int channel)
{
    // at() stays in range because decode only calls this when channels holds ChannelCount entries.
    const GwxAmpStatus& amp = status.channels.at(channel);
    m_pDevice->addHeaderRow(QStringLiteral("Output Channel: ") + QString::number(channel + 1), 1);
    // Records whether this channel already has a fault, so the protection step leaves out the
    // green Fault row.
    bool channelFault = false;
    if (amp.thermalLimiting) {
        addFault(QStringLiteral("Fault: Thermal Limiter"),
                 QStringLiteral("channel thermal limiter engaged, channel mute could be applied"));
        channelFault = true;
    }
    // addAlarmRows comes first in the expression, so its rows are added even when the thermal
    // limiter has already set the flag.
    channelFault = addAlarmRows(amp) || channelFault;
    addProtectionRows(status, amp, channelFault);
    const QList<GwxInputStatus> inputs = status.routedInputs(channel);
    // A single routed input gets unsuffixed names, several get ": 1", ": 2" and so on, and with
    // none no input rows are added.
    if (inputs.size() == 1) {
        addInputRows(inputs.first(), QString());
    } else {
        for (int k = 0; k < inputs.size(); ++k)
            addInputRows(inputs.at(k), QStringLiteral(": ") + QString::number(k + 1));
    }
    addMeterRows(amp);
}

bool UGwxHealthDecoder::addAlarmRows(const GwxAmpStatus& amp)
{
    // One monitor: whether it is enabled, whether it is in alarm, its row names, and the measured
    // text shown on alarm.
    struct Alarm
    {
        bool enabled;
        bool alarm;
        const char* name;
        const char* text;
        const char* detectedName;
        QString detected;
    };
    const Alarm alarms[] = {
        { amp.loadMonitorEnabled, amp.loadMonitorAlarm, "Pilot Tone Load Alarm", "Pilot tone load alarm detected",
          "Detected Pilot Tone Load Impedance", amp.pilotToneImpedanceText },
        { amp.pilotToneEnabled, amp.pilotToneVoltageAlarm, "Pilot Tone Voltage Alarm",
          "Pilot tone load voltage alarm detected", "Detected Pilot Tone Voltage Amplitude", amp.pilotToneVoltageText },
        { amp.nominalImpedanceEnabled, amp.nominalImpedanceAlarm, "Nominal Impedance Alarm",
          "Nominal impedance alarm detected", "Detected Nominal Impedance", amp.nominalImpedanceText },
    };
    bool fault = false;
    // A disabled monitor adds nothing, a quiet one adds a green row, and one in alarm adds a fault
    // row plus its measured value.
    for (const Alarm& alarm : alarms) {
        if (!alarm.enabled)
            continue;
        if (!alarm.alarm) {
            m_pDevice->addIndicatorRow(QString::fromLatin1(alarm.name), Row::Green, 0);
            continue;
        }
        addFault(QStringLiteral("Fault: ") + QString::fromLatin1(alarm.name), QString::fromLatin1(alarm.text));
        m_pDevice->addTextRow(QString::fromLatin1(alarm.detectedName), alarm.detected, 0);
        fault = true;
    }
    // True when any enabled monitor is in alarm.
    return fault;
}

void UGwxHealthDecoder::addProtectionRows(const GwxDeviceStatus& status, const GwxAmpStatus& amp, bool channelFault)
{
    // No protection leads to the green or critical row; protection during energy save adds a red
    // warning and then the same check; any other protection adds a fault, plus the critical fault
    // when it is unrecoverable.
    if (!amp.protection) {
        addHealthyOrCriticalRow(amp, channelFault);
    } else if (status.energySave) {
        addWarning(QStringLiteral("Warning"), Row::Red, QStringLiteral("NRG Save is enabled, output is in standby"));
        addHealthyOrCriticalRow(amp, channelFault);
    } else {
        // A standby value of 0 selects the unknown-reason fault, and any other value blames
        // standby.
        if (status.standby == 0)
            addFault(QStringLiteral("Fault: protection"), QStringLiteral("channel output is turned-off for unknown reason"));
        else
            addFault(QStringLiteral("Fault: Standby"),
                     QStringLiteral("channel output is turned-off because the device is in standby"));
        if (amp.unrecoverableProtection)
            addFault(CriticalFault, CriticalFaultText);
    }
}

void UGwxHealthDecoder::addHealthyOrCriticalRow(const GwxAmpStatus& amp, bool channelFault)
{
    // Unrecoverable protection wins. A channel with earlier faults only raises the fault state
    // again and gets no green row, because its fault rows are already shown.
    if (amp.unrecoverableProtection)
        addFault(CriticalFault, CriticalFaultText);
    else if (!channelFault)
        m_pDevice->addIndicatorRow(QStringLiteral("Fault"), Row::Green, 1);
    else
        m_pDevice->raiseNetworkState(Device::FaultDetected);
}

void UGwxHealthDecoder::addInputRows(const GwxInputStatus& input, const QString& suffix)
{
    // A negative or out-of-range selectedSource shows an empty Active Source instead of indexing
    // past the list.
    const bool hasSource = input.selectedSource >= 0 && input.selectedSource < input.sources.size();
    m_pDevice->addTextRow(QStringLiteral("Backup Strategy") + suffix, input.backupModeName, 1);
    m_pDevice->addTextRow(QStringLiteral("Active Source") + suffix,
                          hasSource ? input.sources.at(input.selectedSource) : QString(), 1);
    m_pDevice->addIndicatorRow(QStringLiteral("Input Source Clip") + suffix, grayOr(input.signalClippingActive, Row::Red), 1);
    // A clip also counts as a warning and adds the summary row once.
    if (input.signalClippingActive)
        noteClip();
    m_pDevice->addIndicatorRow(QStringLiteral("Input Source Signal") + suffix,
                               grayOr(input.signalPresenceActive, Row::Green), 1);
}

void UGwxHealthDecoder::addMeterRows(const GwxAmpStatus& amp)
{
    m_pDevice->addIndicatorRow(QStringLiteral("Output Clip"), grayOr(amp.clip, Row::Red), 1);
    if (amp.clip)
        noteClip();
    m_pDevice->addIndicatorRow(QStringLiteral("Output Limit"), grayOr(amp.limit, Row::Red), 1);
    if (amp.limit)
        noteLimit();
    m_pDevice->addIndicatorRow(QStringLiteral("Output Signal"), grayOr(amp.signalPresent, Row::Green), 1);
}

void UGwxHealthDecoder::addFinalRows()
{
    // Only a device still Connecting is moved to Connected here.
    if (m_pDevice->networkState() == Device::Connecting)
        m_pDevice->raiseNetworkState(Device::Connected);
    // Green summary rows are added only when no fault row or warning came before; when a warning
    // did, the warning state is raised once more.
    if (!m_pDevice->hasFaultRow())
        insertSummaryRow(QStringLiteral("Fault"), Row::Green);
    if (!m_warning)
        insertSummaryRow(QStringLiteral("Warning"), Row::Green);
    else
        m_pDevice->raiseNetworkState(Device::WarningDetected);
}

// Every fault adds a red row, raises FaultDetected and sets the device's fault-row flag that
// addFinalRows checks.
void UGwxHealthDecoder::addFault(const QString& name, const QString& text)
{
    m_pDevice->addErrorRow(name, Row::Red, 0, QString(), text);
    m_pDevice->raiseNetworkState(Device::FaultDetected);
    m_pDevice->setFaultRowAdded();
}

// Takes an indicator from the caller (Yellow or Red here) and sets the decoder's own warning flag,
// not the device's.
void UGwxHealthDecoder::addWarning(const QString& name, int indicator, const QString& text)
{
    m_pDevice->addErrorRow(name, indicator, 0, QString(), text);
    m_pDevice->raiseNetworkState(Device::WarningDetected);
    m_warning = true;
}

// Every clip raises the warning state, but only the first adds the summary row.
void UGwxHealthDecoder::noteClip()
{
    m_pDevice->raiseNetworkState(Device::WarningDetected);
    m_warning = true;
    if (m_clipNoted)
        return;
    m_clipNoted = true;
    insertSummaryRow(QStringLiteral("Amplifier clip"), Row::Red);
}

void UGwxHealthDecoder::noteLimit()
{
    m_pDevice->raiseNetworkState(Device::WarningDetected);
    m_warning = true;
    if (m_limitNoted)
        return;
    m_limitNoted = true;
    insertSummaryRow(QStringLiteral("Amplifier Limit"), Row::Red);
}

// Appends the row and then moves it to m_sectionStart, so inserting A and then B leaves B, A at
// the start of the section.
void UGwxHealthDecoder::insertSummaryRow(const QString& name, int indicator)
{
    m_pDevice->addIndicatorRow(name, indicator, 1);
    m_pDevice->moveLastRowTo(m_sectionStart);
}
