#ifndef DEVICESTATUSGWXOBJECT_H
#define DEVICESTATUSGWXOBJECT_H

#include "DeviceStatusInterfaceObject.h"

struct GwxDeviceStatus;

// The card of a GWX amplifier: one status query, answered by the
// amplifier's protocol with the whole status record; a restart is a standby
// cycle. An amplifier in standby stays so whatever else it reports.
class DeviceStatusGwxObject : public DeviceStatusInterfaceObject
{
    Q_OBJECT

public:
    explicit DeviceStatusGwxObject(QObject* parent = nullptr);

    void requestReboot() override;
    void releaseLinks() override;
    void raiseNetworkState(int newState) override;
    // The decoder, public so that it can be driven on its own.
    void parseGwxStatus(const GwxDeviceStatus& status);

public slots:
    void onModuleObjectDataReady() override;

protected:
    bool startCycle() override;
    void handleReply(TText* pReply) override;
};

#endif // DEVICESTATUSGWXOBJECT_H
