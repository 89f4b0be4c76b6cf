#ifndef UGWXJSON_H
#define UGWXJSON_H

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class UOnceWarnings;

// The JSON checks shared by the amplifier code: member checks, value
// readings and the two envelopes the amplifier sends (a REST reply's
// values list, a WebSocket event's readings). A failed check warns and the
// caller gives up the reply, frame or entry; a reading of the wrong kind
// gives the default.
class UGwxJson
{
public:
    // Warns "Json object does not contain expected member: " + key.
    static bool requireMember(const QJsonObject& object, const QString& key);
    // Present and an object; warns "Json member is not an object: " + key.
    static bool objectMember(const QJsonObject& object, const QString& key, QJsonObject& member);
    // Present and an array; warns "Json member is not an array: " + key.
    static bool arrayMember(const QJsonObject& object, const QString& key, QJsonArray& member);
    // Present and a string; warns "Json member is not a string: " + key.
    static bool stringMember(const QJsonObject& object, const QString& key, QString& member);

    // The "payload"/"action"/"values" array of a REST reply (maybe empty).
    static bool valuesList(const QJsonObject& reply, QJsonArray& values);
    // The "readings" object of a socket.io event frame without its "42":
    // a JSON array whose second element carries "payload"/"readings". Each
    // warning, through the frame consumer's warnings, is followed by the
    // text, shortened; the one for text that is no JSON array by
    // invalidJsonDetail.
    static bool eventReadings(const QString& text, QJsonObject& readings, const QString& invalidJsonDetail,
                              UOnceWarnings& warnings);

    // A whole number within the int range, else the default.
    static int toInt(const QJsonValue& value, int defaultValue = 0);
    // A boolean, else the default.
    static bool toBool(const QJsonValue& value, bool defaultValue = false);
    // A number, else the default.
    static double toDouble(const QJsonValue& value, double defaultValue = 0.0);
    // The object as one line of JSON, for warnings.
    static QString compactText(const QJsonObject& object);

private:
    static bool typedMember(const QJsonObject& object, const QString& key, QJsonValue::Type type,
                            const char* wrongTypeWarning, QJsonValue& member);
};

#endif // UGWXJSON_H
