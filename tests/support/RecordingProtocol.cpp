#include "RecordingProtocol.h"

namespace sra::test {

bool RecordingProtocol::onDataReceived(const QByteArray& line, const QString& replyText)
{
    m_lines.append(line);
    m_replyTexts.append(replyText);
    emit dataReceived(line);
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

QByteArray RecordingProtocol::receivedBytes() const
{
    QByteArray bytes;
    for (const QByteArray& line : m_lines)
        bytes.append(line);
    return bytes;
}

} // namespace sra::test
