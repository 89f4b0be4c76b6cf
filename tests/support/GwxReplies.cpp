/*
 * Builds the JSON a GWX amplifier exchanges in tests. The path helpers compose live-preset ids
 * under one prefix. The entry helpers wrap an id and a typed value, reply wraps a values array in
 * the clientId/payload/action envelope, and body serialises it compactly. backupStrategyReply
 * chains these helpers together. requestIds and requestClientId read the same envelope back out of
 * a request body, readingsFrame makes a "42"-prefixed event frame, and readFixture loads fixture
 * files.
 */
#include "GwxReplies.h"

#include <QFile>
#include <QJsonDocument>

namespace sra::test::gwx {

namespace {

const QString kLive = QStringLiteral("/Device/Audio/Presets/Live/");

} // namespace

QString backupStrategyPath(int input, BackupFlag flag)
{
    // The array is indexed by the BackupFlag value, so its order must match the enum (Enable 0,
    // PilotTone 1, SignalDetect 2). For example, input 2 with PilotTone gives
    // .../BackupStrategy-2/PilotTone/Enable/Value.
    static const char* const flags[] = {"Enable/Value", "PilotTone/Enable/Value",
                                        "CustomThresholdSignalDetect/Enable/Value"};
    return kLive + QStringLiteral("SourceSelection/BackupStrategy/BackupStrategy-%1/").arg(input)
        + QLatin1String(flags[flag]);
}

QString routingSourcePath(int input, int source)
{
    // For example, input 1 and source 3 give .../SourceSelection/RoutingChannel-1/Src-3/Value.
    return kLive + QStringLiteral("SourceSelection/RoutingChannel-%1/Src-%2/Value").arg(input).arg(source);
}

QString inputMatrixMutePath(int channel, int input)
{
    return kLive + QStringLiteral("InputMatrix/Channels/Channel-%1/Mute-%2/Value").arg(channel).arg(input);
}

QString outputEnablePath(const QString& feature, int channel)
{
    // %1 takes the channel and %2 the feature. For example, ("LoadMonitor", 2) gives
    // .../Channel-2/LoadMonitor/Enable/Value.
    return kLive + QStringLiteral("OutputProcess/Channels/Channel-%1/%2/Enable/Value").arg(channel).arg(feature);
}

QString standbyPath()
{
    return kLive + QStringLiteral("Generals/Standby/Value");
}

QJsonObject boolEntry(const QString& id, const QJsonValue& value)
{
    // The value is taken as a QJsonValue rather than a bool, so any JSON value, null or a string
    // included, can be put into boolValue.
    return {{"id", id}, {"data", QJsonObject{{"type", "BOOL"}, {"boolValue", value}}}};
}

QJsonObject intEntry(const QString& id, const QJsonValue& value)
{
    return {{"id", id}, {"data", QJsonObject{{"type", "INT"}, {"intValue", value}}}};
}

QJsonObject floatEntry(const QString& id, const QJsonValue& value)
{
    return {{"id", id}, {"data", QJsonObject{{"type", "FLOAT"}, {"floatValue", value}}}};
}

QJsonObject reply(const QString& clientId, const QJsonArray& values, const QString& action)
{
    const QJsonObject actionObject{{"type", action}, {"values", values}};
    // The shape is {clientId, payload: {type: "ACTION", action: {type: action, values}}}, and the
    // action defaults to READ.
    return {{"clientId", clientId}, {"payload", QJsonObject{{"type", "ACTION"}, {"action", actionObject}}}};
}

QByteArray body(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject backupStrategyReply(const QList<QList<bool>>& flagsPerInput)
{
    QJsonArray values;
    for (int input = 0; input < flagsPerInput.size(); ++input) {
        const QList<bool>& flags = flagsPerInput.at(input);
        // Inputs are numbered from 0. flags.value gives false past the end of the list, so {true}
        // makes Enable true and the other two flags false.
        values.append(boolEntry(backupStrategyPath(input, Enable), flags.value(0)));
        values.append(boolEntry(backupStrategyPath(input, PilotTone), flags.value(1)));
        values.append(boolEntry(backupStrategyPath(input, SignalDetect), flags.value(2)));
    }
    return reply(QStringLiteral("SRA-BackupStategyMode"), values);
}

QStringList requestIds(const QByteArray& requestBody)
{
    const QJsonObject request = QJsonDocument::fromJson(requestBody).object();
    // Each missing key along the chain gives an undefined value. A body that is not this envelope,
    // or is not JSON at all, therefore yields an empty list instead of failing.
    const QJsonArray values = request["payload"]["action"]["values"].toArray();
    QStringList ids;
    for (const QJsonValue& value : values)
        ids << value["id"].toString();
    return ids;
}

QString requestClientId(const QByteArray& requestBody)
{
    return QJsonDocument::fromJson(requestBody).object().value("clientId").toString();
}

QString readingsFrame(const QJsonObject& readings)
{
    const QJsonObject event{{"payload", QJsonObject{{"readings", readings}}}};
    // For example, readings {"a":1} give 42["readings",{"payload":{"readings":{"a":1}}}].
    return QStringLiteral("42[\"readings\",") + QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact))
        + QLatin1Char(']');
}

QByteArray readFixture(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // trimmed drops surrounding whitespace such as a trailing newline. A file that cannot be
    // opened gives an empty array, not an error.
    return file.readAll().trimmed();
}

} // namespace sra::test::gwx
