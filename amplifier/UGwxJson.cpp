/*
 * Checks members of Qt JSON objects for presence and kind, warns under lcGwx when a check fails,
 * and reads numbers and booleans with a default when the kind is wrong. The object, array and
 * string readers all go through typedMember, which calls requireMember first and compares the type
 * only after that. A missing member therefore gives the "does not contain" warning, and a present
 * member of another kind gives the caller's wrong-type text. eventReadings parses raw WebSocket
 * text and reports through the caller's UOnceWarnings instead of the log.
 */
#include "UGwxJson.h"

#include "SraLog.h"
#include "UOnceWarnings.h"

#include <QDebug>
#include <QJsonDocument>

#include <cmath>
#include <limits>

bool UGwxJson::requireMember(const QJsonObject& object, const QString& key)
{
    if (object.contains(key))
        return true;
    qCWarning(lcGwx).noquote() << "Json object does not contain expected member: " + key;
    return false;
}

// The out value is assigned before the type test, so after a wrong-type failure it holds the value
// of the wrong kind; after a missing-key failure it is untouched.
bool UGwxJson::typedMember(const QJsonObject& object, const QString& key, QJsonValue::Type type,
                           const char* wrongTypeWarning, QJsonValue& member)
{
    if (!requireMember(object, key))
        return false;
    member = object.value(key);
    if (member.type() == type)
        return true;
    qCWarning(lcGwx).noquote() << QLatin1String(wrongTypeWarning) + key;
    return false;
}

bool UGwxJson::objectMember(const QJsonObject& object, const QString& key, QJsonObject& member)
{
    QJsonValue value;
    if (!typedMember(object, key, QJsonValue::Object, "Json member is not an object: ", value))
        return false;
    member = value.toObject();
    return true;
}

bool UGwxJson::arrayMember(const QJsonObject& object, const QString& key, QJsonArray& member)
{
    QJsonValue value;
    if (!typedMember(object, key, QJsonValue::Array, "Json member is not an array: ", value))
        return false;
    member = value.toArray();
    return true;
}

bool UGwxJson::stringMember(const QJsonObject& object, const QString& key, QString& member)
{
    QJsonValue value;
    if (!typedMember(object, key, QJsonValue::String, "Json member is not a string: ", value))
        return false;
    member = value.toString();
    return true;
}

bool UGwxJson::valuesList(const QJsonObject& reply, QJsonArray& values)
{
    QJsonObject payload;
    QJsonObject action;
    // The && chain stops at the first failed level: a payload without "action" warns about
    // "action" alone, never looks for "values", and leaves values unchanged.
    return objectMember(reply, QStringLiteral("payload"), payload)
        && objectMember(payload, QStringLiteral("action"), action)
        && arrayMember(action, QStringLiteral("values"), values);
}

bool UGwxJson::eventReadings(const QString& text, QJsonObject& readings, const QString& invalidJsonDetail,
                             UOnceWarnings& warnings)
{
    // Returns false so that every check below can end in a single return refuse(...).
    const auto refuse = [&warnings](const char* kind, const QString& detail) {
        warnings.warn(QLatin1String(kind), detail);
        return false;
    };
    // Unparsable text gives a null document, which is not an array, so a parse error and a JSON
    // object both warn with invalidJsonDetail rather than with the text.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return refuse("Invalid JSON Received from WebSocket: ", invalidJsonDetail);
    const QJsonArray frame = document.array();
    // A frame such as ["x"] has no element 1 and fails here, before any member lookup.
    if (frame.size() < 2 || !frame.at(1).isObject())
        return refuse("Unexpected JSON structure obtained from WebSocket: ", text);
    const QJsonValue payload = frame.at(1).toObject().value(QLatin1String("payload"));
    // value() on a missing key gives Undefined, which keeps "missing" apart from "present but not
    // an object", null included.
    if (payload.isUndefined())
        return refuse("WebSocket JSON does not have payload member: ", text);
    if (!payload.isObject())
        return refuse("WebSocket payload member is not an object: ", text);
    const QJsonValue value = payload.toObject().value(QLatin1String("readings"));
    if (value.isUndefined())
        return refuse("WebSocket payload does not contain readings member: ", text);
    if (!value.isObject())
        return refuse("WebSocket readings member is not an object.", text);
    readings = value.toObject();
    return true;
}

int UGwxJson::toInt(const QJsonValue& value, int defaultValue)
{
    // QJsonValue keeps every JSON number as a double. For example, 3 gives 3, while 2.5, 3e10 and
    // "3" all give the default.
    if (!value.isDouble())
        return defaultValue;
    const double number = value.toDouble();
    // Checked before converting: a number out of range has no int value.
    if (!std::isfinite(number) || number != std::trunc(number)
        || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return defaultValue;
    return int(number);
}

bool UGwxJson::toBool(const QJsonValue& value, bool defaultValue)
{
    // There is no conversion: the string "true" or the number 1 gives the default.
    return value.isBool() ? value.toBool() : defaultValue;
}

double UGwxJson::toDouble(const QJsonValue& value, double defaultValue)
{
    return value.isDouble() ? value.toDouble() : defaultValue;
}

QString UGwxJson::compactText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
