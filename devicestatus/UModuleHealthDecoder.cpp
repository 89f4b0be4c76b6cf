/*
 * Decodes the module replies of a loudspeaker array into rows on a device object. takeReplies
 * sorts each reply: temperature replies with an error body are held per module, other error
 * replies become not-available rows, and answered replies go to the fault, warning, driver,
 * firmware or temperature handlers. Those handlers set flags and running maxima. addSummaryRows
 * then turns that state into temperature rows, the temperature alarms not already reported by
 * code, the green rows and the firmware row, so it must follow every takeReplies call. Query types
 * 9 to 20 come in groups of three, one per module, and temperatures 21 to 32 in four sensors per
 * module.
 */
#include "UModuleHealthDecoder.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "TStatusQuery.h"
#include "UUnansweredQuery.h"

#include <QHash>

namespace {

using Row = DeviceStatusInterfaceFeatureDisplayObject;
using Device = DeviceStatusInterfaceObject;

// A Latin-1 code and its text, turned into the hash once.
struct CodeEntry
{
    const char* code;
    const char* text;
};

// Fault codes first, then warning codes; matched exactly.
const QHash<QString, QString>& codeTexts()
{
    static const CodeEntry entries[] = {
        { "1101", "Amp board detected driver failure" },
        { "1102", "Module count has decreased at least once after booting" },
        { "1103", "Beam preset in use has desired module count different from current active module count" },
        { "1104", "Temperature Fault (over 95 degree Celsius)" },
        { "1105", "Bad amp board connection (internal flat cable)" },
        { "1201", "The loudspeaker has fewer modules connected than it had when the presets were stored" },
        { "1202", "The loudspeaker has more modules connected than it had when the presets were stored" },
        { "1203", "The loudspeaker modules appear to have been rearranged since the presets were stored" },
        { "1204", "The loudspeaker modules have mismatched presets and appear to have come from different arrays" },
        { "18", "Amplifier exceeds clip level" },
        { "19", "Amplifier exceeds limit level" },
        { "20", "Temperature Warning (80-95 degree Celsius)" },
    };
    // Built on the first call; a function-local static is initialised only once, in a thread-safe
    // way since C++11.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        for (const CodeEntry& entry : entries)
            texts.insert(QString::fromLatin1(entry.code), QString::fromLatin1(entry.text));
        return texts;
    }();
    return table;
}

bool isFaultQuery(int type) { return type >= 9 && type <= 11; }
bool isWarningQuery(int type) { return type >= 12 && type <= 14; }
bool isDriverFaultQuery(int type) { return type >= 15 && type <= 17; }
bool isFirmwareQuery(int type) { return type >= 18 && type <= 20; }
bool isTemperatureQuery(int type) { return type >= 21 && type <= 32; }
// For example, type 26 gives module 5 / 4 + 1 = 2 and sensor 5 % 4 + 1 = 2.
int temperatureModule(int type) { return (type - 21) / 4 + 1; }
int temperatureSensor(int type) { return (type - 21) % 4 + 1; }

QString firstWord(const QString& value)
{
    // Keeps the text before the first space, so "1.60 build 7" gives "1.60"; empty or all-space
    // input gives an empty string.
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

UModuleHealthDecoder::UModuleHealthDecoder(DeviceStatusInterfaceObject* pDevice)
    : m_pDevice(pDevice)
{
}

void UModuleHealthDecoder::takeReplies(int moduleNumber, const QList<TStatusQuery*>& replies)
{
    for (const TStatusQuery* pReply : replies) {
        const int queryType = pReply->getQueryType();
        // A temperature query with an error body is held back instead of getting its own row, and
        // is shown later with the sensors that answered.
        if (!pReply->getReplyBody().isEmpty() && isTemperatureQuery(queryType)) {
            // Told with the sensors that answered, once all are in.
            m_failedSensors[temperatureModule(queryType) - 1].append(pReply);
            continue;
        }
        // Any other failed query adds a not-available row and marks its group, so no green row
        // claims that group is healthy.
        if (!pReply->getReplyBody().isEmpty()) {
            takeFailure(queryType);
            UUnansweredQuery::addRow(m_pDevice, *pReply);
            continue;
        }
        // The value is whatever follows the reply tag in the reply line.
        takeReply(moduleNumber, pReply->getQueryType(),
                  Device::valueAfterPrefix(pReply->replyLine(), pReply->getReplyTag()));
    }
}

void UModuleHealthDecoder::takeReply(int moduleNumber, int queryType, const QString& value)
{
    if (isFaultQuery(queryType)) {
        // A non-zero code adds a row, and code 1104 also stops addTemperatureAlarms from adding a
        // second over-temperature fault.
        if (addFaultCodeRow(m_pDevice, moduleNumber, true, value))
            m_pDevice->setFaultRowAdded();
        if (value == QLatin1String("1104"))
            m_temperatureFaultReported = true;
    } else if (isWarningQuery(queryType)) {
        if (addFaultCodeRow(m_pDevice, moduleNumber, false, value))
            m_warningRowAdded = true;
        if (value == QLatin1String("20"))
            m_temperatureWarningReported = true;
    } else if (isDriverFaultQuery(queryType)) {
        // Any value other than "0x00000000", including one that cannot be parsed, adds a red row
        // for this module.
        if (value != QLatin1String("0x00000000")) {
            m_pDevice->addIndicatorRow(QStringLiteral("Driver Fault at Module: ") + QString::number(moduleNumber),
                                       Row::Red, 17);
            m_driverFault = true;
        }
    } else if (isFirmwareQuery(queryType)) {
        takeFirmware(queryType, value);
    } else if (isTemperatureQuery(queryType)) {
        takeTemperature(queryType, value);
    }
}

// What a query that failed leaves unknown gets no green row: its own row
// says it is missing.
void UModuleHealthDecoder::takeFailure(int queryType)
{
    if (isFaultQuery(queryType))
        m_pDevice->setFaultRowAdded();
    else if (isWarningQuery(queryType))
        m_warningRowAdded = true;
    else if (isDriverFaultQuery(queryType))
        m_driverFault = true;
    else if (isFirmwareQuery(queryType))
        m_firmwareMissing = true;
}

void UModuleHealthDecoder::takeFirmware(int queryType, const QString& value)
{
    const QString version = firstWord(value);
    // Only type 18 sets the shown version, but every firmware reply can mark the firmware old:
    // "1.55" is old, while "1.60" and non-numeric text are not.
    if (queryType == 18)
        m_firmwareVersion = version;
    bool isNumber = false;
    const double number = version.toDouble(&isNumber);
    if (isNumber && number < ShortFollowUpBelowVersion)
        m_firmwareOld = true;
}

void UModuleHealthDecoder::takeTemperature(int queryType, const QString& value)
{
    const int module = temperatureModule(queryType);
    // Counted before parsing, so a non-numeric reading still counts as answered but leaves the
    // maximum alone; maxima start at 0, so negative readings never lower them.
    ++m_sensorsAnswered[module - 1];
    bool isNumber = false;
    const int celsius = value.toInt(&isNumber);
    if (!isNumber)
        return;
    int& maximum = m_maxTemperature[module - 1];
    maximum = qMax(maximum, celsius);
}

void UModuleHealthDecoder::addSummaryRows()
{
    addTemperatureRows();
    addTemperatureAlarms();
    // A green row appears only when nothing in its group was reported or failed.
    if (!m_warningRowAdded)
        m_pDevice->addIndicatorRow(QStringLiteral("Warning"), Row::Green, 15);
    if (!m_driverFault)
        m_pDevice->addIndicatorRow(QStringLiteral("Driver Faults"), Row::Green, 17);
    // A failed firmware query leaves out the firmware row, since its not-available row already
    // stands.
    if (m_firmwareMissing)
        return;
    if (m_firmwareOld)
        m_pDevice->addCodeRow(QStringLiteral("Firmware Version"), m_firmwareVersion,
                              QStringLiteral("Firmaware update recommended"), 0);
    else
        m_pDevice->addTextRow(QStringLiteral("Firmware Version"), m_firmwareVersion, 0);
}

// Rows are shown once a temperature was read; a first module that answered
// and read nothing but 0 shows none.
bool UModuleHealthDecoder::temperaturesRead() const
{
    // If module 1 answered, its maximum decides for every module: module 1 reading 0 hides all
    // temperature rows, even when modules 2 and 3 read 40.
    if (m_sensorsAnswered[0] > 0)
        return m_maxTemperature[0] != 0;
    return m_sensorsAnswered[1] > 0 || m_sensorsAnswered[2] > 0;
}

void UModuleHealthDecoder::addTemperatureRows()
{
    for (int module = 1; module <= 3; ++module) {
        const QList<const TStatusQuery*>& failed = m_failedSensors[module - 1];
        // A module with no readings shows only the row of its first failed sensor, or nothing when
        // no sensor failed either.
        if (m_sensorsAnswered[module - 1] == 0) {
            // Nothing to show but what is missing.
            if (!failed.isEmpty())
                UUnansweredQuery::addRow(m_pDevice, *failed.first());
            continue;
        }
        if (!temperaturesRead())
            continue;
        const QString name = QStringLiteral("Module %1 Temperature").arg(module);
        const QString value = Device::temperatureText(m_maxTemperature[module - 1]);
        if (failed.isEmpty()) {
            // Row orders 9, 10 and 11 belong to modules 1 to 3.
            m_pDevice->addTextRow(name, value, 8 + module);
            continue;
        }
        m_pDevice->addCodeRow(name, value, missingSensorsText(failed), 8 + module);
    }
}

// "Sensors 2, 4 not available: " and why the first of them is missing.
QString UModuleHealthDecoder::missingSensorsText(const QList<const TStatusQuery*>& failed)
{
    QStringList sensors;
    // Sensor numbers in reply order, so failed types 22 and 24 give "Sensors 2, 4".
    for (const TStatusQuery* pFailed : failed)
        sensors.append(QString::number(temperatureSensor(pFailed->getQueryType())));
    QString reason = UUnansweredQuery::reason(failed.first()->getReplyBody(), failed.first()->replyLine());
    // reason always returns a non-empty sentence, so index 0 exists; its first letter is
    // lowercased so the text reads on after the colon.
    reason[0] = reason.at(0).toLower();
    return (sensors.size() == 1 ? QStringLiteral("Sensor ") : QStringLiteral("Sensors "))
        + sensors.join(QStringLiteral(", ")) + QStringLiteral(" not available: ") + reason;
}

void UModuleHealthDecoder::addTemperatureAlarms()
{
    // The row texts set the bounds: 80 to 95 degrees warn, above 95 is a
    // fault.
    for (int module = 1; module <= 3; ++module) {
        const int celsius = m_maxTemperature[module - 1];
        const QString number = QString::number(module);
        // For example, a maximum of 90 with no code 20 seen adds a warning with code 20, 96 with
        // no 1104 seen adds a fault, and 95 only warns; one reported code silences these rows for
        // every module.
        if (celsius >= TemperatureWarningFrom && celsius <= TemperatureWarningTo && !m_temperatureWarningReported) {
            m_pDevice->raiseNetworkState(Device::WarningDetected);
            m_pDevice->addErrorRow(QStringLiteral("Warning at Module: ") + number, Row::Yellow, 16,
                                   QStringLiteral("20"), codeTexts().value(QStringLiteral("20")));
            m_warningRowAdded = true;
        }
        if (celsius > TemperatureWarningTo && !m_temperatureFaultReported) {
            m_pDevice->setFaultRowAdded();
            m_pDevice->raiseNetworkState(Device::FaultDetected);
            m_pDevice->addErrorRow(QStringLiteral("Fault at Module: ") + number, Row::Red, 14,
                                   QStringLiteral("1104"), codeTexts().value(QStringLiteral("1104")));
        }
    }
}

bool UModuleHealthDecoder::addFaultCodeRow(DeviceStatusInterfaceObject* pDevice, int moduleNumber, bool isFault,
                                           const QString& value)
{
    // "0" means no code and adds nothing; any other value, known or not, adds a row.
    if (value == QLatin1String("0"))
        return false;
    const QString name = (isFault ? QStringLiteral("Fault at Module: ") : QStringLiteral("Warning at Module: "))
        + QString::number(moduleNumber);
    const auto found = codeTexts().constFind(value);
    const bool known = found != codeTexts().cend();
    // An unknown code is still shown, as its raw value after a prefix, with a generic text.
    const QString code = known ? value : QStringLiteral("API Invalid response ") + value;
    const QString text = known ? *found : QStringLiteral("Please connect to Sonmara Designer for more info");
    pDevice->addErrorRow(name, isFault ? Row::Red : Row::Yellow, isFault ? 13 : 15, code, text);
    // Raises the state that matches the row, FaultDetected or WarningDetected.
    pDevice->raiseNetworkState(isFault ? Device::FaultDetected : Device::WarningDetected);
    return true;
}
