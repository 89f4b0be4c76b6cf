#ifndef RECORDINGPROTOCOL_H
#define RECORDINGPROTOCOL_H

#include "PProtocol.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>

class TTransform;

namespace sra::test {

// A protocol that only listens: it records what its transport hands it, in
// order, so that a test can compare it with what the peer sent; and what the
// widgets and controls ask of it (sends, reads and meter requests), each
// with the transform's values as they were at the call.
class RecordingProtocol : public PProtocol
{
    Q_OBJECT

public:
    // The transform as a call found it.
    struct TransformCall
    {
        QString call; // "setParameterValue", "getParameterValue", "requestMeterStatus"
        QPointer<TTransform> transform;
        bool hadTransform = false;
        QString dataText;
        int dataInt = 0;
        float dataFloat = 0.0f;
        quint8 data = 0;
        int index1 = -1;
        int index2 = -1;
        int altIndex1 = -1;
        int replyIndex1 = -1;
        int replyIndex2 = -1;
    };

    bool onDataReceived(const QByteArray& line, const QString& replyText) override;
    void onReplyTimeout(const QString& expectedReply) override;
    QString typeName() const override;
    bool setParameterValue(TTransform* pTransform) override;
    bool getParameterValue(TTransform* pTransform) override;
    void requestMeterStatus(TTransform* pTransform) override;
    // What the test says: a processor in subscription mode pushes changes.
    bool isSubscriptionMode() const override { return subscribed; }

    QList<QByteArray> lines() const { return m_lines; }
    QStringList replyTexts() const { return m_replyTexts; }
    QStringList timeouts() const { return m_timeouts; }
    // Every line handed over, joined in the order received.
    QByteArray receivedBytes() const;

    QList<TransformCall> calls() const { return m_calls; }
    // How many calls of that name came in.
    int count(const QString& call) const;
    // What setParameterValue and getParameterValue answer.
    bool answer = true;
    bool subscribed = false;

signals:
    void dataReceived(const QByteArray& line);
    void transformCalled(const QString& call);

private:
    void record(const QString& call, TTransform* pTransform);

    QList<QByteArray> m_lines;
    QStringList m_replyTexts;
    QStringList m_timeouts;
    QList<TransformCall> m_calls;
};

} // namespace sra::test

#endif // RECORDINGPROTOCOL_H
