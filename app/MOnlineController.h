#ifndef MONLINECONTROLLER_H
#define MONLINECONTROLLER_H

#include "MDeviceStarter.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class HChassis;
class IInterface;
class MModelServices;
class MPageNavigator;
class MSession;
class MShellView;

// The session's devices online and offline: takes the design's devices
// online (MDeviceStarter) and offline, polls the page the navigator shows
// while online, keeps the session's connection set and the connection lamp,
// and writes the network texts of the setup menu. The devices' protocols
// are handed the model services.
class MOnlineController : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollingIntervalMs = 250;
    // The local addresses the network texts list; the system's by default.
    using AddressLister = std::function<QList<QHostAddress>()>;

    // The polling timer is the services' child named "polling".
    MOnlineController(const MSession& session, const MPageNavigator& navigator, MShellView& view,
                      MModelServices& services);
    ~MOnlineController() override;

    bool isOnline() const { return m_online; }
    // Going online takes the devices online over the next turns of the
    // event loop; going offline takes those started offline at once and
    // drops the rest.
    void setOnline(bool online);
    // Devices still wait to be taken online.
    bool isStartingDevices() const { return m_deviceStarter.isStarting(); }
    // Drops the devices still waiting; they were never started.
    void cancelStarting() { m_deviceStarter.cancel(); }
    void rebuildConnections();

    void pollCurrentPanel();
    // False holds the next poll back by one full interval; true lets it run.
    void setPollingFlag(bool polling);
    // Neither the timer nor the panel polls until the model goes online.
    void stopPolling();
    // Polls again after stopPolling, while the model is online.
    void resumePolling();
    void stopPollingTimer() { m_pollingTimer.stop(); }
    bool isPolling() const { return m_polling; }
    const QTimer* pollingTimer() const { return &m_pollingTimer; }
    void doPolling();

    // A transport's device came or went: the lamp shows it, and a link that
    // lost its device forgets its subscriptions.
    void reportInterfaceStatus(bool isConnected, IInterface* pTransport);
    // While held (receive mode), the lamp changes without a word.
    void holdIndicatorSignal(bool held) { m_indicatorSignalHeld = held; }

    QString networkStatusText() const;
    QString networkAddressesText() const;
    QString mobileIpText() const;
    void setAddressLister(AddressLister lister);

signals:
    // The online state changed, whoever changed it.
    void onlineChanged(bool online);
    // The last device waiting to go online has been started.
    void devicesStarted();
    // The connection lamp changed its image.
    void changedStatusIndicator();

public slots:
    // Each transport of the design reports here (HChassis::connectInterface).
    void interfaceStatusChanged(bool isConnected);

private:
    QList<HChassis*> designDevices() const;
    void setDeviceOnline(HChassis* pDevice, bool online);
    void holdNextPollBack();
    // Devices just taken online report to the indicator, and join the
    // connection set when it was rebuilt for them.
    void connectStartedDevices(const QList<HChassis*>& devices);
    void setPanelPolling(bool polling);
    QString connectionIndicatorImage() const;

    const MSession& m_session;
    const MPageNavigator& m_navigator;
    MShellView& m_view;
    MModelServices& m_services;
    QTimer m_pollingTimer;
    bool m_online = false;
    bool m_polling = false;
    bool m_indicatorSignalHeld = false;
    MDeviceStarter m_deviceStarter { [this](HChassis* pDevice) { setDeviceOnline(pDevice, true); } };
    // The connection set was rebuilt while devices were starting.
    bool m_joinStartedDevices = false;
    AddressLister m_listAddresses;
};

#endif // MONLINECONTROLLER_H
