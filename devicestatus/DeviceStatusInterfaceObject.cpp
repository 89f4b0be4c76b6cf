#include "DeviceStatusInterfaceObject.h"

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceLDQ57VModuleObject.h"
#include "GwxDeviceStatus.h"
#include "HChassis.h"
#include "IWebSocketClient.h"
#include "PGWXProtocol.h"
#include "PLDQ57VProtocol.h"
#include "PProtocol.h"
#include "SraLog.h"
#include "TStatusQuery.h"
#include "UGwxHealthDecoder.h"
#include "UModuleHealthDecoder.h"
#include "coreString.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

using Row = DeviceStatusInterfaceFeatureDisplayObject;

struct StateEntry
{
    const char* text;
    const char* colour;
    const char* message;
    const char* image;
};

const StateEntry& stateEntry(int state)
{
    static const StateEntry entries[] = {
        { "Connecting", "#63c0df", "Please wait while we gather information from the device",
          "qrc:/images/loadingInfo.png" },
        { "Restart Required", "#eaeaea",
          "Unable to connect to the device, please try restarting the array. If the issue persists, please "
          "check power and data interconnect cables and network settings.",
          "qrc:/images/warning.png" },
        { "Device Unreachable", "#eaeaea",
          "Unable to connect to the device. Please check network settings or try again later",
          "qrc:/images/warning.png" },
        { "Fault Detected", "#cf000f", "", "" },
        { "Warning Detected", "#f0541e", "", "" },
        { "Standby", "#f5c122", "", "" },
        { "Unknown Status", "#7975a9", "Unknown Error occurred. Please try refreshing and try again later",
          "qrc:/images/errorRetrievingInfo.png" },
        { "Connected", "#009944", "", "" },
    };
    static const StateEntry unknown = { "Unknown Error", "#7975a9", "", "" };
    if (state < 0 || state >= static_cast<int>(std::size(entries)))
        return unknown;
    return entries[state];
}

// The last blank-separated word of the current-preset value, reduced to
// printable non-blank characters: it travels inside further commands.
QString presetWordOf(const QString& value)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString word;
    for (const QChar c : words.isEmpty() ? QString() : words.last()) {
        if (c.isPrint() && !c.isSpace())
            word += c;
    }
    return word;
}

} // namespace

DeviceStatusInterfaceObject::DeviceStatusInterfaceObject(QObject* parent)
    : QObject(parent)
{
}

DeviceStatusInterfaceObject::~DeviceStatusInterfaceObject()
{
    // The queries have no parent; a protocol that still serves one only
    // watches it.
    qDeleteAll(m_ownedTransforms);
}

void DeviceStatusInterfaceObject::setDeviceType(const QString& typeName)
{
    if (typeName == QLatin1String("LDQ57V"))
        m_deviceType = LDQ57VDevice;
    else if (typeName == QLatin1String("GWX"))
        m_deviceType = GWXDevice;
    else
        m_deviceType = OtherDevice;
}

void DeviceStatusInterfaceObject::setChannel(PProtocol* pChannel)
{
    m_pChannel = pChannel;
}

PProtocol* DeviceStatusInterfaceObject::channel() const
{
    return m_pChannel;
}

// ---- the cycle -------------------------------------------------------------

void DeviceStatusInterfaceObject::requestData()
{
    clearCycle();
    m_isCycleRunning = true;
    openArrayLink();
    if (m_deviceType == LDQ57VDevice || m_deviceType == GWXDevice)
        sendTransform(makeQuery(ArrayStatusQuery));
    else
        reportReadyLater(); // nothing to ask: the card is done at once
}

void DeviceStatusInterfaceObject::requestReboot()
{
    openArrayLink();
    if (m_deviceType == LDQ57VDevice)
        sendTransform(makeQuery(ArrayRebootQuery));
    else if (m_deviceType == GWXDevice)
        sendTransform(makeQuery(GwxStandbyCycleQuery));
}

void DeviceStatusInterfaceObject::resetData()
{
    dropPicture();
    clearCycle();
}

void DeviceStatusInterfaceObject::clearCycle()
{
    ++m_cycle;
    m_isCycleRunning = false;
    m_state = Connecting;
    m_shortFollowUp = false;
    m_moduleAnswers = 0;
    m_followUpAnswers = 0;
    m_presetChecksDone = 0;
    m_presetChecksExpected = 0;
    m_descriptionSeen = false;
    m_faultRowAdded = false;
    m_beamPresetErrorReported = false;
    m_moduleMismatchReported = false;
    m_readyReported = false;
    m_followUpsSent = false;
    m_firmwareVersion.clear();
    for (DeviceStatusInterfaceLDQ57VModuleObject* pModule : qAsConst(m_modules)) {
        pModule->resetData();
        pModule->disconnect();
        pModule->deleteLater();
    }
    m_modules.clear();
    // A reply still on its way finds no query of this cycle and is dropped;
    // the protocols watch the queries and drop replies for deleted ones.
    for (TStatusQuery* pQuery : qAsConst(m_ownedTransforms)) {
        pQuery->disconnect();
        pQuery->deleteLater();
    }
    m_ownedTransforms.clear();
    m_followUps.clear();
    m_handled.clear();
    // The views are told the rows are gone before the event loop deletes
    // them; rows the card still shows stay. Listeners of the device stay:
    // they are not the device's.
    for (Row* pRow : qAsConst(m_featureRows)) {
        if (!m_shownRows.contains(pRow))
            pRow->deleteLater();
    }
    const bool hadRows = !m_featureRows.isEmpty();
    m_featureRows.clear();
    if (hadRows)
        emit featureRowsChanged();
}

// The complete cycle becomes what the card shows; the views take the new
// rows before the rows they replace go.
void DeviceStatusInterfaceObject::showCycle()
{
    const QList<Row*> replaced = m_shownRows;
    m_hasPicture = true;
    m_shownState = m_state;
    m_shownRows = m_featureRows;
    m_shownModuleCount = moduleCount();
    emit featureRowsChanged();
    for (Row* pRow : replaced) {
        if (!m_shownRows.contains(pRow))
            pRow->deleteLater();
    }
}

void DeviceStatusInterfaceObject::dropPicture()
{
    const QList<Row*> shown = m_shownRows;
    m_hasPicture = false;
    m_shownState = Connecting;
    m_shownRows.clear();
    m_shownModuleCount = 0;
    for (Row* pRow : shown) {
        if (!m_featureRows.contains(pRow))
            pRow->deleteLater();
    }
    if (!shown.isEmpty())
        emit featureRowsChanged();
}

void DeviceStatusInterfaceObject::setChassis(HChassis* pChassis)
{
    m_pChassis = pChassis;
}

HChassis* DeviceStatusInterfaceObject::chassis() const
{
    return m_pChassis ? m_pChassis.data() : qobject_cast<HChassis*>(parent());
}

// Before the design ever went online its array has no link yet: its
// chassis makes it, as going online would. The amplifier's protocol opens
// its WebSocket for itself.
void DeviceStatusInterfaceObject::openArrayLink()
{
    auto* pArray = qobject_cast<PLDQ57VProtocol*>(m_pChannel.data());
    if (!pArray)
        return;
    if (HChassis* pChassis = chassis())
        pChassis->setupInterface();
    pArray->openLinkForQueries();
}

void DeviceStatusInterfaceObject::releaseLinks()
{
    if (auto* pGwx = qobject_cast<PGWXProtocol*>(m_pChannel.data()))
        pGwx->closeQueryWebSocket();
    if (auto* pArray = qobject_cast<PLDQ57VProtocol*>(m_pChannel.data()))
        pArray->closeQueryLink();
}

TStatusQuery* DeviceStatusInterfaceObject::makeQuery(int queryType, const QString& argument)
{
    auto* pQuery = new TStatusQuery(queryType, argument);
    m_ownedTransforms.append(pQuery);
    return pQuery;
}

void DeviceStatusInterfaceObject::sendTransform(TStatusQuery* pQuery)
{
    // Queued: an answer never arrives inside the call that asked.
    connect(pQuery, SIGNAL(replyValueReady()), this, SLOT(responseReceivedForTransform()), Qt::QueuedConnection);
    TStatusQuery::send(m_pChannel, pQuery);
}

void DeviceStatusInterfaceObject::responseReceivedForTransform()
{
    // Looked up by address before use: only queries of this cycle count.
    const QObject* pSender = sender();
    const auto found = std::find(m_ownedTransforms.cbegin(), m_ownedTransforms.cend(), pSender);
    if (found == m_ownedTransforms.cend()) {
        qCDebug(lcStatus) << "Reply for a query of an earlier cycle dropped";
        return;
    }
    TStatusQuery* pQuery = *found;
    if (m_handled.contains(pQuery))
        return;
    m_handled.insert(pQuery);
    handleReply(pQuery);
}

void DeviceStatusInterfaceObject::handleReply(TText* pReply)
{
    if (m_deviceType == LDQ57VDevice)
        handleLdq57vReply(pReply);
    else if (m_deviceType == GWXDevice)
        handleGwxReply(pReply);
}

void DeviceStatusInterfaceObject::handleLdq57vReply(TText* pReply)
{
    QString line;
    pReply->getReplyText(line);
    const QString body = pReply->getReplyBody();
    const QString value = valueAfterPrefix(line, pReply->getReplyTag());
    switch (pReply->getQueryType()) {
    case ArrayStatusQuery:
        handleArrayStatus(line, body);
        return;
    case ArrayRebootQuery:
        emit deviceRebooted(body.isEmpty());
        return;
    case CurrentPresetQuery:
        handleCurrentPreset(value, body);
        break;
    case DescriptionQuery:
        parseFollowUpReply(DescriptionQuery, value, body);
        m_descriptionSeen = true;
        ++m_followUpAnswers;
        break;
    case PresetDataQuery:
        handlePresetData(pReply);
        break;
    default:
        parseFollowUpReply(pReply->getQueryType(), value, body);
        ++m_followUpAnswers;
        break;
    }
    checkLdq57vComplete();
}

void DeviceStatusInterfaceObject::handleArrayStatus(const QString& line, const QString& body)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (body.isEmpty() && parts.size() >= 2) {
        bool isNumber = false;
        const int count = parts.at(1).toInt(&isNumber);
        if (isNumber && count >= 1 && count <= MaxModules) {
            startModules(count);
            return;
        }
        qCWarning(lcStatus) << "Module count out of range for" << m_title << ":" << parts.at(1);
        m_state = UnknownStatus;
        reportReady();
        return;
    }
    m_state = networkStateForError(body);
    reportReady();
}

void DeviceStatusInterfaceObject::startModules(int count)
{
    // All modules exist before any asks, so that no early answer finds the
    // module count still growing.
    for (int number = 1; number <= count; ++number) {
        auto* pModule = new DeviceStatusInterfaceLDQ57VModuleObject(number, m_title, m_ipAddress, m_pChannel, this);
        m_modules.append(pModule);
        connect(pModule, SIGNAL(moduleObjectDataReady()), this, SLOT(onModuleObjectDataReady()));
    }
    for (DeviceStatusInterfaceLDQ57VModuleObject* pModule : qAsConst(m_modules))
        pModule->requestData();
}

void DeviceStatusInterfaceObject::onModuleObjectDataReady()
{
    if (m_deviceType == GWXDevice) {
        reportReady();
        return;
    }
    if (m_modules.isEmpty() || m_moduleAnswers >= m_modules.size())
        return;
    if (++m_moduleAnswers < m_modules.size())
        return;
    parseLdq57vModuleReplies();
    sendFollowUps();
}

void DeviceStatusInterfaceObject::sendFollowUps()
{
    const QList<int> types = m_shortFollowUp ? QList<int>{ InputModeQuery, AudioLevelQuery, StandbyStateQuery,
                                                           StandbyTimeQuery, CurrentPresetQuery }
                                             : QList<int>{ BackupStrategyQuery, InputQuery, AudioLevelQuery,
                                                           StandbyStateQuery, StandbyTimeQuery, CurrentPresetQuery };
    for (int type : types) {
        TStatusQuery* pQuery = makeQuery(type);
        m_followUps.append(pQuery);
        connect(pQuery, SIGNAL(replyValueReady()), this, SLOT(responseReceivedForTransform()),
                Qt::QueuedConnection);
    }
    m_followUpsSent = true;
    TStatusQuery::sendAll(m_pChannel, m_followUps);
}

void DeviceStatusInterfaceObject::handleCurrentPreset(const QString& value, const QString& body)
{
    const QString word = body.isEmpty() ? presetWordOf(value) : QString();
    if (word.isEmpty()) {
        // Nothing to describe: the description counts as seen.
        m_descriptionSeen = true;
        ++m_followUpAnswers;
        return;
    }
    sendTransform(makeQuery(DescriptionQuery, word));
    requestModuleData(word);
}

void DeviceStatusInterfaceObject::requestModuleData(const QString& presetWord)
{
    const int count = moduleCount();
    m_presetChecksExpected = count;
    for (int number = 1; number <= count; ++number) {
        // A two-module array answers for its second module as module 3.
        const int asked = (count == 2 && number == 2) ? 3 : number;
        sendTransform(makeQuery(PresetDataQuery, QString::number(asked) + QLatin1Char(' ') + presetWord));
    }
}

void DeviceStatusInterfaceObject::handlePresetData(TText* pReply)
{
    const QStringList tagParts = pReply->getReplyTag().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tagParts.size() != 3) {
        // Still counted, or the cycle would never end.
        ++m_presetChecksDone;
        qCDebug(lcStatus) << "Preset response " + m_ipAddress + " without a module: " + pReply->getReplyTag();
        return;
    }
    QString moduleWord = tagParts.at(1);
    if (moduleCount() == 2 && moduleWord == QLatin1String("3"))
        moduleWord = QStringLiteral("2");
    QString line;
    pReply->getReplyText(line);
    parsePresetCheck(moduleWord, valueAfterPrefix(line, pReply->getReplyTag()));
}

void DeviceStatusInterfaceObject::checkLdq57vComplete()
{
    if (!m_followUpsSent || m_followUpAnswers < m_followUps.size() || !m_descriptionSeen
        || m_presetChecksDone < m_presetChecksExpected)
        return;
    finishCycle();
}

void DeviceStatusInterfaceObject::finishCycle()
{
    if (m_readyReported)
        return;
    if (m_state == Connecting)
        m_state = Connected;
    if (!m_faultRowAdded)
        addIndicatorRow(QStringLiteral("Fault"), Row::Green, 13);
    qCDebug(lcStatus).noquote() << "DEBUG: All data got for " + m_title + " and IP: " + m_ipAddress;
    reportReady();
}

void DeviceStatusInterfaceObject::handleGwxReply(TText* pReply)
{
    const QString body = pReply->getReplyBody();
    qCDebug(lcStatus).noquote() << "Stravon got response  error " + body + " " + m_ipAddress;
    if (pReply->getQueryType() == GwxStandbyCycleQuery) {
        // The standby cycle's outcome is the reboot's, not the card's.
        emit deviceRebooted(body.isEmpty());
        return;
    }
    if (body.startsWith(IDS_JSON_PARSING_ERROR_RECEIVED))
        raiseNetworkState(UnknownStatus);
    else if (!body.isEmpty())
        raiseNetworkState(networkStateForError(body));
    else if (auto* pGwx = qobject_cast<PGWXProtocol*>(m_pChannel.data());
             pGwx && pGwx->typeName() == QLatin1String("GWXProtocol") && pReply->getQueryType() == GwxStatusQuery)
        parseGwxStatus(GwxDeviceStatus(pGwx->status()));
    reportReady();
}

void DeviceStatusInterfaceObject::reportReady()
{
    if (m_readyReported)
        return;
    m_readyReported = true;
    m_isCycleRunning = false;
    showCycle();
    emit interfaceObjectDataReady();
}

void DeviceStatusInterfaceObject::reportReadyLater()
{
    const int cycle = m_cycle;
    QTimer::singleShot(0, this, [this, cycle] {
        if (cycle == m_cycle)
            reportReady();
    });
}

// ---- state -----------------------------------------------------------------

void DeviceStatusInterfaceObject::raiseNetworkState(int newState)
{
    if (m_deviceType == GWXDevice && (newState == Standby || m_state == Standby)) {
        m_state = Standby;
        return;
    }
    if (m_state != Connecting && m_state <= newState)
        return;
    m_state = newState;
}

QString DeviceStatusInterfaceObject::networkStateText(int state)
{
    return QString::fromLatin1(stateEntry(state).text);
}

QString DeviceStatusInterfaceObject::networkStateColor(int state)
{
    return QString::fromLatin1(stateEntry(state).colour);
}

QString DeviceStatusInterfaceObject::statusMessage(int state)
{
    return QString::fromLatin1(stateEntry(state).message);
}

QString DeviceStatusInterfaceObject::statusImage(int state)
{
    return QString::fromLatin1(stateEntry(state).image);
}

int DeviceStatusInterfaceObject::networkStateForError(const QString& body)
{
    return body.startsWith(IDS_NETWORK_ERROR) ? DeviceUnreachable : UnknownStatus;
}

QString DeviceStatusInterfaceObject::valueAfterPrefix(const QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix))
        return text;
    return text.mid(prefix.size()).trimmed();
}

QString DeviceStatusInterfaceObject::temperatureText(int celsius)
{
    return QString::number(celsius) + QStringLiteral("C / ") + QString::number(celsius * 9.0 / 5.0 + 32.0, 'g', 6)
        + QLatin1Char('F');
}

// ---- rows ------------------------------------------------------------------

QList<DeviceStatusInterfaceFeatureDisplayObject*> DeviceStatusInterfaceObject::sortedFeatureRows() const
{
    return sortedRows(m_featureRows);
}

QList<DeviceStatusInterfaceFeatureDisplayObject*> DeviceStatusInterfaceObject::shownFeatureRows() const
{
    return m_hasPicture ? sortedRows(m_shownRows) : sortedFeatureRows();
}

QList<DeviceStatusInterfaceFeatureDisplayObject*> DeviceStatusInterfaceObject::sortedRows(QList<Row*> rows) const
{
    if (m_deviceType == LDQ57VDevice)
        std::stable_sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->order < b->order; });
    return rows;
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addRow(int rowType, const QString& name,
                                                                               int order)
{
    auto* pRow = new Row(this);
    pRow->rowType = rowType;
    pRow->name = name;
    pRow->order = order;
    m_featureRows.append(pRow);
    return pRow;
}

// A row is announced once it is complete: views read it as they are told.
DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::announced(Row* pRow)
{
    emit featureRowsChanged();
    return pRow;
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addIndicatorRow(const QString& name,
                                                                                        int indicator, int order)
{
    Row* pRow = addRow(Row::TypeIndicator, name, order);
    pRow->indicator = indicator;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addTextRow(const QString& name,
                                                                                   const QString& value, int order)
{
    Row* pRow = addRow(Row::TypeText, name, order);
    pRow->value = value;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addCodeRow(const QString& name,
                                                                                   const QString& value,
                                                                                   const QString& errorText,
                                                                                   int order)
{
    Row* pRow = addRow(Row::TypeWarning, name, order);
    pRow->value = value;
    pRow->errorText = errorText;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addFlagRow(const QString& name,
                                                                                   const QString& value, int order)
{
    Row* pRow = addRow(Row::TypeIndicator, name, order);
    pRow->value = value;
    if (value == QLatin1String("0")) {
        pRow->indicator = Row::Gray;
    } else {
        pRow->indicator = Row::Yellow;
        raiseNetworkState(Standby);
    }
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addErrorRow(const QString& name,
                                                                                    int indicator, int order,
                                                                                    const QString& errorCode,
                                                                                    const QString& errorText)
{
    Row* pRow = addRow(Row::TypeError, name, order);
    pRow->indicator = indicator;
    pRow->errorCode = errorCode;
    pRow->errorText = errorText;
    return announced(pRow);
}

DeviceStatusInterfaceFeatureDisplayObject* DeviceStatusInterfaceObject::addHeaderRow(const QString& name, int order)
{
    return announced(addRow(Row::TypeHeader, name, order));
}

void DeviceStatusInterfaceObject::moveLastRowTo(int position)
{
    if (m_featureRows.isEmpty())
        return;
    Row* pRow = m_featureRows.takeLast();
    m_featureRows.insert(qBound(0, position, static_cast<int>(m_featureRows.size())), pRow);
    emit featureRowsChanged();
}

// ---- decoders --------------------------------------------------------------

void DeviceStatusInterfaceObject::parseFollowUpReply(int queryType, const QString& value, const QString& body)
{
    if (!body.isEmpty()) {
        raiseNetworkState(networkStateForError(body) == DeviceUnreachable ? RestartRequired : UnknownStatus);
        return;
    }
    switch (queryType) {
    case AudioLevelQuery:
        addAudioLevelRows(value);
        break;
    case InputModeQuery:
    case InputQuery:
        addTextRow(QStringLiteral("Active Input Priority"), value, 5);
        break;
    case BackupStrategyQuery:
        addTextRow(QStringLiteral("Backup strategy Input Mode"),
                   value == QLatin1String("FORCE") ? value : QStringLiteral("Signal presence"), 4);
        break;
    case StandbyStateQuery:
        addFlagRow(QStringLiteral("Standby Status"), value, 1);
        break;
    case StandbyTimeQuery:
        addTextRow(QStringLiteral("Auto-Standby"),
                   value == QLatin1String("0") ? QStringLiteral("Disabled") : QStringLiteral("Enabled"), 2);
        break;
    case DescriptionQuery:
        if (!value.isEmpty())
            addTextRow(QStringLiteral("Currently Active Preset"), value, 3);
        break;
    default:
        break;
    }
}

void DeviceStatusInterfaceObject::addAudioLevelRows(const QString& value)
{
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString word = words.isEmpty() ? QString() : words.first();
    if (word == QLatin1String("18")) {
        raiseNetworkState(WarningDetected);
        addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Red, 8);
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        addIndicatorRow(QStringLiteral("Amplifier Clip"), Row::Gray, 8);
    }
    if (word == QLatin1String("19")) {
        raiseNetworkState(WarningDetected);
        addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Orange, 8);
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    } else {
        addIndicatorRow(QStringLiteral("Amplifier Limit"), Row::Gray, 8);
    }
    if (word == QLatin1String("1"))
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Green, 6);
    else if (word == QLatin1String("0"))
        addIndicatorRow(QStringLiteral("Signal Presence"), Row::Gray, 6);
}

void DeviceStatusInterfaceObject::parseLdq57vModuleReplies()
{
    UModuleHealthDecoder decoder(this);
    for (const DeviceStatusInterfaceLDQ57VModuleObject* pModule : qAsConst(m_modules))
        decoder.takeReplies(pModule->moduleNumber(), pModule->transforms());
    decoder.addSummaryRows();
    m_firmwareVersion = decoder.firmwareVersion();
    m_shortFollowUp = decoder.isFirmwareOld();
}

bool DeviceStatusInterfaceObject::parseModuleFaultCodes(int moduleNumber, bool isFault, const QString& value)
{
    return UModuleHealthDecoder::addFaultCodeRow(this, moduleNumber, isFault, value);
}

void DeviceStatusInterfaceObject::parsePresetCheck(const QString& moduleWord, const QString& text)
{
    ++m_presetChecksDone;
    static const QRegularExpression pattern(QStringLiteral("MDN(\\d+):MDC(\\d+):"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        qCDebug(lcStatus).noquote() << "Preset response " + m_ipAddress + " Pattern not found! " + text;
        return;
    }
    const QString mdn = match.captured(1);
    const int mdc = match.captured(2).toInt();
    if (mdn == moduleWord && mdc == moduleCount())
        return;
    raiseNetworkState(FaultDetected);
    m_faultRowAdded = true;
    if (moduleWord.toInt() != mdn.toInt() && !m_beamPresetErrorReported) {
        addErrorRow(QStringLiteral("Fault"), Row::Red, 13, QStringLiteral("1201"), QStringLiteral("Beam Preset Error"));
        m_beamPresetErrorReported = true;
    }
    if (mdc != moduleCount() && !m_moduleMismatchReported) {
        addErrorRow(QStringLiteral("Fault"), Row::Red, 13, QStringLiteral("1103"),
                    QStringLiteral("Module count mismatch error"));
        m_moduleMismatchReported = true;
    }
}

void DeviceStatusInterfaceObject::parseGwxStatus(const GwxDeviceStatus& status)
{
    UGwxHealthDecoder(this).decode(status);
    qCDebug(lcStatus).noquote() << "DEBUG: All data got for " + m_title + " and IP: " + m_ipAddress;
}
