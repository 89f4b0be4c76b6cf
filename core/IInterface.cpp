/*
 * Gives the transport base its do-nothing behaviour: open and close fail, send and receive report
 * zero, and the queries answer as a transport that never connects. The protocol stored by
 * setProtocol is held through a QPointer, so protocol() turns null once that protocol is
 * destroyed. The static helpers and isDroppedCommand hold no transport state beyond the drop flag,
 * so every subclass shares them.
 */
#include "IInterface.h"

#include "PProtocol.h"
#include "SraLog.h"
#include "coreString.h"

#include <QDebug>
#include <QHostAddress>

#include <cstring>

IInterface::IInterface() = default;

IInterface::~IInterface() = default;

bool IInterface::open()
{
    return false;
}

bool IInterface::close()
{
    return false;
}

void IInterface::ensureOpen()
{
}

void IInterface::ensureClosed()
{
}

int IInterface::send(const char*, int, int, const char*, int, const QByteArray&)
{
    return 0;
}

int IInterface::receive()
{
    return 0;
}

void IInterface::emitStateChanged()
{
    // The base never sets m_isConnected, so here the signal carries false unless a subclass
    // changed the flag first.
    emit interfaceStateChanged(m_isConnected);
}

QString IInterface::stateText() const
{
    return QStringLiteral("?");
}

void IInterface::dump() const
{
    qCDebug(lcCore) << this << typeName();
}

QString IInterface::typeName() const
{
    return QStringLiteral("Null Interface");
}

QString IInterface::addressText() const
{
    return QString();
}

void IInterface::setAddress(const QHostAddress&)
{
}

void IInterface::setPort(int)
{
}

int IInterface::state() const
{
    return 0;
}

void IInterface::setProtocol(PProtocol* pProtocol)
{
    m_pProtocol = pProtocol;
}

bool IInterface::isSubscriptionStateKnown() const
{
    return false;
}

void IInterface::resetSubscriptionState()
{
}

bool IInterface::reportsConnection() const
{
    return true;
}

bool IInterface::isLinkUp() const
{
    // The base has no link apart from its device, so up and connected are the same flag.
    return m_isConnected;
}

bool IInterface::isSubscriptionSupported() const
{
    return false;
}

void IInterface::setSubscriptionSupported(bool)
{
}

void IInterface::startHostStatusTimer()
{
}

PProtocol* IInterface::protocol() const
{
    return m_pProtocol;
}

bool IInterface::isDroppedCommand(const QByteArray& payload) const
{
    // The trailing space matters: "GL 12" is dropped, while "GLOBAL 1" or "GLX" still go out.
    return m_dropGLCommands && payload.startsWith("GL ");
}

QString IInterface::connectionStateText(int connectionState)
{
    // Any value outside 0 to 4, for example 7 or -1, falls to the unknown-state text.
    switch (connectionState) {
    case Idle:
        return IDS_STATE_OFFLINE_IDLE;
    case Connecting:
        return IDS_STATE_OFFLINE_CONNECTING;
    case Running:
        return IDS_STATE_ONLINE_RUNNING;
    case Reconnecting:
        return IDS_STATE_OFFLINE_RECONNECTING;
    case Resetting:
        return IDS_STATE_OFFLINE_RESETTING;
    default:
        return IDS_STATE_UNKNOWN;
    }
}

QByteArray IInterface::payloadOf(const char* data, int length)
{
    // Null data gives an empty array whatever the length.
    if (!data)
        return QByteArray();
    // For example, "ab" with length -1 gives two bytes, measured by strlen up to the NUL.
    if (length < 0)
        return QByteArray(data, static_cast<qsizetype>(std::strlen(data)));
    return QByteArray(data, length);
}
