#ifndef GWXINPUTSTATUS_H
#define GWXINPUTSTATUS_H

#include <QString>
#include <QStringList>

// One amplifier input: its backup strategy, its source priority list and
// what the amplifier reports of it now.
struct GwxInputStatus
{
    bool signalPresenceActive = false;
    bool signalClippingActive = false;
    // 0 none, 1 "Force", 2 "SignalPresence", 3 "PilotTone".
    int backupMode = 0;
    QString backupModeName;
    // Source names in priority order, Src-0 first.
    QStringList sources;
    // Position in sources of the source in use; -1 for none.
    int selectedSource = -1;

    bool operator==(const GwxInputStatus& other) const
    {
        return signalPresenceActive == other.signalPresenceActive
            && signalClippingActive == other.signalClippingActive && backupMode == other.backupMode
            && backupModeName == other.backupModeName && sources == other.sources
            && selectedSource == other.selectedSource;
    }
    bool operator!=(const GwxInputStatus& other) const { return !(*this == other); }
};

#endif // GWXINPUTSTATUS_H
