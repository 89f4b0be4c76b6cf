/*
 * Gives the protocol base its do-nothing behaviour: every operation answers false or does nothing.
 * It keeps the transport and model as QPointers, so both read as null once their objects are
 * destroyed.
 */
#include "PProtocol.h"

#include "IInterface.h"
#include "MModelServices.h"

PProtocol::PProtocol() = default;

PProtocol::~PProtocol() = default;

bool PProtocol::setParameterValue(TTransform*)
{
    return false;
}

bool PProtocol::getParameterValue(TTransform*)
{
    return false;
}

bool PProtocol::getParameterValues(const QList<TTransform*>&)
{
    return false;
}

bool PProtocol::sendFile(const QString&)
{
    return false;
}

bool PProtocol::receiveFile(const QString&)
{
    return false;
}

bool PProtocol::onDataReceived(const QByteArray&, const QString&)
{
    return false;
}

void PProtocol::onReplyTimeout(const QString&)
{
}

QString PProtocol::typeName() const
{
    return QStringLiteral("----");
}

void PProtocol::setInterface(IInterface* pInterface)
{
    m_pInterface = pInterface;
}

void PProtocol::setModel(MModelServices* pModel)
{
    m_pModel = pModel;
}

void PProtocol::resetSubscriptions()
{
}

bool PProtocol::isSubscriptionMode() const
{
    return false;
}

void PProtocol::requestMeterStatus(TTransform*)
{
}

QString PProtocol::addressText() const
{
    // When there is no transport, or it has been destroyed, the address set through setAddressText
    // is used instead.
    return m_pInterface ? m_pInterface->addressText() : m_addressText;
}

IInterface* PProtocol::getInterface() const
{
    return m_pInterface;
}

MModelServices* PProtocol::getModel() const
{
    return m_pModel;
}

bool PProtocol::isConnected() const
{
    // No transport means not connected; otherwise the transport's link state decides.
    return m_pInterface && m_pInterface->isLinkUp();
}

void PProtocol::restartPolling()
{
    // Only the signal is emitted; the base keeps no poll timer of its own to restart.
    emit parameterWriteStarting();
}

bool PProtocol::onOnlineStateChanged(bool)
{
    return false;
}
