#ifndef UGWXHEALTHDECODER_H
#define UGWXHEALTHDECODER_H

#include <QString>

class DeviceStatusInterfaceObject;
struct GwxAmpStatus;
struct GwxDeviceStatus;
struct GwxInputStatus;

// Turns a GWX amplifier's status record into the card's rows: the device
// rows, then per output channel its alarms, protection, inputs and meters.
// Summary rows go to the start of the channel section, each later one
// before the earlier ones. Any fault, of the device or of a channel, sets
// the device's fault flag.
class UGwxHealthDecoder
{
public:
    static constexpr int ChannelCount = 4;

    explicit UGwxHealthDecoder(DeviceStatusInterfaceObject* pDevice);

    void decode(const GwxDeviceStatus& status);

private:
    void addDeviceRows(const GwxDeviceStatus& status);
    void addMainsRow(int mains);
    void addFanRow(int fan);
    void addChannelRows(const GwxDeviceStatus& status, int channel);
    bool addAlarmRows(const GwxAmpStatus& amp);
    void addProtectionRows(const GwxDeviceStatus& status, const GwxAmpStatus& amp, bool channelFault);
    void addHealthyOrCriticalRow(const GwxAmpStatus& amp, bool channelFault);
    void addInputRows(const GwxInputStatus& input, const QString& suffix);
    void addMeterRows(const GwxAmpStatus& amp);
    void addFinalRows();

    void addFault(const QString& name, const QString& text);
    void addWarning(const QString& name, int indicator, const QString& text);
    void noteClip();
    void noteLimit();
    void insertSummaryRow(const QString& name, int indicator);

    DeviceStatusInterfaceObject* m_pDevice;
    int m_sectionStart = 0;
    bool m_warning = false;
    bool m_clipNoted = false;
    bool m_limitNoted = false;
};

#endif // UGWXHEALTHDECODER_H
