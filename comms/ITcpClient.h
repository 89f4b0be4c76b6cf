#ifndef ITCPCLIENT_H
#define ITCPCLIENT_H

#include "IInterface.h"

// The transport of processors and amplifiers (TCP, port 10055) and of
// sending a package to a mobile device (port 10056).
class ITcpClient : public IInterface
{
    Q_OBJECT

public:
    ITcpClient();
    ~ITcpClient() override;

    QString typeName() const override;
};

#endif // ITCPCLIENT_H
