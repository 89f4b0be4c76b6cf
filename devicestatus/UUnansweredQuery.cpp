/*
 * Shows a query that got no usable answer as a "Not available" row. addRow maps the query type to
 * the row name and order it would have filled, and skips it when a matching not-available row is
 * already on the device. Otherwise it adds a code row whose text explains the failure from the
 * reply body and reply line. reason is also used by the module decoder to explain missing sensors.
 */
#include "UUnansweredQuery.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "DeviceStatusLdq57vObject.h"
#include "TText.h"
#include "coreString.h"

#include <QHash>

namespace {

using Device = DeviceStatusInterfaceObject;
using Row = DeviceStatusInterfaceFeatureDisplayObject;

const QString NotAvailable = QStringLiteral("Not available");

// The module a module query (9 to 32) asks about.
int moduleOf(int queryType)
{
    // For example, type 26 gives module 2, and type 13 gives 4 % 3 + 1 = 2.
    if (queryType >= 21)
        return (queryType - 21) / 4 + 1;
    return (queryType - 9) % 3 + 1;
}

bool isShown(const Device& device, const QString& name)
{
    for (const Row* pRow : device.featureRows()) {
        // Only a warning-type row with this name and the Not available value counts, so failed
        // queries that map to the same item, such as InputModeQuery and InputQuery, add a single
        // row.
        if (pRow->rowType == Row::TypeWarning && pRow->name == name && pRow->value == NotAvailable)
            return true;
    }
    return false;
}

} // namespace

void UUnansweredQuery::addRow(DeviceStatusInterfaceObject* pDevice, const TText& query)
{
    QString argument;
    query.getDataText(argument);
    const Item item = itemFor(query.getQueryType(), argument, pDevice->moduleCount());
    // Stops a second not-available row for an item that already has one.
    if (isShown(*pDevice, item.name))
        return;
    QString line;
    query.getReplyText(line);
    pDevice->addCodeRow(item.name, NotAvailable, reason(query.getReplyBody(), line), item.order);
}

// What a query would have shown, and where the card lists it.
UUnansweredQuery::Item UUnansweredQuery::itemFor(int queryType, const QString& argument, int moduleCount)
{
    const QString module = QString::number(moduleOf(queryType));
    if (queryType >= 9 && queryType <= 11)
        return { QStringLiteral("Fault at Module: ") + module, 13 };
    if (queryType >= 12 && queryType <= 14)
        return { QStringLiteral("Warning at Module: ") + module, 15 };
    if (queryType >= 15 && queryType <= 17)
        return { QStringLiteral("Driver Fault at Module: ") + module, 17 };
    if (queryType >= 18 && queryType <= 20)
        return { QStringLiteral("Firmware Version"), 0 };
    if (queryType >= 21 && queryType <= 32)
        return { QStringLiteral("Module %1 Temperature").arg(module), 8 + moduleOf(queryType) };
    // Types outside 9 to 32 are follow-up queries; several of them share a name, and so share one
    // row through isShown.
    static const QHash<int, Item> followUps = {
        { Device::AudioLevelQuery, { QStringLiteral("Audio Level"), 6 } },
        { Device::InputModeQuery, { QStringLiteral("Active Input Priority"), 5 } },
        { Device::InputQuery, { QStringLiteral("Active Input Priority"), 5 } },
        { Device::BackupStrategyQuery, { QStringLiteral("Backup strategy Input Mode"), 4 } },
        { Device::StandbyStateQuery, { QStringLiteral("Standby Status"), 1 } },
        { Device::StandbyTimeQuery, { QStringLiteral("Auto-Standby"), 2 } },
        { Device::CurrentPresetQuery, { QStringLiteral("Currently Active Preset"), 3 } },
        { Device::DescriptionQuery, { QStringLiteral("Currently Active Preset"), 3 } },
    };
    // The module is worked out from the first word of the query argument and the device's module
    // count.
    if (queryType == Device::PresetDataQuery)
        return { QStringLiteral("Preset Check at Module: ")
                     + DeviceStatusLdq57vObject::presetCheckModule(argument.section(QLatin1Char(' '), 0, 0), moduleCount),
                 13 };
    // An unlisted type falls back to "Query <n>" at order 0.
    return followUps.value(queryType, { QStringLiteral("Query ") + QString::number(queryType), 0 });
}

QString UUnansweredQuery::reason(const QString& body, const QString& line)
{
    // Busy is checked before the plain refusal, since a busy answer also starts with the NACK
    // marker.
    if (stayedBusy(body, line))
        return QStringLiteral("The array stayed busy; refresh to ask again");
    if (body.startsWith(IDS_NACK_RECEIVED))
        return QStringLiteral("The array refused this query");
    if (body.startsWith(IDS_UNKNOWN_RECEIVED))
        return QStringLiteral("The array's answer did not fit this query; refresh to ask again");
    return QStringLiteral("The array sent nothing for this query; refresh to ask again");
}

bool UUnansweredQuery::stayedBusy(const QString& body, const QString& line)
{
    // Busy needs both the NACK marker at the start of the body and a reply line starting with
    // "NACK BUSY".
    return body.startsWith(IDS_NACK_RECEIVED) && line.startsWith(QLatin1String("NACK BUSY"));
}
