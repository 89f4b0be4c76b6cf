#ifndef ARRAYHEALTHSCRIPT_H
#define ARRAYHEALTHSCRIPT_H

#include "ScriptedStatusProtocol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class DeviceStatusInterfaceFeatureDisplayObject;

namespace sra::test {

class FakeLoudspeakerArray;

// What a loudspeaker array answers to the status dashboard: a value per
// query type, the preset record per module number asked, a failure body per
// query type, and the query types it leaves unanswered. Reply tags are the
// command words of the array's protocol.
struct ArrayHealthScript
{
    QHash<int, QString> values;
    QHash<int, QString> presets;
    QHash<int, QString> bodies;
    QList<int> silent;

    // A healthy array: firmware 1.56, 45 degrees, no faults, preset "P7"
    // stored for the module count it has (modules 1 and 3 asked for two).
    static ArrayHealthScript healthy(int modules);

    ScriptedStatusProtocol::Reply replyTo(const TText& query) const;
    // The same answers for the loopback array: its value per reply prefix.
    void applyTo(FakeLoudspeakerArray& array) const;
};

// One text per row, "type:name|indicator|v=value|c=code|oOrder", in the list's order.
QStringList rowTexts(const QList<DeviceStatusInterfaceFeatureDisplayObject*>& rows);

} // namespace sra::test

#endif // ARRAYHEALTHSCRIPT_H
