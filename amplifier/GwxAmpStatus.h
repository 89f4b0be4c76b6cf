#ifndef GWXAMPSTATUS_H
#define GWXAMPSTATUS_H

#include <QList>
#include <QString>

// One amplifier output channel: its meters, protections, monitoring
// switches and alarms.
struct GwxAmpStatus
{
    bool signalPresent = false;
    bool clip = false;
    bool limit = false;
    bool thermalLimiting = false;
    // The channel output is switched off.
    bool protection = false;
    bool unrecoverableProtection = false;
    // Positions in the owning record's inputs of the inputs the matrix
    // routes to this channel, in input order. Positions, not references, so
    // that a copied record resolves them against its own inputs.
    QList<int> inputs;
    bool pilotToneEnabled = false;
    bool loadMonitorEnabled = false;
    bool nominalImpedanceEnabled = false;
    bool pilotToneVoltageAlarm = false;
    bool loadMonitorAlarm = false;
    bool nominalImpedanceAlarm = false;
    QString pilotToneImpedanceText;
    QString nominalImpedanceText;
    QString pilotToneVoltageText;

    bool operator==(const GwxAmpStatus& other) const
    {
        return signalPresent == other.signalPresent && clip == other.clip && limit == other.limit
            && thermalLimiting == other.thermalLimiting && protection == other.protection
            && unrecoverableProtection == other.unrecoverableProtection && inputs == other.inputs
            && pilotToneEnabled == other.pilotToneEnabled
            && loadMonitorEnabled == other.loadMonitorEnabled
            && nominalImpedanceEnabled == other.nominalImpedanceEnabled
            && pilotToneVoltageAlarm == other.pilotToneVoltageAlarm
            && loadMonitorAlarm == other.loadMonitorAlarm
            && nominalImpedanceAlarm == other.nominalImpedanceAlarm
            && pilotToneImpedanceText == other.pilotToneImpedanceText
            && nominalImpedanceText == other.nominalImpedanceText
            && pilotToneVoltageText == other.pilotToneVoltageText;
    }
    bool operator!=(const GwxAmpStatus& other) const { return !(*this == other); }
};

#endif // GWXAMPSTATUS_H
