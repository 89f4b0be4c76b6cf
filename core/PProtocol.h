#ifndef PPROTOCOL_H
#define PPROTOCOL_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class IInterface;
class MModelServices;
class TTransform;

// The one interface through which the rest of the program talks to a
// device: it turns value transforms into device commands, device replies
// back into transform values, and moves package files. Every protocol sends
// through one transport, which it does not own. The base supports nothing:
// its operations answer false (or nothing) so that a subclass overrides only
// what its device does.
class PProtocol : public QObject
{
    Q_OBJECT

public:
    PProtocol();
    ~PProtocol() override;

    // Sends the transform's value (or command) to the device.
    virtual bool setParameterValue(TTransform* pTransform);
    // Asks the device for the transform's value.
    virtual bool getParameterValue(TTransform* pTransform);
    // Asks for several transforms' values at once.
    virtual bool getParameterValues(const QList<TTransform*>& transforms);
    virtual bool sendFile(const QString& path);
    virtual bool receiveFile(const QString& path);
    // One reply line from the transport; a failure travels as a reply marker
    // at the front of replyText.
    virtual bool onDataReceived(const QByteArray& line, const QString& replyText);
    // The reply that began with expectedReply did not come in time.
    virtual void onReplyTimeout(const QString& expectedReply);
    virtual QString typeName() const;
    virtual void setInterface(IInterface* pInterface);
    virtual void setModel(MModelServices* pModel);
    virtual void resetSubscriptions();
    virtual bool isSubscriptionMode() const;
    virtual void requestMeterStatus(TTransform* pTransform);
    // The transport's device address, or the address set on the protocol
    // when it has no transport.
    virtual QString addressText() const;

    IInterface* getInterface() const;
    MModelServices* getModel() const;
    // The device address of a protocol that reaches its device without a
    // transport of its own.
    void setAddressText(const QString& address) { m_addressText = address; }

    // True when the protocol has a transport whose link is up: requests go
    // out, and a device that has not said anything yet is asked, which is
    // what makes it answer.
    bool isConnected() const;
    // Before a write: tells parameterWriteStarting, so that no poll crosses
    // the write.
    void restartPolling();

public slots:
    // Told by the device node when the system goes online or offline.
    virtual bool onOnlineStateChanged(bool online);

signals:
    // Forwarded to the widgets bound to this device.
    void onlineStateChanged(bool online);
    // A value is about to be written to the device: whoever polls the
    // device holds its next poll back by one full interval.
    void parameterWriteStarting();

protected:
    QPointer<IInterface> m_pInterface;
    QPointer<MModelServices> m_pModel;
    QString m_addressText;
};

#endif // PPROTOCOL_H
