#ifndef PZPDPROTOCOL_H
#define PZPDPROTOCOL_H

#include "PProtocol.h"
#include "PZPDCommandText.h"
#include "PZPDReplyReader.h"
#include "PStaleReplyFilter.h"
#include "SMSubscriptionManager.h"

#include <QPointer>
#include <QStringList>

class CAttributes;
class HNode;

// The text command protocol of the processors and of the amplifiers that
// speak it. A control's "struct" attribute picks one of eleven command
// shapes; gets are merged per device parameter through the subscription
// manager, and replies or pushed notifications reach every transform that
// waits on their key. Subscriptions replace polling once the device answers
// the probe with "yes"; a key whose subscription the device refuses stays
// polled.
class PZPDProtocol : public PProtocol
{
    Q_OBJECT

public:
    PZPDProtocol();
    ~PZPDProtocol() override;

    bool setParameterValue(TTransform* pTransform) override;
    bool getParameterValue(TTransform* pTransform) override;
    void requestMeterStatus(TTransform* pTransform) override;
    bool onDataReceived(const QByteArray& line, const QString& replyText) override;
    void onReplyTimeout(const QString& expectedReply) override;
    QString typeName() const override;
    void setInterface(IInterface* pInterface) override;
    void setModel(MModelServices* pModel) override;
    void resetSubscriptions() override;
    bool isSubscriptionMode() const override { return m_subscriptionManager.isActive(); }
    bool onOnlineStateChanged(bool online) override;

    SMSubscriptionManager& subscriptionManager() { return m_subscriptionManager; }
    const PStaleReplyFilter& staleReplies() const { return m_staleReplies; }

private:
    static constexpr int kReplyTimeMs = 200;
    static constexpr int kMacroReplyTimeMs = 1000;

    static QString keyOfReplyPrefix(const QString& prefix);

    bool sendByStruct(TTransform* pTransform, bool get, int structType);
    bool sendAddressed(TTransform* pTransform, bool get, int structType);
    bool sendStatus(TTransform* pTransform, bool get);
    bool sendGroup(TTransform* pTransform, bool get, const QString& setWord, const QString& getWord);
    bool sendPassThrough(TTransform* pTransform, bool get);
    bool sendMeter(TTransform* pTransform, int structType);

    void sendSet(const QString& command, int replyTimeMs, bool alwaysNoReply = false,
                 const QString& replaceKey = QString());
    void requestValue(TTransform* pTransform, int structType, const QString& keyCommand,
                      const QString& getCommand, const QString& replyPrefix, bool forcePoll = false);
    void sendCommand(const QString& mode, const QString& getCommand, const QString& replyPrefix,
                     const QString& subscribeText);
    void sendText(const QString& text, int kind, const QString& expectedReply, int replyTimeMs,
                  const QString& replaceKey = QString());
    void connectManagerToClient();

    void routeLine(const QByteArray& line);
    void shareSetValue(const QString& replyText);
    void settleSubscriptions(bool supported);
    // The device answered a subscription request with this line.
    bool takeSubscriptionAnswer(const QString& key, const QString& text);

    QPointer<TTransform> m_pCurrentParameter;
    PZPDCommandText m_commandText;
    PZPDReplyReader m_replyReader;
    SMSubscriptionManager m_subscriptionManager;
    PStaleReplyFilter m_staleReplies;
};

#endif // PZPDPROTOCOL_H
