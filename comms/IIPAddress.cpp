/*
 * Reads and writes single octets by shifting and masking the 32-bit IPv4 number; octet 0 sits in
 * the top byte.
 */
#include "IIPAddress.h"

IIPAddress::~IIPAddress() = default;

int IIPAddress::octet(int i) const
{
    if (!isOctetIndex(i))
        return -1;
    return static_cast<int>((m_address.toIPv4Address() >> shiftOf(i)) & 0xFFu);
}

void IIPAddress::setOctet(int i, quint8 value)
{
    if (!isOctetIndex(i))
        return;
    const quint32 mask = 0xFFu << shiftOf(i);
    // The mask clears the old byte before the new value is ORed into its place.
    const quint32 number = (m_address.toIPv4Address() & ~mask) | (quint32(value) << shiftOf(i));
    m_address.setAddress(number);
}
