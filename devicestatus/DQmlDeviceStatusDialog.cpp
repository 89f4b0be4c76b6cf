/*
 * Drives the device-status dashboard. DoModal takes the devices, starts a refresh cycle and builds
 * the QML view, and shutDown undoes all of it. A cycle asks every live device for data and counts
 * the answers in onInterfaceObjectDataReady. When all have come, it stamps the time and, if the
 * stored polling switch is on, starts the single-shot timer for the next cycle. Reloads asked for
 * while a cycle runs or the reboot confirmation is open are deferred to the timer. A reboot is
 * followed, after a delay, by a flagged refresh whose completion is announced, and the destruction
 * of any device closes everything.
 */
#include "DQmlDeviceStatusDialog.h"

#include "DeviceStatusInterfaceObject.h"
#include "SraLog.h"
#include "VModeManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSettings>

namespace {

// Key of the stored polling switch; it is read afresh on every query, so its value outlives the
// dashboard.
const QString PollingSetting = QStringLiteral("healthDashboardollingEnabled");

// Built anew for each read and write of the polling switch.
QSettings dashboardSettings()
{
    return QSettings(QStringLiteral("Tarvik"), QStringLiteral("Sonmara Remote"));
}

} // namespace

DQmlDeviceStatusDialog::DQmlDeviceStatusDialog(MModel* pModel, QObject* parent)
    : QObject(parent)
    , m_pModel(pModel)
{
    // The proxy's source is set here and set again before each refresh of new devices.
    m_proxyModel.setSourceModel(&m_deviceListModel);
    m_refreshTimer.setInterval(RefreshIntervalMs);
    // Single-shot, so the next cycle is scheduled only when one finishes: polling waits the full
    // interval after each finished cycle and never fires into a running one.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &DQmlDeviceStatusDialog::onPollingTimerDispatch);
}

DQmlDeviceStatusDialog::~DQmlDeviceStatusDialog()
{
    // Only an open view means devices are still linked and need resetting.
    if (m_pView)
        closeDeviceStatusDialog();
}

bool DQmlDeviceStatusDialog::DoModal(const QList<DeviceStatusInterfaceObject*>& devices)
{
    qCDebug(lcStatus) << "Device Status Dialog DoModal called.";
    // Any dashboard already open is closed first, which also resets its devices and empties the
    // list.
    closeDeviceStatusDialog();
    m_devices.clear();
    // Kept as guarded pointers, so a device destroyed later reads as null and liveDevices skips
    // it.
    for (DeviceStatusInterfaceObject* pDevice : devices)
        m_devices.append(pDevice);
    // With no devices no cycle starts, and loadComponent publishes no proxy model.
    if (!m_devices.isEmpty()) {
        m_proxyModel.setSourceModel(&m_deviceListModel);
        ReloadData();
    }
    // The result is that of loadComponent, which is also true when there is no engine.
    return loadComponent();
}

void DQmlDeviceStatusDialog::setDeviceObjects(const QList<DeviceStatusInterfaceObject*>& devices)
{
    // An empty list is ignored, leaving the current devices and any running cycle as they are.
    if (devices.isEmpty())
        return;
    m_devices.clear();
    for (DeviceStatusInterfaceObject* pDevice : devices)
        m_devices.append(pDevice);
    m_proxyModel.setSourceModel(&m_deviceListModel);
    ReloadData();
}

QList<DeviceStatusInterfaceObject*> DQmlDeviceStatusDialog::devices() const
{
    return liveDevices();
}

QList<DeviceStatusInterfaceObject*> DQmlDeviceStatusDialog::liveDevices() const
{
    QList<DeviceStatusInterfaceObject*> live;
    // Destroyed devices are dropped; the others keep their order.
    for (const QPointer<DeviceStatusInterfaceObject>& pDevice : m_devices) {
        if (pDevice)
            live.append(pDevice);
    }
    return live;
}

// A view that cannot be made closes the dashboard again: nothing would be
// left to close it, and its devices would go on being asked. Without an
// engine (no screen) there is no view to make.
bool DQmlDeviceStatusDialog::loadComponent()
{
    if (!m_pContext || !m_pContext->engine())
        return true;
    if (!m_devices.isEmpty())
        m_pContext->setContextProperty(QStringLiteral("deviceStatusListProxyModel"), &m_proxyModel);
    QQmlComponent component(m_pContext->engine(), QUrl(m_viewUrl));
    // A component with errors is not instantiated; m_pView stays null and the dashboard is shut
    // down below.
    if (!component.isError())
        m_pView = component.create(m_pContext);
    if (m_pView) {
        m_pView->setProperty("visible", true);
        QObject* pCanvas = VModeManager::instance()->canvasObject();
        // A visual view is placed on the canvas item so it draws there; its QObject parent falls
        // back to the controller when there is no canvas.
        if (auto* pItem = qobject_cast<QQuickItem*>(m_pView.data()))
            pItem->setParentItem(qobject_cast<QQuickItem*>(pCanvas));
        m_pView->setParent(pCanvas ? pCanvas : this);
        VModeManager::instance()->setModalObject(m_pView);
        // UniqueConnection keeps repeated opens from stacking the quit handler; shutDown removes
        // it again.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &DQmlDeviceStatusDialog::closeDeviceStatusDialog, Qt::UniqueConnection);
    }
    qCDebug(lcStatus) << "component status" << component.status();
    if (component.status() == QQmlComponent::Error)
        qCWarning(lcStatus) << "Error loading component:" << component.errorString();
    if (m_pView)
        return true;
    shutDown();
    return false;
}

void DQmlDeviceStatusDialog::ReloadData()
{
    m_refreshTimer.stop();
    // Only one cycle runs at a time, and none while the reboot confirmation is open.
    if (!m_isReloading && !m_isRebootDialogOpen)
        startCycle();
    else
        deferReload();
}

void DQmlDeviceStatusDialog::startCycle()
{
    const QList<DeviceStatusInterfaceObject*> devices = liveDevices();
    // A due reboot refresh becomes the running one, so this cycle's finishCycle reports it; a
    // reboot refresh asked for later sets the due flag again.
    m_rebootRefreshRunning = m_rebootRefreshDue;
    m_rebootRefreshDue = false;
    if (!devices.isEmpty()) {
        m_isReloading = true;
        emit isReloadingChanged();
        // Only this cycle's answers are counted.
        m_answerCounter = 0;
        for (DeviceStatusInterfaceObject* pDevice : devices) {
            // The slots are connected after the request, not before, so the request's dropping of
            // connections cannot lose them.
            pDevice->requestData();
            connectDevice(pDevice);
        }
    }
    // This runs even without devices, so the proxy is then given an empty list.
    m_proxyModel.setDeviceObjects(devices, true);
}

void DQmlDeviceStatusDialog::connectDevice(DeviceStatusInterfaceObject* pDevice)
{
    // requestData dropped every connection of the device; made afresh.
    connect(pDevice, &DeviceStatusInterfaceObject::interfaceObjectDataReady, this,
            &DQmlDeviceStatusDialog::onInterfaceObjectDataReady, Qt::UniqueConnection);
    connect(pDevice, &DeviceStatusInterfaceObject::deviceRebooted, this, &DQmlDeviceStatusDialog::onDeviceRebooted,
            Qt::UniqueConnection);
    connect(pDevice, &QObject::destroyed, this, &DQmlDeviceStatusDialog::onDeviceDestroyed, Qt::UniqueConnection);
}

void DQmlDeviceStatusDialog::deferReload()
{
    // A cycle is under way or the reboot confirmation is open: try again
    // later when polling, or while the confirmation keeps the cycle off.
    if ((getCurrentPollingSwitchState() || m_isRebootDialogOpen) && !m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void DQmlDeviceStatusDialog::refreshDataNow()
{
    qCDebug(lcStatus) << "Device Status dialog ReloadData Requested";
    ReloadData();
}

void DQmlDeviceStatusDialog::onPollingTimerDispatch()
{
    refreshDataNow();
}

void DQmlDeviceStatusDialog::onInterfaceObjectDataReady()
{
    // Example: with three live devices, the third answer brings the counter to 3 and ends the
    // cycle. Each answer also refreshes the cards in place.
    ++m_answerCounter;
    const QList<DeviceStatusInterfaceObject*> devices = liveDevices();
    m_proxyModel.setDeviceObjects(devices, true);
    if (m_answerCounter == devices.size())
        finishCycle();
}

void DQmlDeviceStatusDialog::finishCycle()
{
    qCDebug(lcStatus) << "Fin!!!";
    // The format gives the day, the abbreviated month, the year and a 12-hour time with AM or PM.
    m_lastUpdatedTime = QStringLiteral("Last updated at: ")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd MMM yyyy hh:mm AP"));
    m_isReloading = false;
    emit lastUpdatedTimeChanged();
    emit isReloadingChanged();
    emit deviceListReloadingCompleted();
    // This is told only for the cycle started by a reboot's refresh.
    if (m_rebootRefreshRunning) {
        m_rebootRefreshRunning = false;
        emit rebootRefreshCompleted();
    }
    // A reboot's refresh that came while this cycle ran is not dropped.
    if (m_rebootRefreshDue)
        ReloadData();
    else if (getCurrentPollingSwitchState())
        m_refreshTimer.start();
}

void DQmlDeviceStatusDialog::rebootDevice(DeviceStatusInterfaceObject* object)
{
    // Only a device of this dashboard that still exists can be rebooted; anything else, null
    // included, is ignored.
    if (!object || !liveDevices().contains(object))
        return;
    // It is connected first, so that this device's deviceRebooted reaches onDeviceRebooted even if
    // no cycle has connected it.
    connectDevice(object);
    object->requestReboot();
}

void DQmlDeviceStatusDialog::onDeviceRebooted(bool isSuccess)
{
    if (isSuccess)
        emit deviceRebootedSuccessfully();
    else
        emit deviceRebootingFailed();
    // Each result, success or failure, schedules one refresh after m_refreshAfterRebootMs, which
    // is 6000 ms unless set otherwise.
    QTimer::singleShot(m_refreshAfterRebootMs, this, &DQmlDeviceStatusDialog::refreshAfterReboot);
}

void DQmlDeviceStatusDialog::refreshAfterReboot()
{
    // The view may have closed during the wait; then nothing is refreshed.
    if (!m_pView)
        return;
    // If a cycle is running, ReloadData only defers; finishCycle then sees this flag and reloads
    // at once.
    m_rebootRefreshDue = true;
    refreshDataNow();
}

bool DQmlDeviceStatusDialog::getCurrentPollingSwitchState() const
{
    // The switch reads false when it was never stored.
    return dashboardSettings().value(PollingSetting, false).toBool();
}

void DQmlDeviceStatusDialog::setPollingSwitchState(bool isPollingEnabled)
{
    dashboardSettings().setValue(PollingSetting, isPollingEnabled);
    // The stored value is read back; only switching polling on starts the timer, and switching it
    // off leaves the timer as it is.
    if (getCurrentPollingSwitchState())
        m_refreshTimer.start();
}

void DQmlDeviceStatusDialog::setRebootDialogOpen(bool open)
{
    // The signal is sent only on a real change.
    if (open == m_isRebootDialogOpen)
        return;
    m_isRebootDialogOpen = open;
    emit isRebootDialogOpenChanged();
}

void DQmlDeviceStatusDialog::onDeviceDestroyed()
{
    // A device goes with its chassis: the design it belonged to is gone.
    closeDeviceStatusDialog();
}

void DQmlDeviceStatusDialog::closeDeviceStatusDialog()
{
    // Closing twice, or before any view exists, does nothing.
    if (m_pView)
        shutDown();
}

void DQmlDeviceStatusDialog::shutDown()
{
    // Each device that still exists is reset, lets go of its links and loses every connection to
    // this controller, so no late answer reaches a closed dashboard.
    for (DeviceStatusInterfaceObject* pDevice : liveDevices()) {
        pDevice->resetData();
        pDevice->releaseLinks();
        pDevice->disconnect(this);
    }
    m_refreshTimer.stop();
    m_isReloading = false;
    m_answerCounter = 0;
    // The reboot flags are cleared so that a later open reports no stale reboot refresh.
    m_rebootRefreshDue = false;
    m_rebootRefreshRunning = false;
    // Only the connections the controller made; its own listeners stay.
    disconnect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
               &DQmlDeviceStatusDialog::closeDeviceStatusDialog);
    m_isRebootDialogOpen = false;
    if (m_pView) {
        m_pView->deleteLater();
        m_pView = nullptr;
        // The modal object is cleared only while the mode manager still exists.
        if (VModeManager::exists())
            VModeManager::instance()->setModalObject(nullptr);
    }
    m_devices.clear();
    // The proxy is given the empty list, so no card remains.
    m_proxyModel.setDeviceObjects({}, true);
}
