#ifndef TPASSTHROUGH_H
#define TPASSTHROUGH_H

#include "TTransform.h"

// Hands the exchange over to the design node (a room-combining group): the
// node says what to ask, takes the reply and answers with its room names.
// Without a node, or with a node that does not take part, it is silent.
class TPassThrough : public TTransform
{
    Q_OBJECT

public:
    explicit TPassThrough(QObject* pParent = nullptr);

    void setDataText(const QString& text) override;
    // Forwarded to the node; the node signals when it has taken the reply.
    void setReplyText(const QString& text) override;
    void getDataText(QString& text) const override;
    void getReplyText(QString& text) const override;
    // No poll while the node still waits for its previous answer.
    bool pollTick() override;
    QString getNodeText() override;
    QString typeName() const override;

private:
    QString m_dataText;
};

#endif // TPASSTHROUGH_H
