/*
 * Scripts a loudspeaker array's answers to status queries. The answers are kept as a value per
 * query type, a preset record per asked module, failure bodies and a list of silent types. healthy
 * fills a default script. replyTo turns one query into a tagged reply line. applyTo writes the
 * same answers into a fake array, keyed by reply prefix. rowTexts flattens dashboard rows into
 * comparable strings.
 */
#include "ArrayHealthScript.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "FakeLoudspeakerArray.h"
#include "PLDQ57VProtocol.h"
#include "TText.h"

namespace sra::test {

namespace {

// Query types 33 and 65 put the query's data text into their tag. Every other type uses the
// protocol table's reply prefix.
QString tagFor(const TText& query)
{
    // Built once and shared by every call.
    static const PLDQ57VProtocol table;
    QString argument;
    query.getDataText(argument);
    switch (query.getQueryType()) {
    case 33:
        return QStringLiteral("GDESC 1 ") + argument;
    case 65:
        return QStringLiteral("GDATA ") + argument;
    default:
        return table.replyPrefixFor(query.getQueryType());
    }
}

} // namespace

ArrayHealthScript ArrayHealthScript::healthy(int modules)
{
    ArrayHealthScript script;
    script.values.insert(1, QString::number(modules));
    for (int type = 9; type <= 17; ++type)
        script.values.insert(type, type >= 15 ? QStringLiteral("0x00000000") : QStringLiteral("0"));
    for (int type = 18; type <= 20; ++type)
        script.values.insert(type, QStringLiteral("1.56 build7"));
    for (int type = 21; type <= 32; ++type)
        script.values.insert(type, QStringLiteral("45"));
    script.values.insert(2, QStringLiteral("1"));
    script.values.insert(3, QStringLiteral("Analog"));
    script.values.insert(4, QStringLiteral("FORCE"));
    script.values.insert(5, QStringLiteral("Dante"));
    script.values.insert(6, QStringLiteral("0"));
    script.values.insert(7, QStringLiteral("0"));
    script.values.insert(8, QStringLiteral("1 P7"));
    script.values.insert(33, QStringLiteral("Speech"));
    const QString record = QStringLiteral("MDN%1:MDC") + QString::number(modules) + QStringLiteral(":rest");
    for (int module = 1; module <= modules; ++module) {
        // For modules = 2, the presets are 1 → "MDN1:MDC2:rest" and 3 → "MDN2:MDC2:rest".
        const int asked = (modules == 2 && module == 2) ? 3 : module;
        script.presets.insert(asked, record.arg(module));
    }
    return script;
}

ScriptedStatusProtocol::Reply ArrayHealthScript::replyTo(const TText& query) const
{
    const int type = query.getQueryType();
    ScriptedStatusProtocol::Reply reply;
    reply.silent = silent.contains(type);
    reply.tag = tagFor(query);
    reply.body = bodies.value(type);
    QString value = values.value(type);
    if (type == 65) {
        QString argument;
        query.getDataText(argument);
        // The first word of the argument picks the module's preset. An unknown module gives an
        // empty value.
        value = presets.value(argument.section(QLatin1Char(' '), 0, 0).toInt());
    }
    // With an empty value, the line is the tag alone.
    reply.line = value.isEmpty() ? reply.tag : reply.tag + QLatin1Char(' ') + value;
    return reply;
}

void ArrayHealthScript::applyTo(FakeLoudspeakerArray& array) const
{
    static const PLDQ57VProtocol table;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Types 33 and 65 are skipped here because their keys depend on the word and the module,
        // which are written below.
        if (it.key() != 33 && it.key() != 65)
            array.setValue(table.replyPrefixFor(it.key()).toUtf8(), it.value().toUtf8());
    }
    // The last word of type 8's value ("P7" in healthy) completes the GDESC and GDATA keys.
    const QString word = values.value(8).section(QLatin1Char(' '), -1);
    array.setValue("GDESC 1 " + word.toUtf8(), values.value(33).toUtf8());
    for (auto it = presets.cbegin(); it != presets.cend(); ++it)
        array.setValue("GDATA " + QByteArray::number(it.key()) + ' ' + word.toUtf8(), it.value().toUtf8());
}

QStringList rowTexts(const QList<DeviceStatusInterfaceFeatureDisplayObject*>& rows)
{
    QStringList texts;
    for (const DeviceStatusInterfaceFeatureDisplayObject* pRow : rows) {
        // The value and code parts are added only when they are non-empty, and the order always
        // ends the text.
        QString text = QString::number(pRow->rowType) + QLatin1Char(':') + pRow->name + QLatin1Char('|') + QString::number(pRow->indicator);
        if (!pRow->value.isEmpty())
            text += QStringLiteral("|v=") + pRow->value;
        if (!pRow->errorCode.isEmpty())
            text += QStringLiteral("|c=") + pRow->errorCode;
        texts.append(text + QStringLiteral("|o") + QString::number(pRow->order));
    }
    return texts;
}

} // namespace sra::test
