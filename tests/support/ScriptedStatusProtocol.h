#ifndef SCRIPTEDSTATUSPROTOCOL_H
#define SCRIPTEDSTATUSPROTOCOL_H

#include "PProtocol.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class TText;

namespace sra::test {

// A protocol for the status dashboard's query records: it keeps every TText
// it is handed (alone or in a list) and answers each from the event loop as
// the test's responder says: a reply tag, a reply line and a reply body, or
// silence. What it answers to the send itself is the test's too.
class ScriptedStatusProtocol : public PProtocol
{
    Q_OBJECT

public:
    struct Reply
    {
        QString tag;
        QString line;
        QString body;
        bool silent = false;
    };
    using Responder = std::function<Reply(const TText& query)>;

    explicit ScriptedStatusProtocol(const QString& typeName = QStringLiteral("LDQ57V"));

    bool setParameterValue(TTransform* pTransform) override;
    bool getParameterValues(const QList<TTransform*>& transforms) override;
    QString typeName() const override { return m_typeName; }

    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // What the sends return; false sends are not answered.
    bool accept = true;

    // Every query record handed over, in order; null once deleted.
    QList<QPointer<TText>> queries() const { return m_queries; }
    QList<int> queryTypes() const { return m_queryTypes; }
    QStringList queryArguments() const { return m_queryArguments; }
    // How many lists came through getParameterValues, and their sizes.
    QList<int> batchSizes() const { return m_batchSizes; }
    // Answers a query now, as the device would.
    static void answer(TText* pQuery, const Reply& reply);

signals:
    void queryReceived(int queryType);

private:
    void take(TTransform* pTransform);

    QString m_typeName;
    Responder m_responder;
    QList<QPointer<TText>> m_queries;
    QList<int> m_queryTypes;
    QStringList m_queryArguments;
    QList<int> m_batchSizes;
};

} // namespace sra::test

#endif // SCRIPTEDSTATUSPROTOCOL_H
