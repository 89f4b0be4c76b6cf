#ifndef UMODULEHEALTHDECODER_H
#define UMODULEHEALTHDECODER_H

#include <QList>
#include <QString>

class DeviceStatusInterfaceObject;
class TStatusQuery;

// Turns the module answers of a loudspeaker array into the card's fault,
// warning, driver, temperature and firmware rows, raising the device's
// state as it goes. One decoder per cycle: feed every module's answers,
// then add the summary rows. A module's temperature is the highest of the
// sensors that answered; its row names the sensors that did not.
class UModuleHealthDecoder
{
public:
    static constexpr int TemperatureWarningFrom = 80;
    static constexpr int TemperatureWarningTo = 95;
    static constexpr double ShortFollowUpBelowVersion = 1.56;

    explicit UModuleHealthDecoder(DeviceStatusInterfaceObject* pDevice);

    void takeReplies(int moduleNumber, const QList<TStatusQuery*>& replies);
    // Temperatures, the temperature warnings and faults, the green rows and
    // the firmware version.
    void addSummaryRows();

    QString firmwareVersion() const { return m_firmwareVersion; }
    // The firmware is older than the full follow-up set needs.
    bool isFirmwareOld() const { return m_firmwareOld; }

    // One fault or warning code of a module as a row; false for "0".
    static bool addFaultCodeRow(DeviceStatusInterfaceObject* pDevice, int moduleNumber, bool isFault,
                                const QString& value);

private:
    void takeReply(int moduleNumber, int queryType, const QString& value);
    void takeFailure(int queryType);
    void takeFirmware(int queryType, const QString& value);
    void takeTemperature(int queryType, const QString& value);
    bool temperaturesRead() const;
    void addTemperatureRows();
    static QString missingSensorsText(const QList<const TStatusQuery*>& failed);
    void addTemperatureAlarms();

    DeviceStatusInterfaceObject* m_pDevice;
    int m_maxTemperature[3] = { 0, 0, 0 };
    bool m_warningRowAdded = false;
    bool m_driverFault = false;
    bool m_temperatureFaultReported = false;
    bool m_temperatureWarningReported = false;
    bool m_firmwareOld = false;
    bool m_firmwareMissing = false;
    int m_sensorsAnswered[3] = { 0, 0, 0 };
    QList<const TStatusQuery*> m_failedSensors[3];
    QString m_firmwareVersion;
};

#endif // UMODULEHEALTHDECODER_H
