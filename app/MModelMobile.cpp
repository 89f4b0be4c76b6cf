/*
 * Forwards each of the model's mobile calls, covering sending, abandoning a send, receive mode,
 * receive folders, opening what was received or the demo, and the receive dialog, to the mobile
 * transfer member, returning its result unchanged.
 */
#include "MModel.h"

// Packages to and from the mobile app are the mobile transfer's.

bool MModel::sendToMobileDevice()
{
    return m_mobile.sendToMobileDevice();
}

void MModel::abandonSend()
{
    m_mobile.abandonSend();
}

bool MModel::hasSetupButton() const
{
    return m_mobile.hasSetupButton();
}

bool MModel::runReceiveMode()
{
    return m_mobile.runReceiveMode();
}

QString MModel::receiveFolderPaths(bool createFolder) const
{
    return m_mobile.receiveFolderPaths(createFolder);
}

QString MModel::openReceivedOrDemo() const
{
    return m_mobile.openReceivedOrDemo();
}

void MModel::showReceiveDialog(PProtocol* pProtocol, IInterface* pServer)
{
    m_mobile.showReceiveDialog(pProtocol, pServer);
}
