/*
 * Forwards the model's online, polling and network-text calls to the online controller member, and
 * its device-status calls to the dashboard member, returning their results unchanged. Only
 * findTimer does its own work: it looks a timer up by object name under a given parent.
 */
#include "MModel.h"

#include <QTimer>

#include <utility>

// The online state, polling and network texts are the online controller's.

void MModel::setOnline(bool online)
{
    m_online.setOnline(online);
}

void MModel::rebuildConnections()
{
    m_online.rebuildConnections();
}

void MModel::pollCurrentPanel()
{
    m_online.pollCurrentPanel();
}

void MModel::setPollingFlag(bool polling)
{
    m_online.setPollingFlag(polling);
}

QTimer* MModel::findTimer(QObject* parent, const QString& name)
{
    // Searches direct children only, so a timer parented one level deeper is not found; a null
    // parent gives null without a search.
    return parent ? parent->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

QString MModel::networkStatusText() const
{
    return m_online.networkStatusText();
}

// An empty lister makes the controller fall back to the system's own addresses.
void MModel::setAddressLister(AddressLister lister)
{
    m_online.setAddressLister(std::move(lister));
}

QString MModel::networkAddressesText() const
{
    return m_online.networkAddressesText();
}

QString MModel::mobileIpText() const
{
    return m_online.mobileIpText();
}

// The dashboard's device objects are the dashboard hand-off's.

QList<HChassis*> MModel::deviceStatusDevices() const
{
    return m_dashboard.deviceStatusDevices();
}

bool MModel::hasDeviceStatusDevices()
{
    return m_dashboard.hasDeviceStatusDevices();
}

int MModel::openDeviceStatusDashboard()
{
    return m_dashboard.openDeviceStatusDashboard();
}
