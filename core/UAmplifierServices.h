#ifndef UAMPLIFIERSERVICES_H
#define UAMPLIFIERSERVICES_H

#include <QString>

class GwxModelRepository;
class GwxRestApiRepository;
class IWebSocketClient;
class PProtocol;

// What a networked amplifier of the GWX family has besides its transport:
// its own protocol, the WebSocket that brings meters and status, and the
// REST poll of its mutes and gains. Its device node owns it; nothing
// reaches the amplifier before start.
class UAmplifierServices
{
public:
    virtual ~UAmplifierServices();

    // The amplifier's address, for every request made from now on.
    virtual void setAddress(const QString& address) = 0;
    // Makes the protocol and wires the WebSocket, once; sends nothing.
    virtual void setUp() = 0;
    // Starts the REST poll and opens the WebSocket (set up first if needed).
    virtual void start() = 0;
    // Stops the poll and closes the WebSocket.
    virtual void stop() = 0;

    // Null until set up.
    virtual PProtocol* protocol() const = 0;
    virtual GwxModelRepository* modelRepository() = 0;
    virtual GwxRestApiRepository* restRepository() = 0;
    virtual IWebSocketClient* webSocketClient() = 0;
};

#endif // UAMPLIFIERSERVICES_H
