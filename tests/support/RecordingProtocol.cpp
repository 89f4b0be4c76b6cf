/*
 * Records the lines and reply texts that a transport hands to the protocol, the reply timeouts,
 * and each transform call together with a copy of the transform's values. Each entry is stored
 * before its signal is emitted, so a connected slot already finds it in lines() or calls(). Sends
 * and reads do nothing but return the test's answer field.
 */
#include "RecordingProtocol.h"

#include "TTransform.h"

namespace sra::test {

bool RecordingProtocol::onDataReceived(const QByteArray& line, const QString& replyText)
{
    m_lines.append(line);
    m_replyTexts.append(replyText);
    emit dataReceived(line);
    // Every line is reported as handled.
    return true;
}

void RecordingProtocol::onReplyTimeout(const QString& expectedReply)
{
    m_timeouts.append(expectedReply);
}

QString RecordingProtocol::typeName() const
{
    return QStringLiteral("Recording");
}

bool RecordingProtocol::setParameterValue(TTransform* pTransform)
{
    record(QStringLiteral("setParameterValue"), pTransform);
    // Returns the answer the test set, and nothing is sent.
    return answer;
}

bool RecordingProtocol::getParameterValue(TTransform* pTransform)
{
    record(QStringLiteral("getParameterValue"), pTransform);
    return answer;
}

void RecordingProtocol::requestMeterStatus(TTransform* pTransform)
{
    // Meter requests are recorded and get no answer.
    record(QStringLiteral("requestMeterStatus"), pTransform);
}

QByteArray RecordingProtocol::receivedBytes() const
{
    // Lines are joined with no separator: "ab" and "c" give "abc".
    QByteArray bytes;
    for (const QByteArray& line : m_lines)
        bytes.append(line);
    return bytes;
}

int RecordingProtocol::count(const QString& call) const
{
    // Names are matched exactly; a name never called gives 0.
    int n = 0;
    for (const TransformCall& entry : m_calls)
        n += entry.call == call ? 1 : 0;
    return n;
}

void RecordingProtocol::record(const QString& call, TTransform* pTransform)
{
    TransformCall entry;
    entry.call = call;
    entry.transform = pTransform;
    // A null transform still makes an entry, with default fields and hadTransform false.
    entry.hadTransform = pTransform != nullptr;
    if (pTransform) {
        // The values are copied now, so later changes to the transform do not show in the entry;
        // the QPointer goes null if the transform is deleted.
        pTransform->getDataText(entry.dataText);
        pTransform->getDataInt(entry.dataInt);
        pTransform->getDataFloat(entry.dataFloat);
        pTransform->getData(entry.data);
        entry.index1 = pTransform->getIndex1();
        entry.index2 = pTransform->getIndex2();
        entry.altIndex1 = pTransform->getAltIndex1();
        entry.replyIndex1 = pTransform->replyIndex1();
        entry.replyIndex2 = pTransform->replyIndex2();
    }
    // The entry is appended before the signal, so a slot finds the call in calls().
    m_calls.append(entry);
    emit transformCalled(call);
}

} // namespace sra::test
