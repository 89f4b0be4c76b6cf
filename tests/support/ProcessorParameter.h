#ifndef PROCESSORPARAMETER_H
#define PROCESSORPARAMETER_H

#include "CAttributes.h"
#include "HNode.h"
#include "TTransform.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

class PProtocol;

namespace sra::test {

// A control's value as the user set it, and what the processor answered.
class UserValue : public TTransform
{
public:
    QString value;
    QStringList replies;

    void getDataText(QString& text) const override { text = value; }
    void setReplyValue(const QString& text) override { replies << text; }
};

// A parameter of a processor, bound by label and index 1 (struct 0), asked
// for with GA"label">1.
struct ProcessorParameter
{
    explicit ProcessorParameter(const QString& label);
    ~ProcessorParameter();

    HNode parent;
    HNode node;
    CAttributes attributes;
    UserValue transform;
};

// Asks the protocol for the parameters every 250 ms, as the model polls
// the page shown.
class ParameterPolling
{
public:
    ParameterPolling(PProtocol& protocol, const QList<ProcessorParameter*>& parameters);

    // How often the parameters were asked for.
    int rounds() const { return m_rounds; }

private:
    QTimer m_timer;
    int m_rounds = 0;
};

} // namespace sra::test

#endif // PROCESSORPARAMETER_H
