#ifndef UGWXSTATUSPARSER_H
#define UGWXSTATUSPARSER_H

#include "GwxDeviceStatus.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Fills a GwxDeviceStatus from the replies of the status query's READ
// requests and from the amplifier's "meters" and "slows" readings. Device
// data cannot hurt the record: a missing member or one of the wrong kind
// reads as the default, and lists of unexpected sizes are left alone.
class UGwxStatusParser
{
public:
    // The reply's "payload"/"action"/"values" array; empty (with a warning)
    // when the reply lacks it or it is empty.
    static QJsonArray readValuesList(const QJsonObject& reply);
    // The "data" value of the first entry whose "id" is the path.
    static bool findBoolValue(const QJsonArray& values, const QString& id);
    static int findIntValue(const QJsonArray& values, const QString& id);

    // Applies the reply to the READ request of that key. False when the
    // reply has no usable values list.
    static bool applyReadValues(GwxDeviceStatus& status, const QJsonObject& reply, const QString& key);
    // Applied at the end of a status query, meters first.
    static void parseMeters(GwxDeviceStatus& status, const QJsonObject& meters);
    static void parseExtState(GwxDeviceStatus& status, const QJsonObject& slows);

    // A new input from its three backup-strategy enable flags.
    static GwxInputStatus backupStrategyMode(bool enable, bool pilotTone, bool signalDetect);
    static QString sourceName(int source);
    // The source paths the input-priority READ asks for: per input (of the
    // first four) its Src-0 path alone in "Force" mode, else all four.
    static QStringList inputPriorityPaths(const GwxDeviceStatus& status);

private:
    static void applyBackupStrategy(GwxDeviceStatus& status, const QJsonArray& values);
    static void applyInputPriorities(GwxDeviceStatus& status, const QJsonArray& values);
    static void applyMatrixSelection(GwxDeviceStatus& status, const QJsonArray& values);
    static void applyPilotToneFaults(GwxDeviceStatus& status, const QJsonArray& values);
    static void applySourceSelection(GwxDeviceStatus& status, const QJsonArray& selection);
    static void applyOutputMeters(GwxDeviceStatus& status, const QJsonArray& outputs);
    static void applyOutputChannelStates(GwxDeviceStatus& status, const QJsonArray& outputs);
    static void applyTemperatures(GwxDeviceStatus& status, const QJsonArray& ampli);
    static void applyImpedances(GwxDeviceStatus& status, const QJsonArray& outputs);
    // Half the sum of the two peaks, truncated; 0 when it has no int value.
    static int temperature(const QJsonObject& ampli);
    static QJsonValue findData(const QJsonArray& values, const QString& id, const QString& key);
};

#endif // UGWXSTATUSPARSER_H
