#ifndef RECORDINGPROTOCOL_H
#define RECORDINGPROTOCOL_H

#include "PProtocol.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace sra::test {

// A protocol that only listens: it records what its transport hands it, in
// order, so that a test can compare it with what the peer sent.
class RecordingProtocol : public PProtocol
{
    Q_OBJECT

public:
    bool onDataReceived(const QByteArray& line, const QString& replyText) override;
    void onReplyTimeout(const QString& expectedReply) override;
    QString typeName() const override;

    QList<QByteArray> lines() const { return m_lines; }
    QStringList replyTexts() const { return m_replyTexts; }
    QStringList timeouts() const { return m_timeouts; }
    // Every line handed over, joined in the order received.
    QByteArray receivedBytes() const;

signals:
    void dataReceived(const QByteArray& line);

private:
    QList<QByteArray> m_lines;
    QStringList m_replyTexts;
    QStringList m_timeouts;
};

} // namespace sra::test

#endif // RECORDINGPROTOCOL_H
