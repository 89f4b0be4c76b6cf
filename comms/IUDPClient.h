#ifndef IUDPCLIENT_H
#define IUDPCLIENT_H

#include "IInterface.h"

// The transport of the loudspeaker arrays: one datagram per request (UDP,
// port 49494).
class IUDPClient : public IInterface
{
    Q_OBJECT

public:
    IUDPClient();
    ~IUDPClient() override;

    QString typeName() const override;
};

#endif // IUDPCLIENT_H
