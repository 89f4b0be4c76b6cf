#ifndef ARRAYLINK_H
#define ARRAYLINK_H

#include "FakeLoudspeakerArray.h"
#include "IUDPClient.h"
#include "PLDQ57VProtocol.h"

namespace sra::test {

// The loudspeaker-array protocol on a UDP client pointed at a fake array on
// loopback; online unless told otherwise.
struct ArrayLink
{
    FakeLoudspeakerArray array;
    IUDPClient client;
    PLDQ57VProtocol protocol;

    explicit ArrayLink(bool online = true)
    {
        array.listen();
        client.setAddress(FakeLoudspeakerArray::address());
        client.setPort(array.port());
        client.setProtocol(&protocol);
        protocol.setInterface(&client);
        if (online)
            protocol.onOnlineStateChanged(true);
    }
};

} // namespace sra::test

#endif // ARRAYLINK_H
