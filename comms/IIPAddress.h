#ifndef IIPADDRESS_H
#define IIPADDRESS_H

#include <QHostAddress>

// An IPv4 address read and written one octet at a time, octet 0 being the
// most significant ("192" of 192.168.0.1). A null or IPv6 address reads as
// 0.0.0.0.
class IIPAddress
{
public:
    IIPAddress() = default;
    IIPAddress(const IIPAddress& other) = default;
    IIPAddress& operator=(const IIPAddress& other) = default;
    virtual ~IIPAddress();

    void setAddress(const QHostAddress& address) { m_address = address; }
    QHostAddress address() const { return m_address; }

    // The octet i (0 to 3), or -1 for any other i.
    int octet(int i) const;
    // Replaces octet i (0 to 3); any other i leaves the address unchanged.
    void setOctet(int i, quint8 value);

private:
    static bool isOctetIndex(int i) { return i >= 0 && i <= 3; }
    static int shiftOf(int i) { return (3 - i) * 8; }

    QHostAddress m_address;
};

#endif // IIPADDRESS_H
