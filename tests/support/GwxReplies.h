#ifndef GWXREPLIES_H
#define GWXREPLIES_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// What a GWX amplifier sends, written from the amplifier's interface: the
// live-preset paths its REST API names, its READ and WRITE replies and its
// WebSocket reading frames.
namespace sra::test::gwx {

enum BackupFlag { Enable, PilotTone, SignalDetect };

QString backupStrategyPath(int input, BackupFlag flag);
QString routingSourcePath(int input, int source);
QString inputMatrixMutePath(int channel, int input);
// feature: "PilotToneGenerator", "PilotTone", "LoadMonitor" or "NominalImpedance".
QString outputEnablePath(const QString& feature, int channel);
QString standbyPath();

QJsonObject boolEntry(const QString& id, const QJsonValue& value);
QJsonObject intEntry(const QString& id, const QJsonValue& value);
QJsonObject floatEntry(const QString& id, const QJsonValue& value);
// The reply envelope around the values.
QJsonObject reply(const QString& clientId, const QJsonArray& values, const QString& action = "READ");
QByteArray body(const QJsonObject& object);

// A backup-strategy reply: per input its three flags (Enable, PilotTone,
// CustomThresholdSignalDetect), under "SRA-BackupStategyMode".
QJsonObject backupStrategyReply(const QList<QList<bool>>& flagsPerInput);

// The ids a request's values list names, in order.
QStringList requestIds(const QByteArray& requestBody);
QString requestClientId(const QByteArray& requestBody);

// A WebSocket event frame carrying the readings object.
QString readingsFrame(const QJsonObject& readings);

// A fixture file of the test's data folder, "gwx" part, as text.
QByteArray readFixture(const QString& folder, const QString& name);
#ifdef SRA_TEST_DATA_DIR
inline QByteArray fixture(const QString& name)
{
    return readFixture(QStringLiteral(SRA_TEST_DATA_DIR "/gwx"), name);
}
#endif

} // namespace sra::test::gwx

#endif // GWXREPLIES_H
