/*
 * Builds labelled nodes with list attributes for a transform, and asks the protocol for a list of
 * them on a timer.
 */
#include "ProcessorParameter.h"

#include "PProtocol.h"

namespace sra::test {

ProcessorParameter::ProcessorParameter(const QString& label)
{
    node.setLabel(label);
    // The node sits under its own parent node, which is held in the same struct.
    node.setParentNode(&parent);
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("struct"), QStringLiteral("0"));
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index1"), QStringLiteral("1"));
    transform.setAttributes(&attributes);
    transform.setNode(&node);
}

ProcessorParameter::~ProcessorParameter()
{
    // The node is detached from its parent before both members are destroyed.
    node.setParentNode(nullptr);
}

ParameterPolling::ParameterPolling(PProtocol& protocol, const QList<ProcessorParameter*>& parameters)
{
    // The parameter list is copied into the lambda, but the protocol is held by reference and must
    // outlive the polling object.
    QObject::connect(&m_timer, &QTimer::timeout, [this, &protocol, parameters] {
        for (ProcessorParameter* pParameter : parameters)
            protocol.getParameterValue(&pParameter->transform);
        // A round counts once every parameter has been asked for, even when the list is empty.
        ++m_rounds;
    });
    m_timer.start(250);
}

} // namespace sra::test
