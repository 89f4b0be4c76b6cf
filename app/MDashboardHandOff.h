#ifndef MDASHBOARDHANDOFF_H
#define MDASHBOARDHANDOFF_H

#include "DQmlDeviceStatusDialog.h"

#include <QList>
#include <QObject>

class DeviceStatusInterfaceObject;
class HChassis;
class MSession;
class MShellView;

// What the device-status dashboard is handed: one device object for each
// device of the design that reports its health, built when the dashboard
// opens and freed when it has closed or the project goes. The devices are
// those of the session's design; the dashboard opens in the view's context.
class MDashboardHandOff : public QObject
{
    Q_OBJECT

public:
    MDashboardHandOff(const MSession& session, const MShellView& view);
    ~MDashboardHandOff() override;

    // The devices the dashboard can show: loudspeaker arrays and GWX
    // amplifiers that have their amplifier protocol, in design order.
    QList<HChassis*> deviceStatusDevices() const;
    bool hasDeviceStatusDevices() const { return !deviceStatusDevices().isEmpty(); }
    void buildDeviceStatusList();
    // Frees the device objects; the open dashboard lets go first.
    void releaseDeviceStatusList();
    const QList<DeviceStatusInterfaceObject*>& deviceStatusList() const { return m_deviceStatusList; }
    // 1 when the dashboard opened on the devices, 0 otherwise.
    int openDeviceStatusDashboard();

private:
    const MSession& m_session;
    const MShellView& m_view;
    // Owned; the controller, which goes first, only looks at them.
    QList<DeviceStatusInterfaceObject*> m_deviceStatusList;
    DQmlDeviceStatusDialog m_deviceStatusController;
};

#endif // MDASHBOARDHANDOFF_H
