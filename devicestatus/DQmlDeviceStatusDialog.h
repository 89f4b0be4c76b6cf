#ifndef DQMLDEVICESTATUSDIALOG_H
#define DQMLDEVICESTATUSDIALOG_H

#include "DeviceStatusDeviceListModel.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusProxyListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlContext>
#include <QString>
#include <QTimer>

class MModel;

// Controller of the device-status dashboard, published to QML as
// "deviceStatusController": opens the view on the devices, runs their
// refresh cycles, counts their answers, stamps the last complete refresh
// and relays reboots. It holds the devices only through guarded pointers
// and closes itself when one of them goes (the project was closed).
class DQmlDeviceStatusDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString m_lastUpdatedTime READ lastUpdatedTime NOTIFY lastUpdatedTimeChanged)
    Q_PROPERTY(bool m_isReloading READ isReloading NOTIFY isReloadingChanged)
    Q_PROPERTY(bool isRebootDialogOpen READ isRebootDialogOpen WRITE setRebootDialogOpen NOTIFY
                   isRebootDialogOpenChanged)

public:
    static constexpr int RefreshIntervalMs = 10000;
    static constexpr int RefreshAfterRebootMs = 6000;

    explicit DQmlDeviceStatusDialog(MModel* pModel = nullptr, QObject* parent = nullptr);
    ~DQmlDeviceStatusDialog() override;

    void setViewUrl(const QString& url) { m_viewUrl = url; }
    QString viewUrl() const { return m_viewUrl; }
    void setContext(QQmlContext* pContext) { m_pContext = pContext; }

    // Opens the dashboard on the devices and starts their first refresh;
    // false, and closed again, when its view could not be made.
    bool DoModal(const QList<DeviceStatusInterfaceObject*>& devices);
    void ReloadData();
    // Replaces the devices and refreshes them.
    void setDeviceObjects(const QList<DeviceStatusInterfaceObject*>& devices);

    QString lastUpdatedTime() const { return m_lastUpdatedTime; }
    bool isReloading() const { return m_isReloading; }
    bool isRebootDialogOpen() const { return m_isRebootDialogOpen; }
    void setRebootDialogOpen(bool open);
    QObject* view() const { return m_pView; }
    bool isOpen() const { return m_pView != nullptr; }
    QList<DeviceStatusInterfaceObject*> devices() const;
    DeviceStatusDeviceListModel* deviceListModel() { return &m_deviceListModel; }
    DeviceStatusProxyListModel* proxyModel() { return &m_proxyModel; }
    QTimer* refreshTimer() { return &m_refreshTimer; }
    // Shorter waits for tests.
    void setRefreshAfterRebootMs(int ms) { m_refreshAfterRebootMs = ms; }

    Q_INVOKABLE void closeDeviceStatusDialog();
    Q_INVOKABLE void refreshDataNow();
    // The view passes a card's "object" role; the type is complete here so
    // that QML can pass it.
    Q_INVOKABLE void rebootDevice(DeviceStatusInterfaceObject* object);
    Q_INVOKABLE bool getCurrentPollingSwitchState() const;
    Q_INVOKABLE void setPollingSwitchState(bool isPollingEnabled);

signals:
    void lastUpdatedTimeChanged();
    void isReloadingChanged();
    void deviceListReloadingCompleted();
    void deviceRebootedSuccessfully();
    void deviceRebootingFailed();
    void isRebootDialogOpenChanged();
    // The refresh that follows a reboot is complete: what the view said
    // about the reboot is told by the cards now.
    void rebootRefreshCompleted();

public slots:
    void onInterfaceObjectDataReady();
    void onDeviceRebooted(bool isSuccess);
    void onPollingTimerDispatch();

private:
    bool loadComponent();
    // Closes whatever is open: the devices' cycles, the timer, the view.
    void shutDown();
    void startCycle();
    void connectDevice(DeviceStatusInterfaceObject* pDevice);
    void onDeviceDestroyed();
    void deferReload();
    void finishCycle();
    void refreshAfterReboot();
    QList<DeviceStatusInterfaceObject*> liveDevices() const;

    QPointer<QObject> m_pView;
    QString m_viewUrl;
    QPointer<QQmlContext> m_pContext;
    int m_answerCounter = 0;
    QList<QPointer<DeviceStatusInterfaceObject>> m_devices;
    DeviceStatusDeviceListModel m_deviceListModel;
    DeviceStatusProxyListModel m_proxyModel;
    QTimer m_refreshTimer;
    bool m_isRebootDialogOpen = false;
    QString m_lastUpdatedTime;
    bool m_isReloading = false;
    MModel* m_pModel = nullptr;
    int m_refreshAfterRebootMs = RefreshAfterRebootMs;
    // A reboot's refresh is due, and whether the cycle under way is it.
    bool m_rebootRefreshDue = false;
    bool m_rebootRefreshRunning = false;
};

#endif // DQMLDEVICESTATUSDIALOG_H
