#ifndef IINTERFACE_H
#define IINTERFACE_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class HChassis;
class PProtocol;
class QHostAddress;

// The base of every transport. A device node builds its transport, hands it
// to its protocol and opens or closes it with the online state; replies go
// back to the protocol through PProtocol::onDataReceived. The base itself
// never connects: it is also what a device gets that must stay offline.
class IInterface : public QObject
{
    Q_OBJECT

public:
    // What send() is asked to do with a message, and what reply it waits for.
    enum MessageKind {
        AckReply = 0,       // queued; the reply's first byte is ACK (0x06) or NAK (0x15)
        PrefixReply = 1,    // queued; the reply must begin with the expected text
        NoReply = 2,        // queued; the dispatcher goes on once it is written
        DirectWrite = 3,    // written at once past the queue; send() gives the bytes written
        MultiLineReply = 4  // queued; the reply's lines are matched one by one
    };
    Q_ENUM(MessageKind)

    // The connection states that state() reports for a connecting transport.
    enum ConnectionState {
        Idle = 0,
        Connecting = 1,
        Running = 2,
        Reconnecting = 3,
        Resetting = 4
    };
    Q_ENUM(ConnectionState)

    IInterface();
    ~IInterface() override;

    virtual bool open();
    virtual bool close();
    virtual void ensureOpen();
    virtual void ensureClosed();
    // A negative length means that data is a NUL-terminated string. A set
    // with a replaceKey gives way to a newer set of the same key while both
    // wait; without one it names only itself.
    virtual int send(const char* data, int length, int kind, const char* expectedReply, int replyTimeMs,
                     const QByteArray& replaceKey = QByteArray());
    virtual int receive();
    virtual void emitStateChanged();
    virtual QString stateText() const;
    virtual void dump() const;
    virtual QString typeName() const;
    virtual QString addressText() const;
    virtual void setAddress(const QHostAddress& address);
    virtual void setPort(int port);
    virtual int state() const;
    virtual void setProtocol(PProtocol* pProtocol);
    virtual bool isSubscriptionStateKnown() const;
    virtual void resetSubscriptionState();
    virtual bool isSubscriptionSupported() const;
    virtual void setSubscriptionSupported(bool supported);
    virtual void startHostStatusTimer();
    // False while the transport cannot tell yet whether its device is there
    // (a datagram link that has not been asked anything since it opened):
    // the connection indicator leaves it out until it can.
    virtual bool reportsConnection() const;
    // True while requests can go out to the device. A transport whose link
    // is made before its device has said anything (TCP) is up before it
    // counts as connected; for the others the two are one.
    virtual bool isLinkUp() const;

    PProtocol* protocol() const;
    HChassis* chassis() const { return m_pChassis; }
    void setChassis(HChassis* pChassis) { m_pChassis = pChassis; }
    // The device is there: it has answered on this link. What the
    // connection indicator counts.
    bool isConnected() const { return m_isConnected; }
    int sendErrorCount() const { return m_sendErrorCount; }

    // An amplifier reached through a proxy must not get the meter requests
    // meant for processors; its transport drops them when this is set.
    bool dropGLCommands() const { return m_dropGLCommands; }
    void setDropGLCommands(bool drop) { m_dropGLCommands = drop; }
    // True when send() must drop the payload unsent: only meter requests
    // ("GL " and the meter number), so that commands addressing an object
    // whose name merely contains "GL" still go out.
    bool isDroppedCommand(const QByteArray& payload) const;

    // The text for a ConnectionState value, " - Unknown State" for others.
    static QString connectionStateText(int connectionState);
    // The bytes that send() was given: length bytes of data, or up to the
    // NUL when length is negative.
    static QByteArray payloadOf(const char* data, int length);

signals:
    void interfaceStateChanged(bool isConnected);
    void connectionClose();

protected:
    bool m_dropGLCommands = false;
    QPointer<PProtocol> m_pProtocol;
    HChassis* m_pChassis = nullptr;
    bool m_isConnected = false;
    int m_sendErrorCount = 0;
};

#endif // IINTERFACE_H
